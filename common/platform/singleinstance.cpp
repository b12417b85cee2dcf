#include "common/platform/singleinstance.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace tamsel::platform {

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

QString userInstanceName(const QString& program)
{
    return QStringLiteral("%1-%2").arg(program).arg(getuid());
}

SingleInstance::SingleInstance(const QString& name, QString folder)
{
    if (folder.isEmpty())
        folder = runtimeFolder();
    QDir().mkpath(folder);
    m_lock = std::make_unique<QLockFile>(folder + u'/' + name + QStringLiteral(".lock"));
    // A lock left by a crashed run is detected as stale and taken over.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

} // namespace tamsel::platform
