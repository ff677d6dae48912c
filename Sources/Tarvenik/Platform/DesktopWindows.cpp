/*
 * Talks to the X11 window manager about desktops, activation, stacking, focus and launch feedback,
 * mostly through Qt's own xcb connection. Changes of desktop, activation and stacking are sent as
 * requests to the root window, so the window manager decides whether and when they happen;
 * stacking is read back from the list it publishes there. Without an X11 connection, or in a build
 * without xcb, the functions do nothing or return 0, false or -1. A launch time comes either from
 * parsing a startup id or from asking the server, and activation refuses a time of 0.
 */
#include "Tarvenik/Platform/DesktopWindows.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tarvenik::DesktopWindows {

namespace {

#if QT_CONFIG(xcb)
// The EWMH value of _NET_WM_DESKTOP for a window shown on every desktop.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
// EWMH source indication: a normal application.
constexpr std::uint32_t fromApplication = 1;

// Null when there is no application object yet or Qt runs on another platform, such as Wayland. Qt
// owns the connection, so callers must not disconnect it.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Waits for the server's reply, so each call costs a round trip. The 0 argument creates the atom
// if it does not exist yet; XCB_NONE comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_atom_t value = XCB_NONE;
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name),
            nullptr)) {
        value = reply->atom;
        std::free(reply);
    }
    return value;
}

// A CARDINAL property's first value; none when it is not set.
bool cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, std::uint32_t& value) {
    // The length of 1 counts 32-bit units, so at most one value is fetched. An unset property
    // gives a reply with format 0, which the check below rejects, leaving the caller's value
    // untouched.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    const bool found = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4;
    if (found)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return found;
}

// EWMH requests go to the root with both substructure masks, because the window manager is the
// client that selects for them there. The message still names the window it is about.
void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::uint32_t (&data)[5]) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (int i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}
#endif

} // namespace

// Reads the digits after the last "_TIME", so "host_TIME4512" gives 4512. A missing marker,
// trailing text or a number too large for unsigned gives 0, the same value as no time.
unsigned startupTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const unsigned time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

void bringToCurrentDesktop(QWindow* window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    std::uint32_t current = 0, its = 0;
    // Nothing is sent if either desktop is unknown, or if the window is already visible here. A
    // window on all desktops must be left out, since the request would pin it to this one.
    if (!cardinal(c, rootOf(c), atom(c, "_NET_CURRENT_DESKTOP"), current) ||
        !cardinal(c, id, atom(c, "_NET_WM_DESKTOP"), its) || its == current || its == allDesktops)
        return;
    sendToRoot(c, id, atom(c, "_NET_WM_DESKTOP"), {current, fromApplication, 0, 0, 0});
    xcb_flush(c);
#else
    (void)window;
#endif
}

bool activatesWithTime() {
#if QT_CONFIG(xcb)
    return connection() != nullptr;
#else
    return false;
#endif
}

// Gets the server's current timestamp by causing a property change and reading the time in its
// notice. Blocks until the notice arrives, or returns 0 if the connection fails.
unsigned serverTime() {
#if QT_CONFIG(xcb)
    if (qgetenv("DISPLAY").isEmpty())
        return 0;
    // A connection of its own: the toolkit's reader would take the notice from its own.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    unsigned time = 0;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // The window is never mapped; it exists only to receive property notices, which is why its
        // event mask is set at creation, before the property is touched.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, rootOf(c), -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        const xcb_atom_t property = atom(c, "_TARVENIK_TIME");
        // Appending zero bytes changes no data but still makes the server send a timestamped
        // PropertyNotify.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
        // Waiting for an event does not flush, so without this the request could stay in the
        // buffer and the loop would wait forever.
        xcb_flush(c);
        while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
            // The top bit only marks events sent by another client, so it is masked off before the
            // type is compared.
            const bool notice = (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
                                reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window;
            if (notice)
                time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            std::free(event);
            if (notice)
                break;
        }
        xcb_destroy_window(c, window);
    }
    // Needed after a failed connect too, as xcb_connect returns an object to release even then.
    xcb_disconnect(c);
    return time;
#else
    return 0;
#endif
}

void activateWithTime(const QList<QWindow*>& windows, unsigned time) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || time == 0)
        return;
    // Requests go out in list order, so the last window in the list is the last to ask for
    // activation.
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    for (QWindow* window : windows)
        if (window && window->handle())
            sendToRoot(c, static_cast<xcb_window_t>(window->winId()), active,
                       {fromApplication, time, XCB_NONE, 0, 0});
    xcb_flush(c);
#else
    (void)windows;
    (void)time;
#endif
}

void stackUnderTop(const QList<QWindow*>& windows) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // From the top down: each goes under a window already in its place.
    for (qsizetype i = windows.size() - 1; i > 0; --i) {
        QWindow* upper = windows[i];
        QWindow* lower = windows[i - 1];
        if (!upper || !lower || !upper->handle() || !lower->handle())
            continue;
        // Sent to the root as a request rather than configured directly: a window manager usually
        // reparents windows into frames, so the two clients need not be siblings and the server
        // would reject a direct restack. For {A, B, C}, B goes below C, then A below B.
        xcb_configure_request_event_t request{};
        request.response_type = XCB_CONFIGURE_REQUEST;
        request.stack_mode = XCB_STACK_MODE_BELOW;
        request.parent = rootOf(c);
        request.window = static_cast<xcb_window_t>(lower->winId());
        request.sibling = static_cast<xcb_window_t>(upper->winId());
        request.value_mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    }
    xcb_flush(c);
#else
    (void)windows;
#endif
}

#if QT_CONFIG(xcb)
namespace {
// The client windows as the window manager stacks them, bottom to top.
QList<xcb_window_t> stackingOrder(xcb_connection_t* c) {
    QList<xcb_window_t> order;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, rootOf(c), atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096),
            nullptr)) {
        // The value length is in bytes and each window id takes 4. The request above reads at most
        // 4096 ids.
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            order << ids[i];
        std::free(reply);
    }
    return order;
}
} // namespace
#endif

// True when the given windows, listed bottom to top, stand in that order above every window of
// other clients. With the stack X, A, Y, B, C and X, Y foreign, {B, C} passes, {C, B} fails on
// order and {A, B} fails because A is under Y.
bool stackedOverOthers(const QList<QWindow*>& windows) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    QList<xcb_window_t> ours;
    for (QWindow* each : QGuiApplication::allWindows())
        if (each->handle())
            ours << static_cast<xcb_window_t>(each->winId());
    const QList<xcb_window_t> order = stackingOrder(c);
    // Ends as the place of the topmost foreign window, or -1 if there is none. Our own windows
    // missing from the argument are ignored.
    qsizetype below = -1;
    for (qsizetype i = 0; i < order.size(); ++i)
        if (!ours.contains(order[i]))
            below = i;
    for (QWindow* window : windows) {
        const qsizetype at =
            window && window->handle() ? order.indexOf(static_cast<xcb_window_t>(window->winId())) : -1;
        // A window without a handle or absent from the list has place -1, which can never exceed
        // below, so it fails here.
        if (at <= below)
            return false;
        below = at;
    }
    return true;
#else
    (void)windows;
    return false;
#endif
}

// Gives one place per input window, in input order, counted from 0 at the bottom; -1 means
// unknown.
QList<qsizetype> stackingPlaces(const QList<QWindow*>& windows) {
    QList<qsizetype> places;
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    const QList<xcb_window_t> order = c ? stackingOrder(c) : QList<xcb_window_t>();
    for (QWindow* window : windows)
        places << (window && window->handle() ? order.indexOf(static_cast<xcb_window_t>(window->winId()))
                                              : -1);
#else
    places.fill(-1, windows.size());
#endif
    return places;
}

// Under EWMH, a user time of 0 asks the window manager not to focus the window when it is mapped,
// so this has to run after the native window exists but before it is shown.
void mapWithoutFocus(QWindow* window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return;
    // The toolkit keeps the user's time on a window of its own, which the client names.
    const auto client = static_cast<xcb_window_t>(window->winId());
    // Falls back to the window itself when it names no separate one.
    xcb_window_t holder = client;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, client, atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
            nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            holder = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    const std::uint32_t never = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, holder, atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32,
                        1, &never);
    xcb_flush(c);
#else
    (void)window;
#endif
}

// Broadcasts the startup-notification "remove" message, which ends the launch feedback for this
// id.
void completeLaunch(const QByteArray& startupId) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = connection();
    if (!c || startupId.isEmpty())
        return;
    QByteArray text = "remove: ID=\"";
    for (char each : startupId) {
        // Quotes and backslashes are escaped so that the id cannot end the quoted value early.
        if (each == '"' || each == '\\')
            text += '\\';
        text += each;
    }
    text += "\"";
    // The zero byte is part of the message: it tells receivers that the last piece has arrived.
    text += '\0';
    // The message goes in pieces of 20 bytes from a window of the sender's own.
    const xcb_window_t root = rootOf(c);
    const xcb_window_t sender = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN"), more = atom(c, "_NET_STARTUP_INFO");
    // A 20-character id without escapes makes 12 + 20 + 2 = 34 bytes, sent as pieces of 20 and 14.
    // The rest of the last piece stays zero from the initialisation. Only the first piece has the
    // begin type, and the shared sender window lets receivers join them.
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = sender;
        message.type = at == 0 ? begin : more;
        const QByteArray piece = text.mid(at, 20);
        std::copy(piece.begin(), piece.end(), message.data.data8);
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&message));
    }
    xcb_destroy_window(c, sender);
    xcb_flush(c);
#else
    (void)startupId;
#endif
}

} // namespace tarvenik::DesktopWindows
