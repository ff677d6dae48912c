#pragma once

// Whether the desktop has a host for tray icons now, told again whenever that changes: a panel
// may start after the program or go away while it runs. Two kinds of host are watched: a
// StatusNotifierWatcher on the session bus with a host registered at it, and on X11 the owner of
// the screen's tray selection (_NET_SYSTEM_TRAY_S<screen>). Main thread only.

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <memory>

class QDBusServiceWatcher;

namespace tarvenik {

class TrayHostWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";

    // The session bus, and X11 when the application runs on it. The bus is first asked at
    // once and answers later: hostChanged() tells when a host was found.
    explicit TrayHostWatcher(QObject* parent = nullptr);
    // `bus` only, without X11 (tests).
    explicit TrayHostWatcher(const QDBusConnection& bus, bool watchX11 = false, QObject* parent = nullptr);
    ~TrayHostWatcher() override;

    bool hasStatusNotifierHost() const { return statusNotifierHost_; }
    bool hasX11Tray() const { return x11Tray_; }
    bool hasHost() const { return statusNotifierHost_ || x11Tray_; }

signals:
    // hasHost() or one of its parts changed.
    void hostChanged();

private slots:
    // Asks the StatusNotifierWatcher again whether a host is registered at it.
    void readStatusNotifierHost();

private:
    class X11TrayWatch;

    void setStatusNotifierHost(bool present);
    void setX11Tray(bool present);

    QDBusConnection bus_;
    QDBusServiceWatcher* serviceWatcher_ = nullptr;
    bool statusNotifierHost_ = false;
    bool x11Tray_ = false;
    std::uint64_t readGeneration_ = 0; // answers to older reads are dropped
    std::unique_ptr<X11TrayWatch> x11_;
};

} // namespace tarvenik
