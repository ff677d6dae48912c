#pragma once

// User notifications. On this platform the notification service on the session bus stands for
// both the "runs from an application bundle" gate and the user's permission to notify.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace tarvenik {

// Interface of the notifier. Main thread only.
class Notifier : public QObject {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString body;
        bool playSound = true; // the default notification sound
    };

    using QObject::QObject;

    // The gate: whether notifications can be shown at all (the service is on the bus).
    virtual bool isAvailable() const = 0;
    // Asks for permission; `done` runs later on the main thread with the answer.
    virtual void requestAuthorization(std::function<void(bool granted)> done) = 0;
    // Shows `content` at once; a later post with the same identifier replaces the earlier one.
    // Failures are not reported.
    virtual void post(const QString& identifier, const Content& content) = 0;
};

// org.freedesktop.Notifications on a D-Bus connection (the session bus unless given).
// No service on the bus: not authorised, nothing posted.
class DBusNotifier final : public Notifier {
    Q_OBJECT
public:
    static constexpr const char* serviceName = "org.freedesktop.Notifications";
    static constexpr const char* objectPath = "/org/freedesktop/Notifications";
    static constexpr const char* soundName = "message-new-instant";

    explicit DBusNotifier(QObject* parent = nullptr);
    explicit DBusNotifier(const QDBusConnection& connection, QObject* parent = nullptr);

    bool isAvailable() const override;
    void requestAuthorization(std::function<void(bool granted)> done) override;
    void post(const QString& identifier, const Content& content) override;

    // The server's id of the notification last shown under `identifier`; 0 when none.
    uint shownId(const QString& identifier) const { return shownIds_.value(identifier, 0u); }

private:
    QDBusConnection connection_;
    QHash<QString, uint> shownIds_; // the server's id of the last notification per identifier
};

} // namespace tarvenik
