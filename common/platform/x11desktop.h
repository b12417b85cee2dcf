#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

namespace tamsel::platform {

// Whether a compositing manager draws the desktop. Without one (the
// _NET_WM_CM_S<screen> selection has no owner) the see-through pixels of a
// window come out black, so the windows draw their picture themselves. The
// answer follows a compositor that starts or stops while the program runs.
// Platforms other than X11 always composite.
class CompositorWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static CompositorWatch& instance();
    bool running() const { return m_running; }

signals:
    void changed(bool running);

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    CompositorWatch();
    bool ownerPresent() const;

    bool m_running = true;
    quint32 m_selection = 0; // the _NET_WM_CM_S<screen> atom
    int m_selectionNotify = -1; // the XFixes selection-notify event number
};

// Shorthand for CompositorWatch::instance().running().
bool compositorRunning();

// A compositor that starts or stops changes what a see-through window
// draws: the window is painted again.
void repaintWhenCompositorChanges(QWidget& window);

// Where the X server has the window's top left now. During a window
// manager's interactive move Qt may not hear of the moves (openbox reports
// them only at the end); this asks the server. Empty off X11.
std::optional<QPoint> windowOriginOnScreen(const QWidget& window);

// Whether a pointer button is held, as the X server has it (the release
// of an interactive move goes to the window manager, not to us). Empty off
// X11.
std::optional<bool> pointerButtonHeld();

// Keeps a window out of the taskbar and the pager, whatever its window type:
// the states are set before every mapping, as the desktop conventions ask.
void keepOffTaskbar(QWidget& window);

} // namespace tamsel::platform
