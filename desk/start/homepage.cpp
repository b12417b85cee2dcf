/*
 * Returns the address the home page command opens: a stored address when it passes the scheme
 * check, otherwise the help page beside the program.
 */
#include "desk/start/homepage.h"

#include "common/store/settingsstore.h"
#include "desk/media/helppage.h"

#include <QUrl>

namespace tamsel::desk {

QString defaultHomePage(const QString& programDir)
{
    return helpPageAddress(programDir);
}

QString storedHomePage(const SettingsStore& store, const QString& programDir)
{
    const QString stored = store.value(kDeskStoreApp, kHomePageSection, kHomePageKey).trimmed();
    const QUrl url(stored, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address such as "http:foo" has the http scheme but no host, so it gets the default.
    const bool web = (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
    const bool file = scheme == u"file" && !url.path().isEmpty();
    if (url.isValid() && (web || file))
        return stored;
    return defaultHomePage(programDir);
}

} // namespace tamsel::desk
