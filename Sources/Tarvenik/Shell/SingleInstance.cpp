#include "Tarvenik/Shell/SingleInstance.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace tarvenik {

namespace {

constexpr char activateMessage[] = "activate\n";
// Sent once the window has been brought forward: a start that gets no answer brought nothing.
constexpr char answerMessage[] = "ok\n";
constexpr char socketName[] = "tarvenik.socket";
// How often the folder is looked at besides its watch (which misses a move of a folder above).
constexpr int lookAgainMs = 1000;

} // namespace

// The name to bind or connect the socket by. The instance binds through its locked folder's
// descriptor ("/proc/self/fd/N/…"), so the socket is made in, and removed from, that very
// folder wherever it has gone, never in another start's folder that took its path. A start
// connects by the path; one longer than a socket address holds (107 bytes) through the
// folder's descriptor, which the kernel resolves to the same place.
class SingleInstance::SocketAddress {
public:
    // The instance's, in the folder it holds.
    explicit SocketAddress(int lockedFolder) {
        name_ = QStringLiteral("/proc/self/fd/%1/").arg(lockedFolder) + QLatin1String(socketName);
    }
    // A start's, by the folder's path (bytes). One whose name is not UTF-8 has no text that
    // names it: it goes through the folder's descriptor too.
    explicit SocketAddress(const std::string& folder) {
        const std::string full = folder + "/" + socketName;
        if (full.size() < sizeof(sockaddr_un::sun_path) && unicode::isValidUtf8(full)) {
            name_ = QString::fromStdString(full);
            return;
        }
        fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        name_ = fd_ < 0 ? QFile::decodeName(full.c_str())
                        : QStringLiteral("/proc/self/fd/%1/").arg(fd_) + QLatin1String(socketName);
    }
    ~SocketAddress() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;
    const QString& name() const { return name_; }

private:
    int fd_ = -1;
    QString name_;
};

std::string SingleInstance::defaultFolder() {
    return paths::programFolder();
}

SingleInstance::SingleInstance(std::string folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : SingleInstance(QFile::encodeName(folder).toStdString(), parent) {}

SingleInstance::~SingleInstance() {
    // Answering stops first: a start from now on waits for the lock, which goes last.
    stopAccepting();
    lock_.release();
}

QString SingleInstance::lockPath() const {
    return QFile::decodeName(folder_.c_str()); // the lock is on the folder itself
}

QString SingleInstance::socketPath() const {
    return QFile::decodeName((folder_ + "/" + socketName).c_str());
}

bool SingleInstance::claim() {
    error_.clear();
    if (folder_.empty()) {
        error_ = tr("No folder for the program's lock.");
        return false;
    }
    switch (lock_.take(folder_)) {
    case FolderLock::Result::heldByAnother:
        return false;
    case FolderLock::Result::failed:
        error_ = tr("Could not take the program's lock in %1: %2.")
                     .arg(QString::fromStdString(unicode::displayText(folder_)),
                          QString::fromLocal8Bit(std::strerror(lock_.error())));
        return false;
    case FolderLock::Result::taken:
        break;
    }
    listen();
    watchFolder();
    return true;
}

void SingleInstance::closeServer() {
    // Closing removes the socket through the held folder's descriptor: it goes while that
    // descriptor is still the folder's.
    delete server_;
    server_ = nullptr;
    address_.reset();
}

void SingleInstance::listen() {
    closeServer();
    if (!accepting_ || !lock_.held())
        return;
    // A socket left by a crashed start is ours to replace now that we hold the lock.
    address_ = std::make_unique<SocketAddress>(lock_.folderDescriptor());
    QLocalServer::removeServer(address_->name());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(address_->name())) {
        // The program still runs; a second start then fails to reach it and says so.
        error_ = server_->errorString();
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

void SingleInstance::stopAccepting() {
    accepting_ = false;
    // The connections not answered yet go with the server.
    closeServer();
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() != activateMessage || !accepting_)
                    continue;
                emit activationRequested();
                socket->write(answerMessage);
                socket->flush();
            }
        });
    }
}

void SingleInstance::watchFolder() {
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { holdsLock(); });
        lookAgain_ = new QTimer(this);
        lookAgain_->setInterval(lookAgainMs);
        connect(lookAgain_, &QTimer::timeout, this, [this] { holdsLock(); });
        lookAgain_->start();
    }
    if (const QStringList watched = watcher_->directories(); !watched.isEmpty())
        watcher_->removePaths(watched);
    // A name that is not UTF-8 cannot be watched by text: the look every second finds a move.
    if (unicode::isValidUtf8(folder_))
        watcher_->addPath(QString::fromStdString(folder_));
}

bool SingleInstance::holdsLock() {
    if (lost_ || !lock_.held())
        return false;
    if (lock_.standsAt(folder_))
        return true;
    // The server's socket lies in the folder held now, named through its descriptor, which
    // taking the lock again may close.
    closeServer();
    switch (lock_.take(folder_)) {
    case FolderLock::Result::taken:
        listen();
        watchFolder();
        emit lockTakenAgain();
        return true;
    case FolderLock::Result::heldByAnother:
        // Another start took the folder's path first: it is the instance now.
        lost_ = true;
        stopAccepting();
        lock_.release();
        if (lookAgain_)
            lookAgain_->stop();
        emit lockLost();
        return false;
    case FolderLock::Result::failed:
        return false; // tried again at the next look or write
    }
    return false;
}

bool SingleInstance::activateRunning(int timeoutMs) {
    const SocketAddress address(folder_);
    QLocalSocket socket;
    socket.connectToServer(address.name());
    if (!socket.waitForConnected(500))
        return false;
    socket.write(activateMessage);
    if (!socket.waitForBytesWritten(1000))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
            break; // closed without an answer: it is quitting
        answer += socket.readAll();
    }
    socket.abort();
    return answer == answerMessage;
}

SingleInstance::Start SingleInstance::start(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (claim())
            return Start::claimed;
        if (!error_.isEmpty())
            return Start::uncertain;
        if (activateRunning(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 5000))))
            return Start::activated;
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    error_ = tr("Tarvenik is already running with the data folder %1 but does not answer; this start "
                "ends and changes nothing.")
                 .arg(QString::fromStdString(unicode::displayText(folder_)));
    return Start::unanswered;
}

} // namespace tarvenik
