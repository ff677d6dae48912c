/*
 * Shows notifications through the session bus's notification service. Permission is simply whether
 * that service's name has an owner on the bus. Requests and posts are asynchronous calls whose
 * watchers finish in the event loop; the id from a post's reply is kept per identifier, so that a
 * later post can replace that notification.
 */
#include "Tarvenik/Platform/Notifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace tarvenik {

DBusNotifier::DBusNotifier(QObject* parent) : DBusNotifier(QDBusConnection::sessionBus(), parent) {}

DBusNotifier::DBusNotifier(const QDBusConnection& connection, QObject* parent)
    : Notifier(parent), connection_(connection) {}

// Unlike requestAuthorization(), this waits for the bus to reply.
bool DBusNotifier::isAvailable() const {
    if (!connection_.isConnected() || !connection_.interface())
        return false;
    QDBusReply<bool> registered =
        connection_.interface()->isServiceRegistered(QString::fromLatin1(serviceName));
    return registered.isValid() && registered.value();
}

void DBusNotifier::requestAuthorization(std::function<void(bool granted)> done) {
    if (!connection_.isConnected()) {
        // Deferred through the event loop, so `done` never runs inside this call, with or without
        // a connection.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    // Asked of the bus itself, so the answer never waits on the notification server.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QString::fromLatin1(serviceName);
    // Owned by the notifier: if that is destroyed first, `done` is not called.
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* call) {
                QDBusPendingReply<bool> reply = *call;
                call->deleteLater();
                done(!reply.isError() && reply.value());
            });
}

void DBusNotifier::post(const QString& identifier, const Content& content) {
    if (!connection_.isConnected())
        return;
    QVariantMap hints;
    if (content.playSound)
        hints.insert(QStringLiteral("sound-name"), QString::fromLatin1(soundName));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage notify =
        QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                                       QString::fromLatin1(serviceName), QStringLiteral("Notify"));
    // The second argument is the id to replace, 0 for a new notification: if the first post is
    // answered with 7, the next one under that identifier sends 7. The casts matter, as D-Bus
    // signatures distinguish signed from unsigned; -1 leaves the expiry to the server.
    notify << QStringLiteral("Tarvenik") << shownIds_.value(identifier, 0u) << QString() << content.title
           << content.body << QStringList() << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier](QDBusPendingCallWatcher* call) {
                QDBusPendingReply<uint> reply = *call;
                call->deleteLater();
                // A failed post keeps the id known before.
                if (!reply.isError())
                    shownIds_.insert(identifier, reply.value());
            });
}

} // namespace tarvenik
