#pragma once

// One running program per data folder: the first start holds a lock file and listens on a
// local socket beside it; a later start finds the lock taken, asks the first to come forward
// through the socket and ends. Both live in the program's data folder, the files they protect
// (the history above all), so starts from sessions whose variables differ (su, ssh, a second
// login without XDG_RUNTIME_DIR) still meet there.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace tarvenik {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The folder of the lock and the socket: the program's folder in the data folder.
    static QString defaultFolder();

    explicit SingleInstance(QString folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening; false when another start holds it (or the folder is
    // unusable, which `error()` then tells). A lock whose process has gone is taken over.
    bool claim();
    // From a start that could not claim: asks the running one to come forward. Waits up to
    // `timeoutMs` for it to answer (it may still be starting). False when none answered.
    // Writes nothing in the folder.
    bool activateRunning(int timeoutMs = 5000);
    const QString& error() const { return error_; }

    QString lockPath() const;
    QString socketPath() const;

signals:
    // Another start asked this one to come forward.
    void activationRequested();

private:
    class SocketAddress;
    void acceptConnections();

    QString folder_;
    // The listening socket's name, held while it listens: closing removes the socket by it.
    std::unique_ptr<SocketAddress> address_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QString error_;
};

} // namespace tarvenik
