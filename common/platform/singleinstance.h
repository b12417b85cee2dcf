#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tamsel::platform {

// The user's own runtime folder (created if missing), or the temporary
// folder where the session has none.
QString runtimeFolder();

// The lock's name for one user: "<program>-<uid>". Kept in the program's data
// folder, it stands for that user and that folder whatever the session says
// (XDG_RUNTIME_DIR is unset or another user's under su, sudo -u and cron);
// two users each get their own.
QString userInstanceName(const QString& program);

// Held for the life of the program; a second holder of the same name fails.
class SingleInstance {
public:
    // folder defaults to the per-user runtime folder
    explicit SingleInstance(const QString& name, QString folder = {});
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace tamsel::platform
