/*
 * Decides whether a URL may go to the desktop's opener. It accepts http or https with a host, or a
 * local .html, .htm or .txt file whose fully resolved path lies under the program's folder.
 */
#include "common/platform/webopener.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tamsel::platform {

bool isOpenableAddress(const QUrl& url, const QString& ownFolder)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme != u"file" || ownFolder.isEmpty() || !url.host().isEmpty())
        return false;
    // Links and ".." resolved: the page must really lie inside the folder.
    const QFileInfo page(url.toLocalFile());
    const QString folder = QFileInfo(ownFolder).canonicalFilePath();
    const QString path = page.canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || !page.isFile())
        return false;
    const QString suffix = page.suffix().toLower();
    const bool pageKind = suffix == u"html" || suffix == u"htm" || suffix == u"txt";
    // The slash is appended so that a folder of /opt/app does not accept
    // /opt/application/help.html.
    return pageKind && path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace tamsel::platform
