#include "Tarvenik/Views/Explorer/ResultsAnnouncer.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Kit/Access/LiveStatus.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace tarvenik {

namespace {

QString nameOf(const FileNode& node) {
    return QString::fromStdString(unicode::displayText(node.name()));
}

std::int64_t totalSize(const std::vector<FileNode*>& list) {
    std::int64_t total = 0;
    for (const FileNode* node : list)
        total += node->size();
    return total;
}

template <typename A, typename B> std::vector<const FileNode*> missingFrom(const A& from, const B& in) {
    std::vector<const FileNode*> missing;
    for (const FileNode* node : from)
        if (std::find(in.begin(), in.end(), node) == in.end())
            missing.push_back(node);
    return missing;
}

} // namespace

ResultsAnnouncer::ResultsAnnouncer(AppModel& model, QWidget* screen)
    : QObject(screen), model_(model), screen_(screen), status_(new LiveStatus(screen)),
      countPause_(new QTimer(this)) {
    // Read by screen readers only: no room on the screen, no clicks.
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    status_->resize(0, 0);

    rememberList();
    rememberExpansion();
    treeShown_ = model_.isTreeShown();
    if (const auto& batch = model_.lastTrash()) {
        batch_ = batch->record.id;
        batchItems_ = batch->record.itemCount;
        batchBytes_ = batch->record.bytes;
        batchTold_ = true; // a notice already shown was told when it came
    }

    auto folder = [this] {
        folderChanged_ = true;
        schedule();
    };
    for (auto signal : {&AppModel::currentChanged, &AppModel::selectedChanged, &AppModel::searchQueryChanged,
                        &AppModel::sidebarModeChanged})
        connect(&model_, signal, this, folder);
    connect(qApp, &QApplication::focusChanged, this, [this, folder](QWidget*, QWidget* now) {
        if (now && screen_ &&
            (now == screen_ || (qobject_cast<RowListView*>(now) && screen_->isAncestorOf(now))))
            folder();
        else
            folderSaid_.reset(); // coming back is news again
    });
    connect(&model_, &AppModel::selectedChanged, this, [this] {
        if (model_.selected())
            folderSaid_.reset();
    });
    connect(&model_, &AppModel::collectorChanged, this, [this] {
        listChanged_ = true;
        schedule();
    });
    connect(&model_, &AppModel::treeExpandedChanged, this, [this] {
        expansionChanged_ = true;
        schedule();
    });
    connect(&model_, &AppModel::rootChanged, this, [this] {
        treeChanged_ = true;
        schedule();
    });
    connect(&model_, &AppModel::quickLookURLChanged, this, [this] {
        previewChanged_ = true;
        schedule();
    });
    // A count is said once the typing pauses: letters that come slower than the search finishes
    // would each tell one, and a reader that reads the status late hears the last count as often.
    countPause_->setSingleShot(true);
    countPause_->setInterval(model_.services().timings.searchCountPause);
    connect(countPause_, &QTimer::timeout, this, [this] {
        searchFinished_ = true;
        schedule();
    });
    connect(&model_, &AppModel::isSearchingChanged, this, [this] {
        if (!model_.isSearching() && model_.searchQuery().isActive())
            countPause_->start();
    });
    connect(&model_, &AppModel::searchQueryChanged, this, [this] {
        countPause_->stop(); // typing on: the next search tells its own count
        if (!model_.searchQuery().isActive())
            countSaid_.reset(); // the next search is news again, even with the same count
    });
    connect(&model_, &AppModel::lastTrashChanged, this, &ResultsAnnouncer::trashChanged);
    connect(&model_, &AppModel::showTrashNoticeChanged, this, &ResultsAnnouncer::trashChanged);
    connect(&model_, &AppModel::alertMessageChanged, this, [this] {
        // A put-back that failed for some items says so in the alert.
        if (putBack_ && model_.alertMessage())
            putBackFailed_ = true;
    });
}

QString ResultsAnnouncer::folderText(const FileNode& folder) {
    return tr("%1, %Ln item(s)", nullptr, static_cast<int>(folder.childCount())).arg(nameOf(folder));
}

QString ResultsAnnouncer::addedText(const FileNode& node, const std::vector<FileNode*>& list) {
    return tr("Added %1 to the Delete List, %Ln item(s), %2", nullptr, static_cast<int>(list.size()))
        .arg(nameOf(node), ByteCount::format(totalSize(list)));
}

QString ResultsAnnouncer::removedText(const FileNode& node, const std::vector<FileNode*>& list) {
    if (list.empty())
        return tr("Removed %1 from the Delete List, now empty").arg(nameOf(node));
    return tr("Removed %1 from the Delete List, %Ln item(s), %2", nullptr, static_cast<int>(list.size()))
        .arg(nameOf(node), ByteCount::format(totalSize(list)));
}

QString ResultsAnnouncer::expandedText(const FileNode& folder) {
    return tr("expanded, %Ln item(s)", nullptr, static_cast<int>(folder.childCount()));
}

QString ResultsAnnouncer::collapsedText() {
    return tr("collapsed");
}

QString ResultsAnnouncer::putBackText(std::int64_t items, std::int64_t bytes) {
    return tr("Put back %Ln item(s) (%1) from the Trash.", nullptr, static_cast<int>(items))
        .arg(ByteCount::format(bytes));
}

void ResultsAnnouncer::trashChanged() {
    const std::optional<TrashBatch>& batch = model_.lastTrash();
    if (!batch) {
        // Only an undo lets go of the batch.
        if (batch_) {
            putBack_ = true;
            putBackFailed_ = false;
            batch_.reset();
            schedule();
        }
        return;
    }
    if (batch_ != batch->record.id) {
        batch_ = batch->record.id;
        batchItems_ = batch->record.itemCount;
        batchBytes_ = batch->record.bytes;
        batchTold_ = false;
    }
    if (batchTold_ || !model_.showTrashNotice())
        return;
    batchTold_ = true;
    trashMessage_ = TrashNotice::message(*batch);
    schedule();
}

void ResultsAnnouncer::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    // Once the action has made all its changes.
    QTimer::singleShot(0, this, &ResultsAnnouncer::speak);
}

void ResultsAnnouncer::speak() {
    scheduled_ = false;
    QStringList said;
    if (trashMessage_)
        said << *trashMessage_; // the list emptied by the move says nothing of its own
    else if (putBack_ && !putBackFailed_)
        said << putBackText(batchItems_, batchBytes_);
    else if (std::optional<QString> change = listChange())
        said << *change;
    if (std::optional<QString> change = expansionChange())
        said << *change;
    if (std::optional<QString> change = previewChange())
        said << *change;
    if (std::optional<QString> count = searchCount())
        said << *count;
    if (std::optional<QString> folder = folderToSay()) {
        // Said once, though the keyboard's move to the new rows may come a turn after the change.
        const FolderSaid now{model_.current(), screen_->window()->focusWidget()};
        if (folderSaid_ != now || !said.isEmpty())
            said << *folder;
        folderSaid_ = now;
    }

    trashMessage_.reset();
    putBack_ = putBackFailed_ = false;
    if (listChanged_ || treeChanged_)
        rememberList();
    if (expansionChanged_ || treeChanged_)
        rememberExpansion();
    treeShown_ = model_.isTreeShown();
    folderChanged_ = listChanged_ = expansionChanged_ = treeChanged_ = previewChanged_ = searchFinished_ =
        false;
    if (!said.isEmpty())
        status_->say(said.join(QLatin1Char('\n')));
}

std::optional<QString> ResultsAnnouncer::folderToSay() const {
    if (!folderChanged_ || !screen_ || !model_.current() || model_.searchQuery().isActive())
        return std::nullopt;
    QWidget* focus = screen_->window()->focusWidget();
    if (!focus || !focus->isVisible())
        return std::nullopt;
    if (focus != screen_) {
        auto* rows = qobject_cast<RowListView*>(focus);
        if (!rows || !screen_->isAncestorOf(rows) || rows->rowOf(model_.selected()) >= 0)
            return std::nullopt;
    }
    return folderText(*model_.current());
}

std::optional<QString> ResultsAnnouncer::listChange() {
    if (!listChanged_ || treeChanged_ || tree_ != model_.tree())
        return std::nullopt;
    const std::vector<FileNode*>& now = model_.collector();
    const std::vector<const FileNode*> added = missingFrom(now, listed_);
    const std::vector<const FileNode*> removed = missingFrom(listed_, now);
    // One item in (taking the place of listed items inside it), or one out.
    if (added.size() == 1)
        return addedText(*added.front(), now);
    if (added.empty() && removed.size() == 1)
        return removedText(*removed.front(), now);
    // Several at once: the cleanup sheet's picks, Clear.
    if (added.size() > 1)
        return tr("Added %Ln item(s) to the Delete List", nullptr, static_cast<int>(added.size()));
    if (added.empty() && removed.size() > 1 && now.empty())
        return tr("Cleared the Delete List");
    return std::nullopt;
}

std::optional<QString> ResultsAnnouncer::searchCount() {
    if (!searchFinished_ || model_.isSearching() || !model_.searchQuery().isActive())
        return std::nullopt;
    // Said when a search ends with another count than the one said last in this folder, as the
    // list's header changes: typing on, or an edit of the tree searched again, may find as many.
    const auto count = static_cast<int>(std::min<std::size_t>(model_.searchResults().size(), INT_MAX));
    const CountSaid now{model_.current(), SearchResultsList::countText(count)};
    if (countSaid_ == now)
        return std::nullopt;
    countSaid_ = now;
    return now.text;
}

std::optional<QString> ResultsAnnouncer::previewChange() {
    if (!previewChanged_)
        return std::nullopt;
    const PreviewWindow* preview = screen_ ? screen_->findChild<PreviewWindow*>() : nullptr;
    // The preview takes no keyboard, so nothing else says that it came or went.
    const bool open = model_.quickLookURL() && preview && preview->isVisible();
    if (open == previewOpen_)
        return std::nullopt;
    previewOpen_ = open;
    return open ? tr("Preview: %1").arg(preview->nameText()) : tr("Preview closed");
}

std::optional<QString> ResultsAnnouncer::expansionChange() {
    if (!expansionChanged_ || treeChanged_ || !treeShown_ || !model_.isTreeShown() || tree_ != model_.tree())
        return std::nullopt;
    const Outline::ExpandedSet& now = model_.treeExpanded();
    std::vector<const FileNode*> changed = missingFrom(now, expanded_);
    for (const FileNode* node : missingFrom(expanded_, now))
        changed.push_back(node);
    // The row with the keyboard, else the one row that opened or closed (a click on its
    // disclosure); folders a reveal opens on the way are not read out.
    const FileNode* cursor = model_.keyCursor(model_.outlineRows());
    const FileNode* told = nullptr;
    if (cursor && std::find(changed.begin(), changed.end(), cursor) != changed.end())
        told = cursor;
    else if (changed.size() == 1)
        told = changed.front();
    if (!told)
        return std::nullopt;
    return now.count(told) ? expandedText(*told) : collapsedText();
}

void ResultsAnnouncer::rememberList() {
    tree_ = model_.tree();
    listed_.assign(model_.collector().begin(), model_.collector().end());
}

void ResultsAnnouncer::rememberExpansion() {
    expanded_ = model_.treeExpanded();
}

} // namespace tarvenik
