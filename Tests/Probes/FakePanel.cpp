// A desktop panel on X11 of the tests' own: a dock window across the top of the screen, HEIGHT
// pixels tall (32 when not given), that reserves its strip with _NET_WM_STRUT and
// _NET_WM_STRUT_PARTIAL as a panel does, so the window manager keeps windows off it. Prints
// "panel up" once mapped and stays until it is ended.

#include "XProbe.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using xprobe::atom;

void setCardinals(xcb_connection_t* connection, xcb_window_t window, const char* name,
                  const std::uint32_t* values, std::uint32_t count) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, name), XCB_ATOM_CARDINAL,
                        32, count, values);
}

} // namespace

int main(int argc, char** argv) {
    const long height = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 32;
    if (height <= 0 || height > 1000) {
        std::fprintf(stderr, "usage: %s [HEIGHT]\n", argv[0]);
        return 2;
    }
    const std::optional<xprobe::Display> display = xprobe::connectToDisplay();
    if (!display)
        return 1;
    xcb_connection_t* connection = display->connection;
    const xcb_screen_t* screen = display->screen;
    const auto width = static_cast<std::uint32_t>(screen->width_in_pixels);
    const auto strip = static_cast<std::uint32_t>(height);

    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(strip), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t dock = atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom; then the partial form's start and end of each edge's strip.
    const std::uint32_t strut[] = {0, 0, strip, 0};
    setCardinals(connection, window, "_NET_WM_STRUT", strut, 4);
    const std::uint32_t partial[] = {0, 0, strip, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    setCardinals(connection, window, "_NET_WM_STRUT_PARTIAL", partial, 12);
    static const char title[] = "Test Panel";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    std::printf("panel up\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
}
