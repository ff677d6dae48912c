#pragma once

// One running program per user: the first start holds a lock file and listens on a local
// socket beside it; a later start finds the lock taken, asks the first to come forward through
// the socket and ends. Both live in $XDG_RUNTIME_DIR (a private per-user folder when unset),
// so separate test runs and a user's own running copy never meet.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace tarvenik {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The folder of the lock and the socket: the runtime folder of the user.
    static QString defaultFolder();

    explicit SingleInstance(QString folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening; false when another start holds it (or the folder is
    // unusable, which `error()` then tells).
    bool claim();
    // From a start that could not claim: asks the running one to come forward. Waits up to
    // `timeoutMs` for it to answer (it may still be starting). False when none answered.
    bool activateRunning(int timeoutMs = 5000);
    const QString& error() const { return error_; }

    QString lockPath() const;
    QString socketPath() const;

signals:
    // Another start asked this one to come forward.
    void activationRequested();

private:
    void acceptConnections();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QString error_;
};

} // namespace tarvenik
