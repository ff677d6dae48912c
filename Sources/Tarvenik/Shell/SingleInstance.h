#pragma once

// One running program per data folder: the first start holds the lock on the program's folder
// (FolderLock: no byte on the disk, gone with its process) and listens on a socket named after
// that folder; a later start finds the lock taken, asks the first to come forward through the
// socket and ends once it answered. The socket lives in the abstract namespace, named by the
// user and the locked folder's device and inode: it needs no file, so a full or read-only data
// folder cannot keep it from being made, and starts from sessions whose variables differ (su,
// ssh, a second login without XDG_RUNTIME_DIR) still meet there. Either end checks the other's
// credentials: only the same user is answered or believed.
//
// An instance that quits stops answering before it tears down and lets its lock go last: a
// start meanwhile gets no answer, waits for the lock and becomes the instance. A folder moved
// or removed from outside is noticed (a watch on it, a look every second, and before every
// write of the records): the lock is taken again at the folder's path, or, when another start
// took it there first, this instance no longer holds it.

#include "TarvenikCore/Platform/FolderLock.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QFileSystemWatcher;
class QLocalServer;
class QTimer;

namespace tarvenik {

// What a start got from the desktop that launched it, passed on so the window manager lets the
// running instance take the focus: the startup notification's id (X11) and the activation
// token (Wayland); for a start without either (from a terminal), the X server's time at the
// moment it started, which the window manager weighs as it would a launcher's.
struct StartupIds {
    QByteArray startupId;
    QByteArray activationToken;
    unsigned userTime = 0; // X server time; 0: none
    // This process's, as the launcher gave them: read before the toolkit takes them.
    static const StartupIds& ofThisStart();
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The folder of the lock, which names the socket: the program's folder in the data folder, as
    // bytes (a name that is not UTF-8 has no text that names it again).
    static std::string defaultFolder();
    // The socket's name for the folder at `folder` now (empty when it cannot be looked at).
    static QString channelAt(const std::string& folder);
    static QString channelAt(const QString& folder); // named by text (QFile::encodeName)

    explicit SingleInstance(std::string folder = defaultFolder(), QObject* parent = nullptr);
    // A folder named by text (QFile::encodeName).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    // Stops answering, then lets the lock go.
    ~SingleInstance() override;

    // Takes the lock and starts listening; false when another start holds it (or the folder is
    // unusable, which `error()` then tells). A lock goes with its process: none is ever stale.
    bool claim();

    // What a start is: the instance, a start that brought the running one forward, one that
    // cannot tell whether another runs (it runs, and `error()` tells why), or one whose running
    // instance never answered (`error()` tells).
    enum class Start { claimed, activated, uncertain, unanswered };
    // Claims the instance or asks the running one to come forward. A running one that does not
    // answer (it is quitting) is waited for up to `timeoutMs`: once its lock is free this start
    // claims it.
    Start start(int timeoutMs = 5000, const StartupIds& ids = StartupIds::ofThisStart());

    // From a start that could not claim: asks the running one to come forward and waits up to
    // `timeoutMs` for its answer, given once its window is shown. False when none answered
    // (none listens, it is quitting, or another user listens). Writes nothing anywhere. The
    // request carries its end (`deadline`, else `timeoutMs` from now): the running one drops it
    // once that has passed, so a start that gave up changes nothing later.
    bool activateRunning(int timeoutMs = 5000, const StartupIds& ids = StartupIds::ofThisStart(),
                         std::optional<QDeadlineTimer> deadline = std::nullopt);
    const QString& error() const { return error_; }

    // Whether this instance holds the lock at the folder's path now. When the folder was moved
    // or removed, the lock is taken there again if it can be (and the socket made there again);
    // a start that never held it does not try again.
    bool holdsLock();

    // Quitting: no more activations are taken; those not answered yet get no answer, so their
    // starts wait for the lock.
    void stopAccepting();

    QString lockPath() const;
    // The name this instance listens by (empty while it does not listen).
    QString channel() const;
    bool isListening() const;

signals:
    // Another start asked this one to come forward, with what its launcher gave it.
    void activationRequested(const tarvenik::StartupIds& ids);
    // Listening failed (`error()` tells why); it is tried again every second.
    void listeningFailed();
    // Listening works again after it failed.
    void listening();
    // The folder was moved or removed, and the lock was taken again at its path.
    void lockTakenAgain();
    // Another start took the lock at the folder's path: this one no longer holds it.
    void lockLost();

private:
    void listen();
    void closeServer();
    void acceptConnections();
    void watchFolder();

    std::string folder_; // bytes
    FolderLock lock_;
    bool accepting_ = true;
    // Another start took the lock at the folder's path after this one's folder went: this one
    // is no longer the instance and never takes the lock again.
    bool lost_ = false;
    QLocalServer* server_ = nullptr;
    // Listening failed: tried again while this instance holds the lock.
    QTimer* listenAgain_ = nullptr;
    bool listenFailed_ = false;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* lookAgain_ = nullptr;
    QString error_;
};

} // namespace tarvenik

Q_DECLARE_METATYPE(tarvenik::StartupIds)
