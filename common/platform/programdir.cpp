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
    return probe.open();
}

} // namespace

QString programDirectoryFor(const QString& executableDir)
{
    if (!executableDir.isEmpty() && QFileInfo(executableDir).isDir() && canCreateFilesIn(executableDir))
        return QDir::cleanPath(executableDir);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString programDirectory()
{
    static const QString dir = programDirectoryFor(QCoreApplication::applicationDirPath());
    return dir;
}

} // namespace tamsel::platform
