#pragma once

// A D-Bus daemon of the test's own, without service activation, so tests can play the desktop's
// services without touching a real session.

#include "EventLoop.h"
#include "Support/Fixtures.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>
#include <string>

namespace tarvenik::testing {

class PrivateBus {
public:
    PrivateBus() {
        const std::string config = dir / "bus.conf";
        socket_ = dir / "bus";
        if (FILE* f = std::fopen(config.c_str(), "w")) {
            std::fprintf(
                f,
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:path=%s</listen><auth>EXTERNAL</auth>\n"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
                socket_.c_str());
            std::fclose(f);
        }
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--print-address=1"),
                       QStringLiteral("--config-file=") + QString::fromStdString(config)});
        if (!daemon_.waitForStarted(5000))
            return;
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    bool isRunning() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

    // A connection of its own (one per role: a server and a client are two peers on the bus).
    QDBusConnection connect(const QString& name) {
        names_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    fixtures::TempDir dir;
    std::string socket_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// Runs the event loop until `done` holds or `timeoutMs` passed; returns whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return waitFor(done, timeoutMs);
}

} // namespace tarvenik::testing
