#include "common/link/boxcheck.h"

#include "common/link/contestlink.h"

#include <QStringList>

namespace tamsel::link {
namespace {

// Digits only, at most `maxDigits` of them; nullopt for anything else.
std::optional<qint64> digitsValue(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The box's text as the problem quotes it, cut short so the line stays one line.
QString quoted(QStringView text)
{
    constexpr qsizetype kShown = 16;
    if (text.size() <= kShown)
        return QStringLiteral("“%1”").arg(text);
    return QStringLiteral("“%1…”").arg(text.left(kShown));
}

} // namespace

Checked<quint16> checkPortBox(QStringView caption, QStringView box, qint64 offset)
{
    // Longer digit runs than this are out of range anyway; the limit keeps
    // the arithmetic far from overflowing.
    constexpr qsizetype kMaxDigits = 9;
    const QStringView text = box.trimmed();
    const std::optional<qint64> number = digitsValue(text, kMaxDigits);
    if (!number || !ContestLink::port(*number))
        return Checked<quint16>::fail(caption.toString() + quoted(text) + QStringLiteral("无效，应为1到65535之间的数字。"));
    const qint64 derived = *number + offset;
    const std::optional<quint16> port = ContestLink::port(derived);
    if (!port) {
        return Checked<quint16>::fail(caption.toString() + quoted(text) + QStringLiteral("算出的端口")
            + QString::number(derived) + QStringLiteral("超出1到65535。"));
    }
    return {port, {}};
}

Checked<QString> checkAddressBox(QStringView caption, QStringView box)
{
    const QStringView text = box.trimmed();
    if (text.isEmpty())
        return Checked<QString>::fail(caption.toString() + QStringLiteral("不能为空。"));
    const QList<QStringView> parts = text.split(u'.');
    QStringList plain;
    bool valid = parts.size() == 4;
    for (qsizetype i = 0; valid && i < parts.size(); ++i) {
        const std::optional<qint64> part = digitsValue(parts[i], 3);
        valid = part && *part <= 255;
        if (valid)
            plain << QString::number(*part);
    }
    if (!valid)
        return Checked<QString>::fail(caption.toString() + quoted(text) + QStringLiteral("不是有效的IP地址。"));
    return {plain.join(u'.'), {}};
}

} // namespace tamsel::link
