#include "common/platform/qtimpl.h"

#include <QDesktopServices>
#include <QUrl>

namespace tamsel::platform {

bool QtWebOpener::open(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address);
    // Only web addresses: this never becomes a way to run a local program.
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace tamsel::platform
