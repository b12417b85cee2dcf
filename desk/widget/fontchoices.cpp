/*
 * Builds the font list from the installed families: the two design faces first, then each family
 * once under its name without the bracketed foundry.
 */
#include "desk/widget/fontchoices.h"

#include <QSet>

namespace tamsel::desk {
namespace {

QString withoutFoundry(const QString& family)
{
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    // open > 0 keeps a name that begins with " [" as it is; "Nimbus Sans [urw]" becomes "Nimbus
    // Sans".
    if (open > 0 && family.endsWith(u']'))
        return family.left(open);
    return family;
}

} // namespace

QStringList fontChoices(const QStringList& installed)
{
    QStringList faces{QStringLiteral("黑体"), QStringLiteral("宋体")};
    QSet<QString> seen;
    for (const QString& face : faces)
        seen.insert(face.toCaseFolded());
    for (const QString& family : installed) {
        const QString face = withoutFoundry(family.trimmed());
        // Duplicates are found by case-folded name, so the first spelling met is the one listed;
        // names empty after trimming are skipped.
        if (face.isEmpty() || seen.contains(face.toCaseFolded()))
            continue;
        seen.insert(face.toCaseFolded());
        faces << face;
    }
    return faces;
}

} // namespace tamsel::desk
