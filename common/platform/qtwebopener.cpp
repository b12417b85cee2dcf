/*
 * Opens addresses in a browser and falls back to the program's help viewer for local pages.
 * openInBrowser runs xdg-open and waits a bounded time for its verdict, and QtWebOpener first
 * checks each address against the program's own folder.
 */
#include "common/platform/qtimpl.h"

#include "common/platform/helpviewer.h"
#include "common/platform/programdir.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tamsel::platform {

bool openInBrowser(const QUrl& url, int patienceMs)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);
    // Not owned: a browser in the foreground may outlive this call and the
    // program, and destroying the process would kill it.
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(xdgOpen, {url.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // A local loop ends when the process finishes or the patience timer fires, whichever comes
    // first; user input is held back meanwhile.
    QEventLoop wait;
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(patienceMs, &wait, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    // If it is still running, the browser is taken to have accepted the page, and the process
    // object deletes itself whenever it ends.
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    // A crash or any nonzero exit status means no program took the page.
    const bool taken = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    return taken;
}

QtWebOpener::QtWebOpener(std::function<QString()> ownFolder, Browser browser)
    : m_ownFolder(ownFolder ? std::move(ownFolder) : std::function<QString()>(programDirectory))
    , m_browser(browser ? std::move(browser) : Browser([](const QUrl& url) { return openInBrowser(url); }))
{
}

bool QtWebOpener::open(const QString& address)
{
    // fromUserInput turns a bare path or host into a file or web URL before the check.
    const QUrl url = QUrl::fromUserInput(address);
    if (!isOpenableAddress(url, m_ownFolder()))
        return false;
    if (m_browser(url))
        return true;
    // Web pages need a browser; the program's own pages do not.
    if (!url.isLocalFile())
        return false;
    showHelpViewer(url);
    return true;
}

} // namespace tamsel::platform
