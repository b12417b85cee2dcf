/*
 * Times the first drawing into new top-level windows from outside the drawing program, through an
 * XCB connection with the damage extension. The constructor checks the extension, does the version
 * handshake and subscribes to root-window substructure events. reset() clears whatever is queued.
 * waitForFirstDamage() then attaches a damage object to each window created under the root and
 * returns the monotonic time at which the first damage event is read. ok() is true only if every
 * step of the constructor succeeded.
 */
#include "damagewatch.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <ctime>

#include <poll.h>

namespace tamsel::probe {

std::int64_t monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // e.g. 2 s and 500 ns give 2000000500.
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

DamageWatch::DamageWatch(const std::string& display)
{
    m_connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present)
        return;
    // Damage events are numbered from this base, so DamageNotify arrives as base +
    // XCB_DAMAGE_NOTIFY.
    m_damageEvent = damage->first_event;
    // The server answers damage requests only after the version handshake.
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr);
    if (version == nullptr)
        return;
    std::free(version);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Substructure notifications on the root deliver a CreateNotify for every new top-level
    // window.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_ok = true;
}

DamageWatch::~DamageWatch()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

void DamageWatch::drain()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

void DamageWatch::reset()
{
    // A round trip makes sure every event of the previous program is in.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    drain();
}

std::optional<std::int64_t> DamageWatch::waitForFirstDamage(std::int64_t deadlineNs)
{
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const std::int64_t now = monotonicNs();
            // The top bit marks events sent by clients; masking it treats them like server events.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == m_root) {
                    // Windows without a background are not painted by the
                    // server: their first damage is the program's own drawing.
                    xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(m_connection);
                }
            } else if (type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
                std::free(event);
                // The time is taken when the event is read from the queue.
                return now;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection))
            return std::nullopt;
        // Checked once the queue is empty; a broken connection or a passed deadline ends the wait
        // with nothing.
        const std::int64_t left = deadlineNs - monotonicNs();
        if (left <= 0)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        // Milliseconds rounded down plus one, so a remainder under 1 ms still sleeps: 2.5 ms left
        // gives a 3 ms poll.
        poll(&p, 1, int(left / 1000000) + 1);
    }
}

} // namespace tamsel::probe
