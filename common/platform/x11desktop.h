#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <optional>

class QScreen;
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

// X counts device pixels; Qt places windows in device-independent ones, the
// screen's device pixel ratio fewer (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
// Xft.dpi). A screen's top left is the same in both. Every place read from X
// and given to Qt, or the reverse, goes through these.
QPoint toQtPixels(QPoint devicePoint, const QScreen* screen);
QPoint toDevicePixels(QPoint qtPoint, const QScreen* screen);

// Where the X server has the window's top left now, in Qt's pixels. During
// a window manager's interactive move Qt may not hear of the moves (openbox
// reports them only at the end); this asks the server. Empty off X11.
std::optional<QPoint> windowOriginOnScreen(const QWidget& window);

// Puts a window at a place as the window system counts it: device pixels
// on X11 (at a fractional scale Qt's pixels cannot name every one of them),
// Qt's pixels elsewhere. Two windows put at one place stand exactly together.
void setWindowPlace(QWidget& window, QPoint place);

// Whether the X server shows the window now. A window Qt takes for shown
// may be hidden by the window manager ("show desktop"). Empty off X11.
std::optional<bool> windowViewable(const QWidget& window);

// Whether the window manager shows the desktop (_NET_SHOWING_DESKTOP, as
// openbox's Super+D sets it): every window is hidden, none minimised.
bool showingDesktop();
// Asks the window manager to show the windows again, as a second Super+D
// would.
void stopShowingDesktop();

// Tells of every move of a window on the screen, whoever makes it, with its
// new place in device pixels as the window system reports it: a window
// manager's interactive move, which openbox reports to the window itself
// only at its end, Alt + drag, a move from the keyboard, the program's own.
// It follows the ConfigureNotify events of the frame the window manager
// keeps the window in, or of the window itself where it has no frame.
// Off X11 it is inactive and Qt's move events are all there is.
class MoveWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit MoveWatch(QWidget& window);
    ~MoveWatch() override;

    bool active() const { return m_active; }
    // Where the window is: the last place reported, or where Qt has since
    // sent the window itself (until the window system reports it). Empty
    // until the window is on the screen.
    std::optional<QPoint> place() const { return m_sentByQt ? m_sentByQt : m_place; }

signals:
    void moved(QPoint place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void watchFrame();
    void report(QPoint place);

    QWidget& m_window;
    bool m_active = false;
    quint32 m_windowId = 0;
    quint32 m_frame = 0; // the window manager's frame; 0 without one
    QPoint m_offset; // the window's top left inside the frame
    std::optional<QPoint> m_place;
    std::optional<QPoint> m_sentByQt;
};

// Whether a pointer button is held, as the X server has it (the release
// of an interactive move goes to the window manager, not to us). Empty off
// X11.
std::optional<bool> pointerButtonHeld();

// Whether an XEmbed tray (the owner of _NET_SYSTEM_TRAY_S<screen>) is
// there. False off X11.
bool xembedTrayPresent();

// Keeps a window out of the taskbar and the pager, whatever its window type:
// the states are set before every mapping, as the desktop conventions ask.
void keepOffTaskbar(QWidget& window);

} // namespace tamsel::platform
