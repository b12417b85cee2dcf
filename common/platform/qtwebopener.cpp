#include "common/platform/qtimpl.h"

#include "common/platform/programdir.h"

#include <QDesktopServices>
#include <QUrl>

namespace tamsel::platform {

QtWebOpener::QtWebOpener(std::function<QString()> ownFolder)
    : m_ownFolder(ownFolder ? std::move(ownFolder) : std::function<QString()>(programDirectory))
{
}

bool QtWebOpener::open(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address);
    if (!isOpenableAddress(url, m_ownFolder()))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace tamsel::platform
