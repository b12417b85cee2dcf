#include "common/platform/x11desktop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace tamsel::platform {
namespace {

xcb_connection_t* x11Connection()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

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
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int n = displayScreen(); n > 0 && it.rem > 1; --n)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : XCB_NONE;
}

xcb_atom_t internAtom(xcb_connection_t* c, const QByteArray& name)
{
    const auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    return r ? r->atom : XCB_NONE;
}

// Sets the skip states on a window that is about to be mapped; Qt merges
// its own states into the property rather than replacing it.
class OffTaskbar : public QObject {
public:
    using QObject::QObject;

protected:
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
        const auto current = reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr));
        if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
            const int count = xcb_get_property_value_length(current.get()) / 4;
            for (int i = 0; i < count; ++i)
                atoms.push_back(data[i]);
        }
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
    static CompositorWatch* watch = new CompositorWatch; // lives as long as the application
    return *watch;
}

CompositorWatch::CompositorWatch()
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return;
    const xcb_window_t root = rootWindow(c);
    m_selection = internAtom(c, QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(displayScreen()));
    if (root == XCB_NONE || m_selection == XCB_NONE)
        return;
    m_running = ownerPresent();
    // Hear of every change of the selection's owner: a compositor that
    // starts, stops or crashes.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes == nullptr || !xfixes->present)
        return;
    reply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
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
    if ((event->response_type & 0x7f) != m_selectionNotify)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_selection)
        return false;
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
    QObject::connect(&CompositorWatch::instance(), &CompositorWatch::changed, &window, qOverload<>(&QWidget::update));
}

std::optional<QPoint> windowOriginOnScreen(const QWidget& window)
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const xcb_window_t root = rootWindow(c);
    const auto r = reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window.winId()), root, 0, 0), nullptr));
    if (!r)
        return std::nullopt;
    return QPoint(r->dst_x, r->dst_y);
}

std::optional<bool> pointerButtonHeld()
{
    xcb_connection_t* c = x11Connection();
    if (c == nullptr)
        return std::nullopt;
    const auto r = reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr));
    if (!r)
        return std::nullopt;
    constexpr uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    return (r->mask & kButtons) != 0;
}

void keepOffTaskbar(QWidget& window)
{
    window.installEventFilter(new OffTaskbar(&window));
}

} // namespace tamsel::platform
