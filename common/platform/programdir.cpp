/*
 * Chooses the folder the program stores its files in. programDirectoryFor tests an executable
 * folder and otherwise falls back to the per-user data location; programDirectory caches that
 * answer for the process, and programDirectoryToRead recomputes it without creating anything.
 */
#include "common/platform/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tamsel::platform {
namespace {

bool canCreateFilesIn(const QString& dir)
{
    // Permission bits alone do not tell (read-only mounts, root); try it.
    QTemporaryFile probe(dir + QStringLiteral("/.tamsel-probe-XXXXXX"));
    // The temporary file is removed when probe goes out of scope, so the test leaves nothing
    // behind.
    return probe.open();
}

// <prefix>/bin/<name> beside <prefix>/share/applications/<name>.desktop, as
// `cmake --install` and the package lay it out.
bool isInstalled(const QString& executableDir, const QString& programName)
{
    // cleanPath comes first, so a trailing slash such as /usr/bin/ still yields the name bin.
    if (programName.isEmpty() || QFileInfo(QDir::cleanPath(executableDir)).fileName() != u"bin")
        return false;
    const QDir prefix(executableDir + QStringLiteral("/.."));
    return QFileInfo::exists(prefix.filePath(QStringLiteral("share/applications/") + programName
                                             + QStringLiteral(".desktop")));
}

} // namespace

QString programDirectoryFor(const QString& executableDir, const QString& programName, MakeFolder make)
{
    if (!executableDir.isEmpty() && QFileInfo(executableDir).isDir() && !isInstalled(executableDir, programName)
        && canCreateFilesIn(executableDir))
        return QDir::cleanPath(executableDir);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (make == MakeFolder::Yes)
        QDir().mkpath(data);
    return data;
}

QString programDirectory()
{
    // Computed once, on the first call; later calls return the same path even if the folder's
    // writability changes.
    static const QString dir
        = programDirectoryFor(QCoreApplication::applicationDirPath(), QCoreApplication::applicationName());
    return dir;
}

QString programDirectoryToRead()
{
    return programDirectoryFor(QCoreApplication::applicationDirPath(), QCoreApplication::applicationName(),
                               MakeFolder::No);
}

} // namespace tamsel::platform
