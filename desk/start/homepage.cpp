#include "desk/start/homepage.h"

#include "common/store/settingsstore.h"

#include <QDir>
#include <QUrl>

namespace tamsel::desk {

QString storedHomePage(const SettingsStore& store, const QString& programDir)
{
    const QString stored = store.value(kDeskStoreApp, QStringLiteral("HomePage"), QStringLiteral("Address")).trimmed();
    if (!stored.isEmpty())
        return stored;
    return QUrl::fromLocalFile(QDir(programDir).filePath(kHelpPageFile)).toString();
}

} // namespace tamsel::desk
