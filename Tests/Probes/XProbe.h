#pragma once

// What the X11 probes share: a connection to the display with its screen, and atoms by name.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace xprobe {

inline xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

struct Display {
    xcb_connection_t* connection;
    int screenNumber;
    const xcb_screen_t* screen;
};

// The display DISPLAY names and its screen; none, said on stderr, without one.
inline std::optional<Display> connectToDisplay() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    return Display{connection, screenNumber, screens.data};
}

} // namespace xprobe
