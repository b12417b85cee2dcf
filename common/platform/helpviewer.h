#pragma once

#include <QTextBrowser>

class QUrl;

namespace tamsel::platform {

// The program's own window for a page of its folder, used when no browser
// takes the page: a plain text browser, titled by the page, that Esc closes.
class HelpViewer final : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpViewer(const QUrl& page, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the page in a viewer of its own that goes when it is closed.
void showHelpViewer(const QUrl& page);

// Until every viewer is closed: a page shown at the program's end stays open,
// as a browser's would. Call it once the application's event loop has ended.
void waitForHelpViewers();

// Closes every viewer: the program is told to end.
void closeHelpViewers();

} // namespace tamsel::platform
