// The Delete List, the move to the Trash and its undo.
//
// Nothing here may lose a user's file. Each item is checked again at the moment it moves
// (protection with the setting read afresh, still inside the open tree, and in the Trash layer
// still at its path as the same kind, reached without following links through the very folder
// that was scanned, as recorded with the tree), moved by a rename, never copied, and put back
// without replacing anything. The disk work runs first, one item at a time, without the tree's
// lock; then the tree edits of the items that really moved are made in one locked step, so
// background readers stop only once, at their next poll. What failed is listed in one message
// and stays in the tree.

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"
#include "TarvenikCore/ScanMounts.h"
#include "TarvenikCore/SystemFolders.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tarvenik {
namespace {

constexpr std::size_t sampleNameCount = 3;

QString displayName(std::string_view rawName) {
    return QString::fromStdString(unicode::displayText(rawName));
}

// The Trash layer's reason in the user's language. A switch, so every reason has its text in
// the catalogue; the system's own text stands in for "%@".
QString trashReason(TrashFailure failure, const std::string& detail) {
    const auto text = [](const char* key) {
        return QCoreApplication::translate("tarvenik::TrashFailure", key);
    };
    QString reason;
    switch (failure) {
    case TrashFailure::none:
        return {};
    case TrashFailure::invalidPath:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Its path can’t be used for the Trash."));
        break;
    case TrashFailure::itemMissing:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The item no longer exists."));
        break;
    case TrashFailure::kindChanged:
        reason = text(
            QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "A different kind of item now stands in its place."));
        break;
    case TrashFailure::parentChanged:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure",
                                        "A folder on its path has been replaced by a link or a file."));
        break;
    case TrashFailure::changedSinceScan:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It has changed since the scan."));
        break;
    case TrashFailure::permissionDenied:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "You don’t have permission to move it."));
        break;
    case TrashFailure::readOnly:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Its disk is read-only."));
        break;
    case TrashFailure::busy:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is in use by the system."));
        break;
    case TrashFailure::mountPoint:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Another disk is mounted there."));
        break;
    case TrashFailure::subvolume:
        reason = text(QT_TRANSLATE_NOOP(
            "tarvenik::TrashFailure", "It is a separate part of its disk (a subvolume), so it can’t go as a "
                                      "whole. You can add the items inside it."));
        break;
    case TrashFailure::mountInside:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure",
                                        "Another disk is mounted inside it, so it can’t go "
                                        "as a whole. You can add the items inside it."));
        break;
    case TrashFailure::inTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is already in the Trash."));
        break;
    case TrashFailure::noSpace:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "There isn’t enough space on its disk."));
        break;
    case TrashFailure::containsTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It contains its own Trash."));
        break;
    case TrashFailure::programData:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Tarvenik keeps its records here."));
        break;
    case TrashFailure::noTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "Its disk has no Trash that can be used."));
        break;
    case TrashFailure::crossDevice:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is on another disk than its Trash."));
        break;
    case TrashFailure::swapped:
        reason = text(QT_TRANSLATE_NOOP(
            "tarvenik::TrashFailure",
            "Another item took its place while it was moved; that item is now in the Trash."));
        break;
    case TrashFailure::notInTrash:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "It is no longer in the Trash."));
        break;
    case TrashFailure::originalFolderMissing:
        reason =
            text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The folder it came from no longer exists."));
        break;
    case TrashFailure::occupied:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure",
                                        "An item with that name already exists at the original place."));
        break;
    case TrashFailure::noReplaceUnsupported:
        reason = text(QT_TRANSLATE_NOOP(
            "tarvenik::TrashFailure", "Its disk can’t move it without the risk of replacing another item."));
        break;
    case TrashFailure::originalOnOtherDisk:
        reason = text(
            QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The place it came from is now on another disk."));
        break;
    case TrashFailure::unexpected:
        reason = text(QT_TRANSLATE_NOOP("tarvenik::TrashFailure", "The system reported an error: %@"));
        break;
    }
    if (failure == TrashFailure::unexpected)
        reason.replace(QLatin1String("%@"), QString::fromStdString(unicode::displayText(detail)));
    return reason;
}

QString failureLine(std::string_view rawName, const QString& reason) {
    return QStringLiteral("• ") + displayName(rawName) + QStringLiteral(": ") + reason;
}

QString failureMessage(const QString& headline, const QStringList& lines) {
    return headline + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

// The block reason of a protection kind (the platform's wording of the system folders).
QString protectionText(SystemFolders::Protection protection) {
    switch (protection) {
    case SystemFolders::Protection::systemArea:
        return linuxWording(QCoreApplication::translate(
            "tarvenik::AppModel", "Part of macOS. Deleting it can stop your Mac from working."));
    case SystemFolders::Protection::containsSystemArea:
        return linuxWording(QCoreApplication::translate(
            "tarvenik::AppModel",
            "Contains folders macOS needs, so it can’t go as a whole. You can add the items inside it."));
    case SystemFolders::Protection::structural:
        return linuxWording(QCoreApplication::translate(
            "tarvenik::AppModel", "A standard folder macOS expects to exist. The folder "
                                  "stays, but you can add the items inside it."));
    }
    return {};
}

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

// `path` with every link resolved, "" when it cannot be.
std::string resolvedPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(
        path.empty() ? nullptr : ::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// What the scan saw on the way from the root to `node`: each folder between them and the item.
TrashRequest::Scanned scannedWay(const FileNode* node) {
    TrashRequest::Scanned scanned;
    for (const FileNode* folder = node->parent(); folder && folder->parent(); folder = folder->parent())
        scanned.folders.push_back(folder->folderId());
    std::reverse(scanned.folders.begin(), scanned.folders.end());
    if (node->isDirectory())
        scanned.folder = node->folderId();
    else
        scanned.bytes = node->size();
    return scanned;
}

double historyDate(const QDateTime& date) {
    return CleanupRecord::dateFromUnixSeconds(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0);
}

} // namespace

// ---- What may go on the list ----------------------------------------------------------------

bool AppModel::isCollected(const FileNode* node) const {
    if (!node)
        return false;
    return std::any_of(collector_.begin(), collector_.end(),
                       [node](const FileNode* entry) { return entry == node || entry->isAncestorOf(node); });
}

std::optional<SystemFolders::Protection> AppModel::protection(const std::string& path,
                                                              const TrashLimits& places) const {
    return protection(path, places, homeSpellings_);
}

std::optional<SystemFolders::Protection> AppModel::protection(const std::string& path,
                                                              const TrashLimits& places,
                                                              std::span<const HomeSpelling> home) const {
    if (auto shown = SystemFolders::protectionForSpellings(path, home))
        return shown;
    const std::string real = places.realPath(path);
    if (real == path)
        return std::nullopt;
    return SystemFolders::protectionForSpellings(real, home);
}

UserPlaces AppModel::homePlacesBy(const TrashLimits& places) const {
    const AppFolders& folders = services_.folders;
    UserPlaces home(folders.home);
    home.standardFolders = folders.userFolders;
    home.downloads = folders.downloads;
    // A home of no components names no home; one that does not resolve (gone, unreadable) is
    // known as given.
    const std::vector<std::string_view> homePieces = userHomePieces(folders.home);
    if (homePieces.empty())
        return home;
    const std::string resolved = resolvedPath(folders.home);
    home.realHome = places.realPath(resolved.empty() ? folders.home : resolved);
    // Each folder of the home at its own real place: a link to another disk leads it there, and a
    // user-dirs entry may name a place outside the home ("$HOME/store/../x" with store a link
    // steps up from the link's real place). Where it does not resolve it is known as named; one
    // at or above the home is ignored (homeSpellings).
    const auto realPlace = [&](const std::string& folder) -> std::string {
        const auto pieces = pathPieces(folder);
        const bool inHome = liesInUserHome(pieces, homePieces);
        const std::string real = resolvedPath(folder);
        if (real.empty())
            return inHome ? std::string() : folder;
        std::string place = places.realPath(real);
        return inHome && (place == folder || place == rebasedPath(folder, folders.home, home.realHome))
                   ? std::string()
                   : place;
    };
    std::vector<std::string> folderPaths = folders.userFolders;
    for (const char* name :
         {"Applications", "Desktop", "Documents", "Downloads", "Movies", "Music", "Pictures", "Public"})
        folderPaths.push_back(folders.home + "/" + name);
    for (const std::string& folder : folderPaths)
        if (std::string place = realPlace(folder);
            !place.empty() &&
            std::find(home.realFolders.begin(), home.realFolders.end(), place) == home.realFolders.end())
            home.realFolders.push_back(std::move(place));
    home.realDownloads = realPlace(folders.downloads);
    return home;
}

std::vector<std::string> AppModel::programFolders() const {
    const std::string given = services_.folders.programFolder();
    std::vector<std::string> out{given};
    if (std::string real = resolvedPath(given); !real.empty() && real != given)
        out.push_back(std::move(real));
    return out;
}

UserPlaces AppModel::userPlaces() const {
    UserPlaces places = homePlaces_;
    places.trashFolders = trash_->trashFolders();
    places.mountPoints = systemMountPoints();
    return places;
}

bool AppModel::isProtected(const FileNode* node) const {
    // The setting is read afresh on every check: the settings window may switch it any time.
    if (!node || services_.settings->boolValue(SettingsKey::allowSystemFolderDeletion))
        return false;
    return protection(node->path(), trashLimits_).has_value();
}

std::optional<QString> AppModel::collectBlockReason(const FileNode* node) const {
    if (!node)
        return std::nullopt;
    if (node->isSynthetic())
        return tr("This is space the disk reports as used but the scan can’t see, so there is nothing to "
                  "delete here.");
    if (root_ && node == root_)
        return tr("This is the scanned folder itself. Add the items inside it instead.");
    for (const FileNode* entry : collector_)
        if (entry->isAncestorOf(node))
            return tr("Already on the way out: “%1”, which contains it, is in the Delete List.")
                .arg(displayName(entry->name()));
    // What the Trash refuses whatever the setting says.
    const std::string path = node->path();
    if (TrashFailure refusal = trashLimits_.refusal(path); refusal != TrashFailure::none)
        return trashReason(refusal, {});
    if (services_.settings->boolValue(SettingsKey::allowSystemFolderDeletion))
        return std::nullopt;
    if (std::optional<SystemFolders::Protection> reason = protection(path, trashLimits_))
        return protectionText(*reason) + QLatin1Char('\n') +
               tr("To change this: Settings › General › Allow deleting system folders.");
    return std::nullopt;
}

bool AppModel::collectorHasSystemFolders() const {
    // Whatever the setting says: the confirmation warns about what is listed, judged as the move
    // judges it (the root where it was recorded, the mounts as they are now). Where a link made
    // since the scan now leads the path elsewhere, the move refuses the item; the warning also
    // judges that other place, so a system folder put on the way is not passed over in silence.
    const TrashLimits places = trashLimitsNow();
    const std::vector<HomeSpelling> home = homeSpellings(homePlacesBy(places));
    const std::string givenRoot = root_ ? root_->path() : std::string();
    const std::string realRoot = rootPlace_ ? rootPlace_->path : givenRoot;
    return std::any_of(collector_.begin(), collector_.end(), [&](const FileNode* entry) {
        const std::string path = entry->path();
        if (protection(path, places, home))
            return true;
        if (!root_ || entry->topmostAncestor() != root_)
            return false;
        const std::string recorded =
            realRoot != givenRoot ? scan_mounts::rebased(path, givenRoot, realRoot) : path;
        const std::string now = scan_mounts::realScanPath(recorded);
        return now != recorded && protection(now, places, home);
    });
}

// ---- Changing the list ----------------------------------------------------------------------

void AppModel::addToCollector(FileNode* node, bool explain) {
    // Silent refusals: the hidden space, the scanned folder, what is listed already, and a node
    // that is not part of the tree shown (a stale search result after a move to the Trash).
    if (!node || node->isSynthetic() || !root_ || node == root_ || node->topmostAncestor() != root_ ||
        isCollected(node))
        return;
    if (TrashFailure refusal = trashLimits_.refusal(node->path()); refusal != TrashFailure::none) {
        if (explain)
            setAlertMessage(tr("“%1” can’t go to the Trash.").arg(displayName(node->name())) +
                            QStringLiteral("\n\n") + trashReason(refusal, {}));
        return;
    }
    if (isProtected(node)) {
        if (explain)
            setAlertMessage(tr("“%1” is a system folder, so Tarvenik won’t delete it. You can change this in "
                               "Settings › General › Allow deleting system folders.")
                                .arg(displayName(node->name())));
        return;
    }
    // A folder replaces its listed descendants; the list keeps the order of adding.
    std::vector<FileNode*> list = collector_;
    std::erase_if(list, [node](const FileNode* entry) { return node->isAncestorOf(entry); });
    list.push_back(node);
    {
        AnimationScope animated(*this, ChangeAnimation::spring(0.3, 1.0));
        setCollector(std::move(list));
    }
    ++collectorAdds_;
    notify(&AppModel::collectorAddsChanged);
}

void AppModel::addToCollector(const std::vector<FileNode*>& nodes) {
    for (FileNode* node : nodes)
        addToCollector(node, false);
}

void AppModel::addCleanupPicks(const std::vector<FileNode*>& nodes) {
    QStringList refused;
    for (FileNode* node : nodes) {
        if (!node || !root_ || node->topmostAncestor() != root_ || isCollected(node))
            continue;
        if (trashLimits_.refusal(node->path()) != TrashFailure::none || isProtected(node)) {
            if (std::optional<QString> reason = collectBlockReason(node))
                refused << failureLine(node->name(), *reason);
            continue;
        }
        addToCollector(node, false);
    }
    if (!refused.isEmpty())
        setAlertMessage(refused.join(QLatin1Char('\n')));
}

void AppModel::removeFromCollector(FileNode* node) {
    std::vector<FileNode*> list = collector_;
    std::erase(list, node);
    AnimationScope animated(*this, ChangeAnimation::spring(0.3, 1.0));
    setCollector(std::move(list));
}

void AppModel::clearCollector() {
    AnimationScope animated(*this, ChangeAnimation::standard());
    setCollector({});
}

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

    // The disk work, one item at a time. Only this thread edits the tree, so it stays as it
    // is until the locked step below; readers go on meanwhile.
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
        TrashResult result = trash_->moveToTrash(
            TrashRequest{path, trashKind(node->kind()), rootPlace_, keep, scannedWay(node)});
        if (!result.moved()) {
            failures << failureLine(node->name(), trashReason(result.failure, result.detail));
            continue;
        }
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
        CleanupRecord record(Uuid::random(), historyDate(services_.clock->now()), bytes,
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

    if (!failures.isEmpty())
        setAlertMessage(failureMessage(tr("Some items could not be moved to the Trash."), failures));
}

void AppModel::refreshTrashLimits() {
    trashLimits_ = trashLimitsNow();
    homePlaces_ = homePlacesBy(trashLimits_);
    homeSpellings_ = homeSpellings(homePlaces_);
}

TrashLimits AppModel::trashLimitsNow() const {
    if (!root_ || !rootTarget_)
        return {};
    TrashLimits limits = trash_->limits(rootTarget_->path, rootPlace_ ? rootPlace_->path : std::string());
    limits.setProgramFolders(programFolders());
    return limits;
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
