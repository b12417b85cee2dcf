/*
 * Checks settings-panel text and returns either the refusal to show at the field or nothing, and
 * for stored text also what remains after the characters GBK cannot hold are removed.
 */
#include "desk/widget/fieldchecks.h"

#include "common/text/gbk.h"

#include <QRegularExpression>

namespace tamsel::desk {

std::optional<QString> opacityRefusal(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^([0-9]{1,3})$"));
    const QRegularExpressionMatch m = whole.match(text);
    // Anything other than one to three digits counts as 0 and is refused; "100" and "050" (50)
    // pass, "0" and "101" do not.
    const int percent = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (percent >= 1 && percent <= 100)
        return std::nullopt;
    return QStringLiteral("透明度请填1到100的整数");
}

std::optional<QString> shutdownTimeRefusal(const QString& text)
{
    // Hours run 00 to 23, minutes and seconds 00 to 59, all two digits.
    static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    if (time.match(text).hasMatch())
        return std::nullopt;
    return QStringLiteral("关机时间请填00:00:00到23:59:59");
}

StorableText storableText(const QString& text)
{
    const QStringList refused = text::charactersGbkCannotHold(text);
    if (refused.isEmpty())
        return {text, std::nullopt};
    QString kept = text;
    // Every occurrence of each refused character is removed; the refusal quotes them joined with
    // no separator.
    for (const QString& character : refused)
        kept.remove(character);
    return {kept, QStringLiteral("“%1”无法保存，已去掉").arg(refused.join(QString()))};
}

} // namespace tamsel::desk
