#pragma once

// Starts of the program itself for the tests of the one instance: its environment, a start run
// to its end, and what a start may have touched in the data folder.

#include "AppModelTests.h"

#include "Tarvenik/Platform/PlatformServices.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TarvenikApp.h"
#include "Tarvenik/Shell/TrayHost.h"
#include "TarvenikCore/CleanupHistory.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tarvenik::testing {

// Every entry below `folder` with its kind, size, time of change and, for a file, its bytes:
// a start that touched anything there shows.
inline std::map<std::string, std::string> folderState(const std::string& folder) {
    std::map<std::string, std::string> state;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        std::string& entry = state[path];
        entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
        if (S_ISREG(st.st_mode)) {
            QFile file(QString::fromStdString(path));
            if (file.open(QIODevice::ReadOnly))
                entry += " " + file.readAll().toStdString();
        }
    }
    return state;
}

// A history of three moves, stored where the program keeps it.
inline CleanupHistory storeThreeMoves(const std::string& programFolder) {
    CleanupHistory history;
    for (int i = 0; i < 3; ++i)
        history.add(
            CleanupRecord(Uuid::random(), 7.5e8 + i, 1000 * (i + 1), 1, {"moved-" + std::to_string(i)}));
    EXPECT_FALSE(history.save(programFolder));
    return history;
}

// The program's environment for a start with this home and data folder, from the session
// `runtime` names (none: a session without XDG_RUNTIME_DIR, as after su or over ssh).
inline QProcessEnvironment startEnvironment(const std::string& home, const std::string& data,
                                            const std::optional<std::string>& runtime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime) {
        fixtures::makeDirs(*runtime);
        ::chmod(runtime->c_str(), 0700);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(*runtime));
    }
    return environment;
}

// Runs a start of the program to its end (at most 30 s); its status, and what it printed.
struct Ended {
    bool ended = false;
    int status = -1;
    std::string output;
};
inline Ended runToEnd(const QProcessEnvironment& environment) {
    QProcess start;
    start.setProcessEnvironment(environment);
    start.setProcessChannelMode(QProcess::MergedChannels);
    start.start(QStringLiteral(TARVENIK_EXECUTABLE), {});
    Ended ended;
    if (!start.waitForStarted())
        return ended;
    ended.ended = waitFor([&] { return start.state() == QProcess::NotRunning; }, 30000);
    if (!ended.ended) {
        start.kill();
        start.waitForFinished();
    }
    ended.status = start.exitStatus() == QProcess::NormalExit ? start.exitCode() : -1;
    ended.output = start.readAll().toStdString();
    return ended;
}

// The program as `main` makes it around `instance`, with a tray that keeps it running without a
// window.
inline std::unique_ptr<TarvenikApp> startedAround(SingleInstance& instance, PlatformServices services) {
    services.holdsRecordsLock = [&instance] { return instance.holdsLock(); };
    auto app = std::make_unique<TarvenikApp>(services, ShellOptions{[] { return true; }, QUrl()});
    app->tray().update();
    app->followInstance(instance);
    app->launch();
    return app;
}

// Whether an instance listens for other starts on the program folder `folder`.
inline bool listensAt(const std::string& folder) {
    const QString name = SingleInstance::channelAt(QString::fromStdString(folder));
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    return socket.waitForConnected(500);
}

// Whether the running instance answers `start`'s request to come forward. The request waits for
// the answer, so it runs on a thread of its own while this one's events (an instance in this
// process among them) are handled.
inline bool answers(SingleInstance& start) {
    std::future<bool> answered = std::async(std::launch::async, [&] { return start.activateRunning(); });
    waitFor([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000);
    return answered.get();
}

} // namespace tarvenik::testing
