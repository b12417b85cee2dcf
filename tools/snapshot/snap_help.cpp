#include "tools/snapshot/snapshot.h"

#include "desk/media/helppage.h"
#include "desk/media/mediaresource.h"

#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// The help page as the embedded bytes render in Qt's own browser, tall enough
// to show the whole page.
const bool registered = tamsel::snapshot::add(QStringLiteral("help"), [](const tamsel::snapshot::Saver& save) {
    tamsel::initMediaResources();
    QFile page(tamsel::helpPageResourcePath());
    if (!page.open(QIODevice::ReadOnly))
        return;
    QTextBrowser browser;
    browser.setHtml(QString::fromUtf8(page.readAll()));
    const int width = 860;
    browser.resize(width, 600);
    browser.document()->setTextWidth(browser.viewport()->width());
    browser.resize(width, static_cast<int>(browser.document()->size().height()) + 2 * browser.frameWidth() + 4);
    save(QStringLiteral("help_page"), browser);
});

} // namespace
