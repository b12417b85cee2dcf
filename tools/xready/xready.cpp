// tamselxready [--timeout-ms N] SELECTION...
//
// Waits until every named selection of the X display in $DISPLAY has an
// owner: a compositor owns _NET_WM_CM_S0 once it composites, a tray host
// _NET_SYSTEM_TRAY_S0 once it takes icons. It wakes on the server's
// selection-owner events, not on a clock. Exits 0 when all are owned, 1 when
// the time runs out (naming what is missing), 2 on bad use or no display.

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>

namespace {

struct Selection {
    std::string name;
    xcb_atom_t atom = XCB_ATOM_NONE;
};

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool owned(xcb_connection_t* c, xcb_atom_t atom)
{
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    const bool has = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return has;
}

} // namespace

int main(int argc, char** argv)
{
    int timeoutMs = 10000;
    std::vector<Selection> wanted;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else
            wanted.push_back({argv[i]});
    }
    if (wanted.empty()) {
        std::fprintf(stderr, "usage: tamselxready [--timeout-ms N] SELECTION...\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tamselxready: cannot open the display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (fixes == nullptr || !fixes->present) {
        std::fprintf(stderr, "tamselxready: the display has no XFIXES extension\n");
        return 2;
    }
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    // Ask for the events first, then look: an owner that arrives in between
    // is seen by one or the other.
    for (Selection& s : wanted) {
        s.atom = internAtom(c, s.name);
        xcb_xfixes_select_selection_input(c, root, s.atom, XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    }
    xcb_flush(c);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::vector<const Selection*> missing;
        for (const Selection& s : wanted)
            if (!owned(c, s.atom))
                missing.push_back(&s);
        if (missing.empty())
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) {
            for (const Selection* s : missing)
                std::fprintf(stderr, "tamselxready: nobody owns %s\n", s->name.c_str());
            xcb_disconnect(c);
            return 1;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        if (xcb_connection_has_error(c))
            return 2;
    }
    xcb_disconnect(c);
    return 0;
}
