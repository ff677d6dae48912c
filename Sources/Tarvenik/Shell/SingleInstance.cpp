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

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarvenik {

namespace {

constexpr char activateWord[] = "activate";
// A request's fields: the word, the startup id, the activation token, the X server time, and
// the moment its start stops waiting (CLOCK_MONOTONIC, milliseconds; the same clock in every
// process of the machine).
enum Field { word, startupIdField, tokenField, timeField, deadlineField };
// Sent once the window has been brought forward: a start that gets no answer brought nothing.
constexpr char answerMessage[] = "ok\n";
// A request is one short line: a peer that sends more is dropped.
constexpr qint64 longestRequest = 4096;
// How often the folder is looked at besides its watch (which misses a move of a folder above).
constexpr int lookAgainMs = 1000;
// How often a failed listen is tried again.
constexpr int listenAgainMs = 1000;

QString nameFor(const struct stat& folder) {
    return QStringLiteral("tarvenik-%1-%2-%3")
        .arg(::getuid())
        .arg(static_cast<qulonglong>(folder.st_dev), 0, 16)
        .arg(static_cast<qulonglong>(folder.st_ino), 0, 16);
}

// Whether the process at the other end of the connected socket `fd` is this user's.
bool peerIsThisUser(qintptr fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return fd >= 0 && ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

// The launcher's ids, read at the first call; the program calls it before the toolkit starts
// (which takes DESKTOP_STARTUP_ID out of the environment).
StartupIds readStartupIds() {
    return StartupIds{qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")};
}

} // namespace

const StartupIds& StartupIds::ofThisStart() {
    static const StartupIds ids = readStartupIds();
    return ids;
}

std::string SingleInstance::defaultFolder() {
    return paths::programFolder();
}

QString SingleInstance::channelAt(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0)
        return {};
    return nameFor(st);
}

QString SingleInstance::channelAt(const QString& folder) {
    return channelAt(QFile::encodeName(folder).toStdString());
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

QString SingleInstance::channel() const {
    return server_ && server_->isListening() ? server_->serverName() : QString();
}

bool SingleInstance::isListening() const {
    return server_ && server_->isListening();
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
    delete server_;
    server_ = nullptr;
}

void SingleInstance::listen() {
    closeServer();
    if (!accepting_ || !lock_.held())
        return;
    struct stat folder {};
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    const bool listened = ::fstat(lock_.folderDescriptor(), &folder) == 0 && server->listen(nameFor(folder));
    if (!listened) {
        // The program runs on; a second start meanwhile says it cannot reach it. Tried again
        // until it works, and told in the window.
        error_ = tr("Starting Tarvenik again can’t bring this window forward: %1. Tarvenik keeps trying.")
                     .arg(server->errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(errno))
                                                          : server->errorString());
        delete server;
        if (!listenAgain_) {
            listenAgain_ = new QTimer(this);
            listenAgain_->setSingleShot(true);
            listenAgain_->setInterval(listenAgainMs);
            connect(listenAgain_, &QTimer::timeout, this, [this] {
                if (!server_ && holdsLock())
                    listen();
            });
        }
        listenAgain_->start();
        if (!listenFailed_) {
            listenFailed_ = true;
            emit listeningFailed();
        }
        return;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (listenFailed_) {
        listenFailed_ = false;
        error_.clear();
        emit listening();
    }
}

void SingleInstance::stopAccepting() {
    accepting_ = false;
    // The connections not answered yet go with the server.
    closeServer();
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The name is open to every user: another's requests are never read.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QList<QByteArray> fields = socket->readLine().chopped(1).split('\t');
                if (fields.value(word) != activateWord || !accepting_)
                    continue;
                // Its start gave up (this one was stopped or busy): it changes nothing now.
                bool timed = false;
                const qint64 deadline = fields.value(deadlineField).toLongLong(&timed);
                if (timed && QDeadlineTimer::current().deadline() >= deadline) {
                    socket->abort();
                    return;
                }
                const StartupIds ids{QByteArray::fromPercentEncoding(fields.value(startupIdField)),
                                     QByteArray::fromPercentEncoding(fields.value(tokenField)),
                                     fields.value(timeField).toUInt()};
                emit activationRequested(ids);
                socket->write(answerMessage);
                socket->flush();
            }
            if (socket->bytesAvailable() > longestRequest)
                socket->abort();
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
    // The socket is named after the folder held now: it goes with it.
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

bool SingleInstance::activateRunning(int timeoutMs, const StartupIds& ids,
                                     std::optional<QDeadlineTimer> ends) {
    const QDeadlineTimer deadline = ends.value_or(QDeadlineTimer(timeoutMs));
    const QString name = channelAt(folder_);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    if (!socket.waitForConnected(500))
        return false;
    // Anyone may take a name in the abstract namespace: only this user's instance is asked.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(QByteArray(activateWord) + '\t' + ids.startupId.toPercentEncoding() + '\t' +
                 ids.activationToken.toPercentEncoding() + '\t' + QByteArray::number(ids.userTime) + '\t' +
                 QByteArray::number(deadline.deadline()) + '\n');
    if (!socket.waitForBytesWritten(1000))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
            break; // closed without an answer: it is quitting
        answer += socket.readAll();
    }
    socket.abort();
    return answer == answerMessage;
}

SingleInstance::Start SingleInstance::start(int timeoutMs, const StartupIds& ids) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (claim())
            return Start::claimed;
        if (!error_.isEmpty())
            return Start::uncertain;
        if (activateRunning(0, ids, deadline))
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
