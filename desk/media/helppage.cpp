/*
 * Finds the help page that is embedded as a Qt resource and copies it into the program directory.
 * The copy is rewritten only when the file there differs from the embedded bytes.
 */
#include "desk/media/helppage.h"

#include "common/text/linefile.h"
#include "desk/media/mediaresource.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace tamsel {
namespace {

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    // An unopenable file reads as empty, so a missing copy never equals a non-empty page.
    return file.open(QIODevice::ReadOnly) ? text::readCapped(file) : QByteArray();
}

} // namespace

QString helpPageResourcePath()
{
    return QStringLiteral(":/media/help/") + kHelpPageFileName;
}

QString helpPagePath(const QString& programDir)
{
    return QDir(programDir).filePath(kHelpPageFileName);
}

QString helpPageAddress(const QString& programDir)
{
    return QUrl::fromLocalFile(QDir(programDir).absoluteFilePath(kHelpPageFileName)).toString(QUrl::FullyEncoded);
}

bool exportHelpPage(const QString& programDir) noexcept
{
    try {
        // The resources are registered before the ":/" path is read.
        initMediaResources();
        const QByteArray page = readWhole(helpPageResourcePath());
        // With no embedded page, nothing is written and the result is false.
        if (page.isEmpty())
            return false;
        const QString path = helpPagePath(programDir);
        if (readWhole(path) == page)
            return true;
        return text::writeFileAtomically(path, page);
    } catch (...) {
        return false;
    }
}

} // namespace tamsel
