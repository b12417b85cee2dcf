/*
 * Talks to the X server directly through Qt's xcb connection for things Qt does not expose:
 * compositor presence, exact window placement in device pixels, viewability, the showing-desktop
 * mode, held pointer buttons, tray presence and taskbar skipping. Every entry point first asks
 * x11Connection() and falls back to nullopt, false or a plain Qt call when the platform is not
 * xcb. CompositorWatch is a process-wide object that follows the owner of the _NET_WM_CM_S<n>
 * selection through XFixes events. MoveWatch follows a window's frame through ConfigureNotify and
 * ReparentNotify events and reports the window's origin in device pixels.
 */
#include "common/platform/x11desktop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace tamsel::platform {
namespace {

xcb_connection_t* x11Connection()
{
    // The X11 native interface applies only under the xcb platform; checking the name first keeps
    // Wayland and offscreen runs on the fallbacks.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Owns an xcb reply, which must be released with free(). A null reply, from an error or no answer,
// becomes an empty pointer that callers test.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

// The screen number of DISPLAY (":0.1" is screen 1), which Qt connects to.
int displayScreen()
{
    const QByteArray display = qgetenv("DISPLAY");
    // For "host:0.1" the colon is at 4 and the dot at 6, giving screen 1, while ":0" has no dot
    // and gives 0. Searching from the colon ignores any dots in a host name.
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // If DISPLAY names a screen beyond the count, the loop stops at the last screen instead of
    // running past the list.
    for (int n = displayScreen(); n > 0 && it.rem > 1; --n)
        xcb_screen_next(&it);
    // With no screens at all this returns XCB_NONE, which callers check.
    return it.rem > 0 ? it.data->root : XCB_NONE;
}

xcb_atom_t internAtom(xcb_connection_t* c, const QByteArray& name)
{
    // Because only_if_exists is 0, a missing atom is created; XCB_NONE comes back only when the
    // request fails.
    const auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    return r ? r->atom : XCB_NONE;
}

bool selectionOwned(xcb_connection_t* c, const QByteArray& name)
{
    const xcb_atom_t selection = internAtom(c, name);
    if (selection == XCB_NONE)
        return false;
    const auto r = reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return r && r->owner != XCB_NONE;
}

const QScreen* screenOf(const QWidget& window)
{
    // A window that has no screen yet is scaled by the primary screen.
    return window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
}

// The window's top left in device pixels, as the server has it now.
std::optional<QPoint> deviceOrigin(xcb_connection_t* c, const QWidget& window)
{
    // Calling winId() on an uncreated widget would create its native window, so an uncreated
    // window reports no origin.
    if (!window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    // Translating the window's (0,0) into root coordinates gives its top left however deeply a
    // frame nests it.
    const auto r = reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window.winId()), rootWindow(c), 0, 0), nullptr));
    if (!r)
        return std::nullopt;
    return QPoint(r->dst_x, r->dst_y);
}

// Sets the skip states on a window that is about to be mapped; Qt merges
// its own states into the property rather than replacing it.
class OffTaskbar : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the Show event reach the window as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            markWindow(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void markWindow(QWidget& window)
    {
        xcb_connection_t* c = x11Connection();
        if (c == nullptr)
            return;
        const auto id = static_cast<xcb_window_t>(window.winId());
        const xcb_atom_t state = internAtom(c, QByteArrayLiteral("_NET_WM_STATE"));
        const xcb_atom_t wanted[] = {internAtom(c, QByteArrayLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                                     internAtom(c, QByteArrayLiteral("_NET_WM_STATE_SKIP_PAGER"))};
        QList<xcb_atom_t> atoms;
        // Reads up to 64 atoms of the current state, since the length is counted in 32-bit units,
        // so states already set survive the replace below.
        const auto current = reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr));
        // Only a well-formed list of atoms in format 32 is kept; anything else is overwritten with
        // just the skip states.
        if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
            // The value length is given in bytes, so dividing by 4 gives the number of atoms.
            const int count = xcb_get_property_value_length(current.get()) / 4;
            for (int i = 0; i < count; ++i)
                atoms.push_back(data[i]);
        }
        // An atom that failed to intern is skipped, and one that is already present is not added
        // twice.
        for (const xcb_atom_t a : wanted)
            if (a != XCB_NONE && !atoms.contains(a))
                atoms.push_back(a);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.constData());
        xcb_flush(c);
    }
};

} // namespace

CompositorWatch& CompositorWatch::instance()
{
    // It is allocated on the heap and never deleted, so no static destructor runs after the
    // application is gone. If it is first used before a QGuiApplication exists, the connection is
    // null and the watch stays idle for good.
    static CompositorWatch* watch = new CompositorWatch; // lives as long as the application
    return *watch;
}

CompositorWatch::CompositorWatch()
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return;
    const xcb_window_t root = rootWindow(c);
    // On screen 1 this asks for _NET_WM_CM_S1; a compositor owns that selection while it runs.
    m_selection = internAtom(c, QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(displayScreen()));
    if (root == XCB_NONE || m_selection == XCB_NONE)
        return;
    // The owner is read only once here; after that, only XFixes events update m_running.
    m_running = ownerPresent();
    // Hear of every change of the selection's owner: a compositor that
    // starts, stops or crashes.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    // nativeEventFilter reacts only once m_selectionNotify is set below, so without XFixes
    // running() keeps this first answer.
    if (xfixes == nullptr || !xfixes->present)
        return;
    // XFixes requests need the version query first; its reply is only freed.
    reply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    // XFixes events are numbered from the extension's first_event base.
    m_selectionNotify = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    xcb_xfixes_select_selection_input(c, root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool CompositorWatch::ownerPresent() const
{
    xcb_connection_t* c = x11Connection();
    // Off X11, a compositor is reported as present.
    if (c == nullptr)
        return true;
    const auto r = reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    return r && r->owner != XCB_NONE;
}

bool CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_selectionNotify < 0 || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent by another client; masking it off lets those match too.
    if ((event->response_type & 0x7f) != m_selectionNotify)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_selection)
        return false;
    // An owner of XCB_NONE means the compositor released or lost the selection. changed() fires
    // only on a real transition, and returning false leaves the event to Qt.
    const bool running = notify->owner != XCB_NONE;
    if (running != m_running) {
        m_running = running;
        emit changed(running);
    }
    return false;
}

bool compositorRunning()
{
    return CompositorWatch::instance().running();
}

void repaintWhenCompositorChanges(QWidget& window)
{
    // The connection ends when the window is destroyed, and update() schedules a repaint instead
    // of painting at once.
    QObject::connect(&CompositorWatch::instance(), &CompositorWatch::changed, &window, qOverload<>(&QWidget::update));
}

QPoint toQtPixels(QPoint devicePoint, const QScreen* screen)
{
    if (screen == nullptr)
        return devicePoint;
    const QPoint origin = screen->geometry().topLeft();
    // The offset from the screen origin is scaled, not the absolute point. On a screen at x=1920
    // with ratio 2, device x 2920 becomes 1920 + 1000/2 = 2420.
    return origin + (QPointF(devicePoint - origin) / screen->devicePixelRatio()).toPoint();
}

QPoint toDevicePixels(QPoint qtPoint, const QScreen* screen)
{
    if (screen == nullptr)
        return qtPoint;
    const QPoint origin = screen->geometry().topLeft();
    // This is the inverse of toQtPixels. toPoint() rounds, so a round trip may move a point by one
    // pixel at fractional ratios.
    return origin + (QPointF(qtPoint - origin) * screen->devicePixelRatio()).toPoint();
}

std::optional<QPoint> windowOriginOnScreen(const QWidget& window)
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return std::nullopt;
    const std::optional<QPoint> origin = deviceOrigin(c, window);
    if (!origin)
        return std::nullopt;
    return toQtPixels(*origin, screenOf(window));
}

void setWindowPlace(QWidget& window, QPoint place)
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr) {
        // Off X11, the place is taken as Qt pixels and used unchanged.
        window.move(place);
        return;
    }
    // Before the window exists or is visible, the place goes through Qt after being converted to
    // Qt pixels.
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.isVisible()) {
        window.move(toQtPixels(place, screenOf(window)));
        return;
    }
    // Straight to the server: Qt's pixels would round the place at a
    // fractional scale. Qt learns of it from the ConfigureNotify that follows.
    const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y())};
    xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

std::optional<bool> windowViewable(const QWidget& window)
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return std::nullopt;
    // An uncreated window counts as not viewable rather than unknown.
    if (!window.testAttribute(Qt::WA_WState_Created))
        return false;
    const auto r = reply(xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window.winId())), nullptr));
    // VIEWABLE requires the window and all its ancestors to be mapped, so a window inside an
    // unmapped parent reports false.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool showingDesktop()
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return false;
    const xcb_atom_t showing = internAtom(c, QByteArrayLiteral("_NET_SHOWING_DESKTOP"));
    const auto r = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootWindow(c), showing, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // Reads one CARDINAL from the root; any non-zero value means the desktop is being shown.
    return r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4
        && *static_cast<const uint32_t*>(xcb_get_property_value(r.get())) != 0;
}

void stopShowingDesktop()
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return;
    const xcb_window_t root = rootWindow(c);
    // A client message to the root window, sent with the substructure masks so that the window
    // manager receives it; a value of 0 asks it to leave showing-desktop mode.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = root;
    message.type = internAtom(c, QByteArrayLiteral("_NET_SHOWING_DESKTOP"));
    message.data.data32[0] = 0;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

MoveWatch::MoveWatch(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    // Off X11 the watch stays inactive, installs no filters and never emits moved.
    if (x11Connection() == nullptr)
        return;
    m_active = true;
    window.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchFrame();
}

MoveWatch::~MoveWatch()
{
    // The application object may already be gone when the window is destroyed, and the filter was
    // only installed when active.
    if (m_active && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool MoveWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
        watchFrame();
    } else if (event->type() == QEvent::Move) {
        // Qt tells of its own moves before the window system has made them,
        // and of the window system's once it has (then they agree).
        const QScreen* screen = screenOf(m_window);
        // A Move that disagrees with the last reported place is Qt's own request. It is kept in
        // device pixels until report() confirms a place from the server.
        if (!m_place || toQtPixels(*m_place, screen) != m_window.pos())
            m_sentByQt = toDevicePixels(m_window.pos(), screen);
    }
    return false;
}

void MoveWatch::watchFrame()
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr || !m_window.testAttribute(Qt::WA_WState_Created))
        return;
    m_windowId = static_cast<xcb_window_t>(m_window.winId());
    const xcb_window_t root = rootWindow(c);
    // The frame is the ancestor just below the root; a window manager may
    // nest the window deeper inside it.
    xcb_window_t top = m_windowId;
    // The climb stops after at most 8 levels, at the child of the root, or when a query fails.
    for (int depth = 0; depth < 8; ++depth) {
        const auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree || tree->parent == root || tree->parent == XCB_NONE)
            break;
        top = tree->parent;
    }
    // A window whose parent is the root has no frame. m_frame 0 then makes nativeEventFilter use
    // the window's own ConfigureNotify.
    m_frame = top == m_windowId ? 0 : top;
    if (m_frame != 0) {
        const auto inside = reply(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, m_windowId, m_frame, 0, 0), nullptr));
        // This is the window's offset inside its frame; it is added to each reported frame
        // position.
        m_offset = inside ? QPoint(inside->dst_x, inside->dst_y) : QPoint();
        // Our own event mask on the frame; the window manager's stays as it is.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, m_frame, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    // The starting place is reported at once, so moved() fires without waiting for the first move.
    if (const std::optional<QPoint> origin = deviceOrigin(c, m_window))
        report(*origin);
}

void MoveWatch::report(QPoint place)
{
    // Any confirmed place clears the pending Qt move, and an unchanged place emits nothing.
    m_sentByQt.reset();
    if (m_place == place)
        return;
    m_place = place;
    emit moved(place);
}

bool MoveWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_windowId == 0 || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // Adding border_width to the outer corner gives the inner one. A frame at (100,50) with
        // border 1 and offset (4,24) reports (105,75).
        const QPoint corner(configure->x + configure->border_width, configure->y + configure->border_width);
        // The frame's place relative to the root; the window's own only
        // where the root holds it, or as a window manager tells it (sent).
        if (m_frame != 0 && configure->window == m_frame)
            report(corner + m_offset);
        else if (configure->window == m_windowId && (m_frame == 0 || (event->response_type & 0x80) != 0))
            report(corner);
        break;
    }
    // The call is queued so that the tree is read again after this event, once the new parent is
    // in place.
    case XCB_REPARENT_NOTIFY:
        // Mapped again, the window lives in a new frame.
        if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == m_windowId)
            QMetaObject::invokeMethod(this, &MoveWatch::watchFrame, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

std::optional<bool> pointerButtonHeld()
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return std::nullopt;
    const auto r = reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr));
    if (!r)
        return std::nullopt;
    // Only buttons 1 to 3 count as held.
    constexpr uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    return (r->mask & kButtons) != 0;
}

bool xembedTrayPresent()
{
    xcb_connection_t* c = x11Connection();
    // An owner of _NET_SYSTEM_TRAY_S<screen> is an XEmbed tray host for that screen.
    return c != nullptr && selectionOwned(c, QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + QByteArray::number(displayScreen()));
}

void keepOffTaskbar(QWidget& window)
{
    // The filter is parented to the window, so it is destroyed together with it.
    window.installEventFilter(new OffTaskbar(&window));
}

} // namespace tamsel::platform
