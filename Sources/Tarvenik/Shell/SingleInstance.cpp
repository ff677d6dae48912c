#include "Tarvenik/Shell/SingleInstance.h"

#include "TarvenikCore/Platform/AppPaths.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvenik {

namespace {

constexpr char activateMessage[] = "activate\n";
constexpr char socketName[] = "tarvenik.socket";

} // namespace

// The name to bind or connect the socket by. A socket address holds at most 107 bytes of
// path; a longer one is reached through the folder's descriptor ("/proc/self/fd/N/…"), which
// the kernel resolves to the same place.
class SingleInstance::SocketAddress {
public:
    explicit SocketAddress(const QString& folder) {
        const QString full = folder + QLatin1Char('/') + QLatin1String(socketName);
        if (static_cast<std::size_t>(full.toUtf8().size()) < sizeof(sockaddr_un::sun_path)) {
            name_ = full;
            return;
        }
        fd_ = ::open(folder.toUtf8().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        name_ = fd_ < 0 ? full : QStringLiteral("/proc/self/fd/%1/").arg(fd_) + QLatin1String(socketName);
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

QString SingleInstance::defaultFolder() {
    return QString::fromStdString(paths::programFolder());
}

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
}

QString SingleInstance::lockPath() const {
    return folder_ + QStringLiteral("/tarvenik.lock");
}

QString SingleInstance::socketPath() const {
    return folder_ + QLatin1Char('/') + QLatin1String(socketName);
}

bool SingleInstance::claim() {
    if (folder_.isEmpty() || !paths::makeFolders(folder_.toStdString())) {
        error_ = tr("No folder for the program's lock: %1").arg(folder_);
        return false;
    }
    lock_ = std::make_unique<QLockFile>(lockPath());
    // A lock is stale only when its process is gone (QLockFile checks that), never by age.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() != QLockFile::LockFailedError)
            error_ = tr("Could not create the program's lock in %1.").arg(folder_);
        lock_.reset();
        return false;
    }
    // A socket left by a crashed start is ours to replace now that we hold the lock.
    address_ = std::make_unique<SocketAddress>(folder_);
    QLocalServer::removeServer(address_->name());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(address_->name())) {
        // The program still runs; a second start then fails to reach it and says so.
        error_ = server_->errorString();
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == activateMessage)
                    emit activationRequested();
            }
        });
    }
}

bool SingleInstance::activateRunning(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    do {
        const SocketAddress address(folder_);
        QLocalSocket socket;
        socket.connectToServer(address.name());
        if (socket.waitForConnected(500)) {
            socket.write(activateMessage);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            if (sent)
                return true;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    error_ = tr("Tarvenik is already running with the data folder %1 but does not answer; this start "
                "ends and changes nothing.")
                 .arg(folder_);
    return false;
}

} // namespace tarvenik
