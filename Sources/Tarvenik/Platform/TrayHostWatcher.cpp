#include "Tarvenik/Platform/TrayHostWatcher.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <functional>
#include <string>

namespace tarvenik {

namespace {

constexpr int readTimeoutMs = 5000; // a watcher that hangs is taken for none
constexpr const char* hostProperty = "IsStatusNotifierHostRegistered";

QDBusMessage hostPropertyRead() {
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(TrayHostWatcher::watcherService),
                                                      QString::fromLatin1(TrayHostWatcher::watcherPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromLatin1(TrayHostWatcher::watcherService) << QString::fromLatin1(hostProperty);
    return get;
}

} // namespace

#if QT_CONFIG(xcb)
// ---- X11: the owner of the tray selection ----------------------------------------------------
// A tray manager announces itself with a MANAGER client message on the root window, which the
// toolkit already listens to; it goes with the destruction of its selection window, which is
// asked for here. Events are only looked at through a native event filter, never consumed, and
// the owner is read again later in the event loop, never inside the toolkit's event handling.
class TrayHostWatcher::X11TrayWatch final : public QAbstractNativeEventFilter {
public:
    X11TrayWatch(xcb_connection_t* connection, int screen, std::function<void()> ownerMayHaveChanged)
        : connection_(connection), ownerMayHaveChanged_(std::move(ownerMayHaveChanged)) {
        selection_ = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screen));
        manager_ = atom("MANAGER");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11TrayWatch() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool present() const { return owner_ != XCB_NONE; }

    // Reads the selection's owner and asks to be told when that window goes.
    void readOwner() {
        xcb_window_t owner = XCB_NONE;
        if (selection_ != XCB_NONE) {
            if (xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
                    connection_, xcb_get_selection_owner(connection_, selection_), nullptr)) {
                owner = reply->owner;
                std::free(reply);
            }
        }
        if (owner != XCB_NONE && owner != owner_ && !watchDestruction(owner))
            owner = XCB_NONE; // gone already; the next manager announces itself
        owner_ = owner;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->type == manager_ && client->format == 32 && client->data.data32[1] == selection_)
                ownerMayHaveChanged_();
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (owner_ != XCB_NONE && destroyed->window == owner_)
                ownerMayHaveChanged_();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    xcb_atom_t atom(const std::string& name) {
        xcb_atom_t value = XCB_NONE;
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection_,
                xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
                nullptr)) {
            value = reply->atom;
            std::free(reply);
        }
        return value;
    }

    // Adds StructureNotify to what this client already asks of the window (the toolkit may ask
    // for it too); false when the window is gone.
    bool watchDestruction(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        if (!attributes)
            return false;
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        std::free(attributes);
        if (xcb_generic_error_t* error = xcb_request_check(
                connection_,
                xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &mask))) {
            std::free(error);
            return false;
        }
        return true;
    }

    xcb_connection_t* connection_;
    std::function<void()> ownerMayHaveChanged_;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_atom_t manager_ = XCB_NONE;
    xcb_window_t owner_ = XCB_NONE;
};
#else
class TrayHostWatcher::X11TrayWatch {};
#endif

// ---- The watcher ------------------------------------------------------------------------------

TrayHostWatcher::TrayHostWatcher(QObject* parent)
    : TrayHostWatcher(QDBusConnection::sessionBus(), true, parent) {}

TrayHostWatcher::TrayHostWatcher(const QDBusConnection& bus, bool watchX11, QObject* parent)
    : QObject(parent), bus_(bus) {
    if (bus_.isConnected()) {
        const QString service = QString::fromLatin1(watcherService);
        serviceWatcher_ =
            new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(serviceWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &TrayHostWatcher::readStatusNotifierHost);
        // A host may register at a watcher that is already there (or leave it).
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus_.connect(service, QString::fromLatin1(watcherPath), service, QString::fromLatin1(signal),
                         this, SLOT(readStatusNotifierHost()));
        // The first answer comes from the event loop too: the start never waits on the bus.
        readStatusNotifierHost();
    }
#if QT_CONFIG(xcb)
    if (!watchX11)
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // The screen $DISPLAY names, as the toolkit's own connection uses it.
    char* host = nullptr;
    int display = 0, screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    else
        screen = 0;
    x11_ = std::make_unique<X11TrayWatch>(connection, screen, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!x11_)
                    return;
                x11_->readOwner();
                setX11Tray(x11_->present());
            },
            Qt::QueuedConnection);
    });
    x11_->readOwner();
    x11Tray_ = x11_->present();
#else
    Q_UNUSED(watchX11);
#endif
}

TrayHostWatcher::~TrayHostWatcher() = default;

void TrayHostWatcher::readStatusNotifierHost() {
    // Only the answer to the latest question counts.
    const std::uint64_t generation = ++readGeneration_;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(hostPropertyRead(), readTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                if (generation != readGeneration_)
                    return;
                QDBusPendingReply<QDBusVariant> reply = *answer;
                // No watcher (it left the bus) answers with an error: no host.
                setStatusNotifierHost(!reply.isError() && reply.value().variant().toBool());
            });
}

void TrayHostWatcher::setStatusNotifierHost(bool present) {
    if (present == statusNotifierHost_)
        return;
    statusNotifierHost_ = present;
    emit hostChanged();
}

void TrayHostWatcher::setX11Tray(bool present) {
    if (present == x11Tray_)
        return;
    x11Tray_ = present;
    emit hostChanged();
}

} // namespace tarvenik
