#pragma once

// The program's own small updater. It runs only when an update feed was configured at build
// time (TARVENIK_UPDATE_FEED, empty by default); otherwise "Check for Updates…" does nothing.

#include <QObject>
#include <QUrl>

namespace tarvenik {

class Workspace;

// Interface of the updater: created stopped, started once, asked to check.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the updater when it can run; returns whether it runs afterwards.
    virtual bool start() = 0;
    virtual bool isRunning() const = 0;
    // Nothing while stopped.
    virtual void checkForUpdates() = 0;
};

// The feed this build was configured with; empty when none.
QUrl configuredUpdateFeed();

// Runs when its feed is an https URL; a check opens the feed's page (release notes and
// downloads) in the browser.
class FeedUpdater final : public Updater {
    Q_OBJECT
public:
    FeedUpdater(QUrl feed, Workspace* workspace, QObject* parent = nullptr);
    bool start() override;
    bool isRunning() const override { return running_; }
    void checkForUpdates() override;

private:
    QUrl feed_;
    Workspace* workspace_;
    bool running_ = false;
};

} // namespace tarvenik
