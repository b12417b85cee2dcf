/*
 * Provides a QTextBrowser window for a local page, plus free functions that find visible viewers
 * among the top-level widgets. Each viewer deletes itself when closed. waitForHelpViewers
 * re-enters the application loop and quits it once the last viewer found has been destroyed.
 * closeHelpViewers closes them all, which deletes them.
 */
#include "common/platform/helpviewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QUrl>

#include <memory>

namespace tamsel::platform {

HelpViewer::HelpViewer(const QUrl& page, QWidget* parent)
    : QTextBrowser(parent)
{
    // Deletion on close is what emits destroyed, which waitForHelpViewers counts down on.
    setAttribute(Qt::WA_DeleteOnClose);
    setOpenExternalLinks(true);
    setSource(page);
    const QString title = documentTitle().trimmed();
    // A page without a title gets a fixed title.
    setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : title);
    resize(760, 600);
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc closes the viewer; Esc with any modifier goes to the browser.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void showHelpViewer(const QUrl& page)
{
    // There is no parent, so the viewer is top-level and freed by its delete-on-close attribute.
    auto* viewer = new HelpViewer(page);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

namespace {

QList<HelpViewer*> openViewers()
{
    QList<HelpViewer*> viewers;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<HelpViewer*>(window); viewer != nullptr && viewer->isVisible())
            viewers.append(viewer);
    return viewers;
}

} // namespace

void waitForHelpViewers()
{
    const QList<HelpViewer*> viewers = openViewers();
    if (viewers.isEmpty())
        return;
    // The application's loop again (a new QEventLoop would end at once once
    // the application has quit), until the last viewer goes.
    auto left = std::make_shared<qsizetype>(viewers.size());
    for (HelpViewer* viewer : viewers)
        QObject::connect(viewer, &QObject::destroyed, qApp, [left] {
            if (--*left == 0)
                QCoreApplication::quit();
        });
    QApplication::exec();
}

void closeHelpViewers()
{
    for (HelpViewer* viewer : openViewers())
        viewer->close();
}

} // namespace tamsel::platform
