/*
 * Holds the feed address compiled into the program and, once start() has accepted it, hands it to
 * the workspace on each check.
 */
#include "Tarvenik/Platform/Updater.h"

#include "Tarvenik/Platform/Workspace.h"

#ifndef TARVENIK_UPDATE_FEED
#define TARVENIK_UPDATE_FEED ""
#endif

namespace tarvenik {

QUrl configuredUpdateFeed() {
    static constexpr const char feed[] = TARVENIK_UPDATE_FEED;
    return QUrl(QString::fromUtf8(feed), QUrl::StrictMode);
}

FeedUpdater::FeedUpdater(QUrl feed, Workspace* workspace, QObject* parent)
    : Updater(parent), feed_(std::move(feed)), workspace_(workspace) {}

bool FeedUpdater::start() {
    // The workspace is tested here, so checkForUpdates() can go by running_ alone. A refused start
    // is tested again on the next call.
    if (!running_)
        running_ = workspace_ && feed_.isValid() && feed_.scheme() == QLatin1String("https") &&
                   !feed_.host().isEmpty();
    return running_;
}

void FeedUpdater::checkForUpdates() {
    if (running_)
        workspace_->openUrl(feed_);
}

} // namespace tarvenik
