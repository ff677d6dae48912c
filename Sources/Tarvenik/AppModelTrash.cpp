// The move to the Trash and its undo.
//
// Nothing here may lose a user's file. Each item is checked again at the moment it moves
// (protection with the setting read afresh, still inside the open tree, and in the Trash layer
// still at its path as the same kind, reached without following links through the very folder
// that was scanned, as recorded with the tree), moved by a rename, never copied, and put back
// without replacing anything. The disk work runs first, one item at a time, without the tree's
// lock; then the tree edits of the items that really moved are made in one locked step, so
// background readers stop only once, at their next poll. What failed is listed in one message
// and stays in the tree. The batch's history record is written once all have moved; a journal
// names each item before it moves, so the start after a crash records what reached the Trash.

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/TrashReason.h"

#include "TarvenikCore/Platform/Unicode.h"
#include "TarvenikCore/ScanMounts.h"
#include "TarvenikCore/TrashJournal.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

namespace tarvenik {
namespace {

constexpr std::size_t sampleNameCount = 3;

// What the Trash is asked to find at a node's path.
TrashItemKind trashKind(FileNode::Kind kind) {
    switch (kind) {
    case FileNode::Kind::directory:
        return TrashItemKind::folder;
    case FileNode::Kind::file:
        return TrashItemKind::file;
    case FileNode::Kind::symlink:
        return TrashItemKind::symlink;
    case FileNode::Kind::other:
    case FileNode::Kind::hidden:
        break;
    }
    return TrashItemKind::other;
}

// Folders known by their entries whose entries this batch has changed on the disk already,
// with the identity that now stands for them (the tree follows after the batch).
using EntriesMoved = std::unordered_map<const FileNode*, std::uint32_t>;

// What the scan saw on the way from the root to `node`: the root, each folder between them and
// the item.
TrashRequest::Scanned scannedWay(const FileNode* node, const EntriesMoved& moved) {
    auto idOf = [&](const FileNode* folder) {
        auto found = moved.find(folder);
        return found != moved.end() ? found->second : folder->folderId();
    };
    TrashRequest::Scanned scanned;
    const FileNode* folder = node->parent();
    for (; folder && folder->parent(); folder = folder->parent())
        scanned.folders.push_back(idOf(folder));
    std::reverse(scanned.folders.begin(), scanned.folders.end());
    if (folder)
        scanned.place = idOf(folder);
    if (node->isDirectory())
        scanned.folder = idOf(node);
    else
        scanned.length = node->lengthStamp();
    return scanned;
}

// Notes that `node` left its folder on the disk.
void noteMoved(EntriesMoved& moved, const FileNode* node) {
    const FileNode* parent = node->parent();
    auto found = moved.find(parent);
    const std::uint32_t id = found != moved.end() ? found->second : parent->folderId();
    if (isEntriesFolderId(id))
        moved[parent] =
            entriesFolderIdWith(id, entryHash(node->name(), static_cast<unsigned>(node->kind())), -1);
}

double historyDate(const QDateTime& date) {
    return CleanupRecord::dateFromUnixSeconds(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0);
}

} // namespace

// ---- Move to the Trash ----------------------------------------------------------------------

void AppModel::trashCollected() {
    QStringList failures;
    std::vector<TrashBatch::Item> items;
    const std::vector<FileNode*> entries = collector_;
    // The Trash opens every folder on the way without following links: a scan root behind a
    // link (/home -> var/home) is moved from under the real path recorded with the scan, and
    // only while the way still passes through the folder that stood there. Nothing is resolved
    // now: a link made since the scan, above the root or anywhere on the way, refuses the item.
    const std::string givenRoot = root_ ? root_->path() : std::string();
    const std::string realRoot = rootPlace_ ? rootPlace_->path : givenRoot;
    // Protection goes by the mounts as they are now: a bind mount made since the scan may have
    // put a system folder where the item was.
    const TrashLimits placesNow = trashLimitsNow();
    const std::vector<HomeSpelling> homeNow = homeSpellings(homePlacesBy(placesNow));
    const std::vector<std::string> keep = programFolders();
    const bool allowed = services_.settings->boolValue(SettingsKey::allowSystemFolderDeletion);
    // The batch's record is written once every item has moved; until then a journal names each
    // item before the Trash is touched for it, so a crash leaves nothing the next start cannot
    // settle. Only the lock holder keeps records: without the lock there is no journal either.
    const Uuid batchId = Uuid::random();
    const std::string folder = services_.folders.programFolder();
    TrashJournal journal;
    const bool journaled = !entries.empty() && holdsRecordsLock();
    std::error_code journalError;
    if (journaled)
        journalError = journal.begin(folder, batchId, historyDate(services_.clock->now()));

    // The disk work, one item at a time. Only this thread edits the tree, so it stays as it
    // is until the locked step below; readers go on meanwhile.
    EntriesMoved entriesMoved;
    for (FileNode* node : entries) {
        if (!allowed && protection(node->path(), placesNow, homeNow)) {
            failures << failureLine(node->name(), tr("System folder — protected"));
            continue;
        }
        FileNode* parent = node->parent();
        if (!parent)
            continue;
        if (!root_ || node->topmostAncestor() != root_ || node->isSynthetic()) {
            failures << failureLine(node->name(), tr("It is no longer part of the scan shown."));
            continue;
        }
        std::string path = node->path();
        if (realRoot != givenRoot)
            path = scan_mounts::rebased(path, givenRoot, realRoot);
        // The Trash layer checks that the same kind of item still stands at the path, reached
        // through the recorded root and the very folders scanned below it.
        TrashRequest request{path, trashKind(node->kind()), rootPlace_, keep, scannedWay(node, entriesMoved)};
        if (journaled)
            request.beforeRecording = [&](const TrashedItem& planned) {
                // An item the journal cannot name does not move: a crash would lose its record.
                std::error_code error = journalError;
                if (!error)
                    error = journal.note({planned, node->size(), unicode::displayText(node->name())});
                errno = error.value();
                return !error;
            };
        TrashResult result = trash_->moveToTrash(request);
        if (!result.moved()) {
            failures << failureLine(node->name(), trashReason(result.failure, result.detail));
            continue;
        }
        noteMoved(entriesMoved, node);
        std::optional<TrashedItem> trashed;
        if (!result.item.trashedPath.empty())
            trashed = std::move(result.item);
        items.push_back(
            TrashBatch::Item{node, parent, std::move(path), node->isDirectory(), std::move(trashed)});
    }

    // The tree follows the disk in one locked step. The comparison records the ancestors'
    // sizes before each node leaves, so their change shows the loss afterwards.
    if (!items.empty())
        editTree([&] {
            for (const TrashBatch::Item& item : items) {
                if (comparison_)
                    comparison_->noteRemoval(item.node);
                item.node->removeFromParent();
            }
        });

    setCollector({});
    setHovered(nullptr);
    if (current_ && root_ && current_->topmostAncestor() != root_)
        setCurrent(root_); // the open folder went to the Trash with an item
    {
        AnimationScope animated(*this, ChangeAnimation::easeOut(0.3));
        rebuildLayout();
    }
    // The cards read the stored scan: again once the save is written.
    saveCache(true);
    refreshCleanup();
    // A comparison still on its way may have been made before the edit and could not note the
    // removals: compare the edited tree instead (an interrupted one is issued again anyway).
    if (!items.empty() && !comparison_)
        refreshComparison();
    refreshVolumes();

    if (!items.empty()) {
        std::int64_t bytes = 0;
        std::vector<std::string> sampleNames;
        for (const TrashBatch::Item& item : items) {
            bytes += item.node->size();
            if (sampleNames.size() < sampleNameCount)
                sampleNames.push_back(unicode::displayText(item.node->name()));
        }
        CleanupRecord record(batchId, historyDate(services_.clock->now()), bytes,
                             static_cast<std::int64_t>(items.size()), std::move(sampleNames));
        history_.add(record);
        notify(&AppModel::historyChanged);
        saveHistory();
        // Replaces any earlier batch, which can no longer be undone.
        assignAlways(lastTrash_,
                     std::optional<TrashBatch>(TrashBatch{std::move(record), std::move(items), tree_}),
                     &AppModel::lastTrashChanged);
        showTrashNoticeBriefly();
    }
    // The record is kept (or its failure told): the journal has done its work.
    journal.finish();

    if (!failures.isEmpty())
        setAlertMessage(failureMessage(tr("Some items could not be moved to the Trash."), failures));
}

void AppModel::settleInterruptedTrash() {
    // Another instance may be moving items under its journal right now: only the lock holder
    // settles it.
    if (!holdsRecordsLock())
        return;
    const std::string folder = services_.folders.programFolder();
    TrashJournal::Replay replay = TrashJournal::replay(folder, *trash_, history_);
    if (!replay.found)
        return;
    if (replay.record) {
        history_.add(std::move(*replay.record));
        notify(&AppModel::historyChanged);
        saveHistory();
    }
    TrashJournal::clear(folder);
}

void AppModel::showTrashNoticeBriefly() {
    {
        AnimationScope animated(*this, ChangeAnimation::standard());
        setShowTrashNotice(true);
    }
    // One timer for the notice: a second move within its time starts it again.
    if (!trashNoticeTask_ || !trashNoticeTask_->timer) {
        TaskHandle task;
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] { setShowTrashNotice(false); });
        task.timer = timer;
        trashNoticeTask_ = task;
    }
    trashNoticeTask_->timer->start(services_.timings.trashNotice);
}

// ---- Undo -----------------------------------------------------------------------------------

void AppModel::undoLastTrash() {
    if (!lastTrash_)
        return;
    TrashBatch batch = std::move(*lastTrash_);
    assignAlways(lastTrash_, std::optional<TrashBatch>(), &AppModel::lastTrashChanged);
    setShowTrashNotice(false); // the notice's timer runs out on its own

    QStringList failures;
    std::int64_t restored = 0;
    std::vector<const TrashBatch::Item*> back;
    std::vector<std::string> stayedNames; // the first few of what stays in the Trash
    for (const TrashBatch::Item& item : batch.items) {
        std::optional<QString> reason;
        if (!item.trashed) {
            reason = trashReason(TrashFailure::notInTrash, {});
        } else if (PutBackResult result = trash_->putBack(*item.trashed); !result.ok()) {
            reason = trashReason(result.failure, result.detail);
        }
        if (reason) {
            failures << failureLine(item.node->name(), *reason);
            if (stayedNames.size() < sampleNameCount)
                stayedNames.push_back(unicode::displayText(item.node->name()));
            continue;
        }
        restored += item.node->size();
        back.push_back(&item);
    }

    // Back on disk; in the tree only where the former parent still belongs to the tree shown
    // (after another scan was opened, the files return without a tree edit).
    std::vector<const TrashBatch::Item*> reinserted;
    if (root_ && tree_ && tree_ == batch.tree)
        for (const TrashBatch::Item* item : back)
            if (!item->node->parent() && item->parent->topmostAncestor() == root_)
                reinserted.push_back(item);
    if (!reinserted.empty())
        editTree([&] {
            for (const TrashBatch::Item* item : reinserted)
                item->node->reinsert(*tree_, item->parent);
        });

    // The batch's record gives way to one for what stayed in the Trash: the old date, and the
    // items, bytes and names of what did not come back (the names of items back in place would
    // be wrong there).
    history_.remove(batch.record.id);
    const std::int64_t remaining = batch.record.bytes - restored;
    if (remaining > 0)
        history_.add(CleanupRecord(Uuid::random(), batch.record.date, remaining, failures.size(),
                                   std::move(stayedNames)));
    notify(&AppModel::historyChanged);
    saveHistory();

    {
        AnimationScope animated(*this, ChangeAnimation::easeOut(0.3));
        rebuildLayout();
    }
    // The cards read the stored scan: again once the save is written.
    saveCache(true);
    refreshCleanup();
    // The comparison is left as it is; one still on its way is made again over this tree.
    if (!reinserted.empty() && !comparison_)
        refreshComparison();
    refreshVolumes();

    if (!failures.isEmpty())
        setAlertMessage(failureMessage(tr("Some items could not be put back."), failures));
}

} // namespace tarvenik
