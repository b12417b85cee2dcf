/*
 * Lists the installed font families and maps the two classic Chinese face names to whichever of a
 * few known CJK families are present.
 */
#include "common/platform/qtimpl.h"

#include <QFont>
#include <QFontDatabase>

namespace tamsel::platform {

QStringList QtFontList::families() const
{
    return QFontDatabase::families();
}

void installCjkFontSubstitutions()
{
    const QStringList installed = QFontDatabase::families();
    // Keeps every listed name that is installed, in the given order and compared without case; the
    // result may hold several names or none.
    auto firstInstalled = [&](std::initializer_list<const char16_t*> names) {
        QStringList found;
        for (const char16_t* n : names) {
            const QString name = QString::fromUtf16(n);
            if (installed.contains(name, Qt::CaseInsensitive))
                found << name;
        }
        return found;
    };
    // 黑体 is a sans face, 宋体 a serif one; fall back to any CJK face.
    const QStringList sans = firstInstalled({u"Noto Sans CJK SC", u"WenQuanYi Zen Hei", u"Noto Serif CJK SC"});
    const QStringList serif = firstInstalled({u"Noto Serif CJK SC", u"AR PL UMing CN", u"WenQuanYi Zen Hei", u"Noto Sans CJK SC"});
    // With none found, the name is left without substitutes.
    if (!sans.isEmpty())
        QFont::insertSubstitutions(QStringLiteral("黑体"), sans);
    if (!serif.isEmpty())
        QFont::insertSubstitutions(QStringLiteral("宋体"), serif);
}

} // namespace tamsel::platform
