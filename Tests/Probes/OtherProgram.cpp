// Another program's window on X11, as a terminal is one: titled "Elsewhere", it takes the
// keyboard when the window manager gives it, and records each key and click the user makes in
// it as its user time (_NET_WM_USER_TIME), which a window manager that prevents focus stealing
// weighs other programs' requests against. Prints "up" once mapped, one line per key ("key" and
// its code) and one each time the keyboard comes to it ("focus in"), and stays until it is ended.

#include "XProbe.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

int main() {
    const std::optional<xprobe::Display> display = xprobe::connectToDisplay();
    if (!display)
        return 1;
    xcb_connection_t* connection = display->connection;
    const xcb_screen_t* screen = display->screen;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 40, 40, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    static const char title[] = "Elsewhere";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, xprobe::atom(connection, "_NET_WM_NAME"),
                        xprobe::atom(connection, "UTF8_STRING"), 8, sizeof title - 1, title);
    static const char windowClass[] = "elsewhere\0Elsewhere";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof windowClass, windowClass);
    // ICCCM hints: the input field set, so the window manager gives it the keyboard.
    const std::uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        9, hints);
    const xcb_atom_t userTime = xprobe::atom(connection, "_NET_WM_USER_TIME");
    xcb_map_window(connection, window);
    xcb_flush(connection);
    bool up = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::uint8_t type = event->response_type & ~0x80;
        xcb_timestamp_t time = 0;
        if (type == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            time = key->time;
            std::printf("key %u\n", static_cast<unsigned>(key->detail));
        } else if (type == XCB_BUTTON_PRESS) {
            time = reinterpret_cast<xcb_button_press_event_t*>(event)->time;
        } else if (type == XCB_FOCUS_IN) {
            // The pointer's own focus events say nothing of where the keyboard is.
            if (reinterpret_cast<xcb_focus_in_event_t*>(event)->detail != XCB_NOTIFY_DETAIL_POINTER)
                std::printf("focus in\n");
        } else if (type == XCB_MAP_NOTIFY && !up) {
            up = true;
            std::printf("up\n");
        }
        if (time != 0)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, userTime, XCB_ATOM_CARDINAL, 32, 1,
                                &time);
        std::fflush(stdout);
        xcb_flush(connection);
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
