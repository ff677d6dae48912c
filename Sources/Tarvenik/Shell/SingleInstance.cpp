#include "Tarvenik/Shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace tarvenik {

namespace {
constexpr char activateMessage[] = "activate\n";
}

QString SingleInstance::defaultFolder() {
    // $XDG_RUNTIME_DIR, else a private folder of the user that Qt makes (0700).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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
    return folder_ + QStringLiteral("/tarvenik.socket");
}

bool SingleInstance::claim() {
    if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
        error_ = tr("No folder for the program's lock: %1").arg(folder_);
        return false;
    }
    lock_ = std::make_unique<QLockFile>(lockPath());
    // A lock is stale only when its process is gone, never by age.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() != QLockFile::LockFailedError)
            error_ = tr("Could not create the program's lock in %1.").arg(folder_);
        lock_.reset();
        return false;
    }
    // A socket left by a crashed start is ours to replace now that we hold the lock.
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        // The program still runs; a second start then just fails to reach it.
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
        QLocalSocket socket;
        socket.connectToServer(socketPath());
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
    error_ = tr("Tarvenik is running but does not answer.");
    return false;
}

} // namespace tarvenik
