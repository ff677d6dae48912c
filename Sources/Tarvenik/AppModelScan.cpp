// The scan lifecycle: opening a stored result or walking afresh, progress, finishing, failing
// and cancelling, and the results derived from the tree (ring layout, suggestions,
// comparison), the cache save and the rule edits.
//
// Background work captures values and the tree handle, never the model; its result comes back
// through postToModel() and is applied only while it is still current: a walk's by scanner
// identity, suggestions and comparison by generation and root, a cache load always.

#include "Tarvenik/AppModel.h"

#include "TarvenikCore/Platform/Unicode.h"
#include "TarvenikCore/ScanMounts.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tarvenik {
namespace {

constexpr int ringDepth = 6;
constexpr double ringMinimumAngle = 0.006;
constexpr double fullTurn = 6.283185307179586;
constexpr std::int64_t hiddenSpaceFloor = 268'435'456; // 256 MiB

QDateTime dateFromSeconds(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), Qt::UTC);
}

double secondsFromDate(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

std::chrono::system_clock::time_point timePoint(const QDateTime& date) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(date.toMSecsSinceEpoch()));
}

// What is recorded beside a stored scan of the folder at `place`.
ScanPlace scanPlace(const std::optional<FolderPlace>& place) {
    ScanPlace recorded;
    if (place) {
        recorded.device = place->identity.device;
        recorded.inode = place->identity.inode;
        recorded.mark = place->mark;
    }
    recorded.bootId = ScanCache::bootId();
    return recorded;
}

} // namespace

FolderPlace AppModel::rootPlaceOf(const std::string& path) {
    return folderPlace(scan_mounts::realScanPath(path));
}

bool AppModel::storedScanBelongs(const std::string& path, bool previous, const FolderPlace& now) {
    const RecordedPlace record =
        previous ? ScanCache::recordedPreviousPlace(path) : ScanCache::recordedPlace(path);
    return ScanCache::belongs(record, scanPlace(now));
}

std::int64_t AppModel::expectedBytes(const VolumeInfo& volume) {
    const std::int64_t used = volume.total - volume.free;
    return used < 1 ? 0 : used;
}

std::optional<std::int64_t> AppModel::hiddenSpace(std::int64_t expected, std::int64_t rootSize) {
    const std::int64_t difference = expected - rootSize;
    const std::int64_t threshold = std::max(hiddenSpaceFloor, expected / 100);
    if (difference > threshold)
        return difference;
    return std::nullopt;
}

DeltaLabel AppModel::deltaLabel(const FileNode* node) const {
    DeltaLabel label;
    if (comparison_ && node) {
        label.delta = comparison_->delta(node);
        label.isNew = comparison_->isNew(node);
    }
    return label;
}

// ---- Opening -----------------------------------------------------------------------------

void AppModel::open(const VolumeInfo& volume) {
    ScanTarget target{volume.path, volume.name, expectedBytes(volume), true};
    if (volume.lastScan)
        openCached(target);
    else
        startScan(target);
}

void AppModel::open(const SavedFolder& folder) {
    if (!folder.exists)
        return;
    ScanTarget target{folder.path, folder.name,
                      folder.lastScan ? folder.lastScan->scannedBytes : std::optional<std::int64_t>(), false};
    if (folder.lastScan)
        openCached(target);
    else
        startScan(target);
}

void AppModel::rescan() {
    if (!scanTarget_)
        return;
    if (scanTarget_->isVolume) {
        auto volume = std::find_if(volumes_.begin(), volumes_.end(),
                                   [&](const VolumeInfo& v) { return v.path == scanTarget_->path; });
        if (volume != volumes_.end()) {
            startScan(ScanTarget{volume->path, volume->name, expectedBytes(*volume), true});
            return;
        }
    }
    startScan(ScanTarget(*scanTarget_));
}

// ---- The walk -----------------------------------------------------------------------------

void AppModel::startScan(const ScanTarget& target) {
    if (scanner_)
        scanner_->cancel();
    auto scanner = std::make_shared<DiskScanner>();
    scanner_ = scanner;
    setScanTarget(target);
    setProgress(ScanProgress{});
    setCollector({});
    setCleanup({}, nullptr);
    setComparison(nullptr);
    setSearchQuery(SearchQuery{});
    setHovered(nullptr);
    {
        AnimationScope animated(*this, ChangeAnimation::easeInOut(0.25));
        setPhase(Phase::scanning);
    }

    // root, current, selected, scanDate, lastScanErrorCount and segments keep the earlier tree.
    QPointer<AppModel> self(this);
    interactivePool_.start([self, scanner, path = target.path, name = target.name] {
        try {
            // The folder walked, by its real path and identity: the Trash later moves only what
            // is still reached through it. One that changed during the walk is not vouched for.
            FolderPlace place = rootPlaceOf(path);
            const PathSet exclusions = DiskScanner::defaultExclusions(path);
            std::shared_ptr<FileTree> tree =
                scanner->scan(path, name, exclusions, [self, scanner](const ScanProgress& report) {
                    // Each report is its own queued call, in the order issued; the final one
                    // arrives before the finish below, which reads its error count.
                    postToModel(self, [scanner, report](AppModel& model) {
                        if (model.scanner_ == scanner)
                            model.setProgress(report);
                    });
                });
            if (rootPlaceOf(path) != place)
                place.identity = {};
            postToModel(self, [tree, scanner, place = std::move(place)](AppModel& model) mutable {
                model.finishScan(tree, scanner, std::move(place));
            });
        } catch (const ScanError& error) {
            if (error.kind() == ScanError::Kind::cancelled)
                return;
            postToModel(self, [scanner, failed = error.path()](AppModel& model) {
                model.failScan(
                    tr("Couldn’t open “%1”.").arg(QString::fromStdString(unicode::displayText(failed))),
                    scanner);
            });
        } catch (const std::exception&) {
            // Nothing but ScanError is expected (an allocation failure, say): report the target.
            postToModel(self, [scanner, path](AppModel& model) {
                model.failScan(
                    tr("Couldn’t open “%1”.").arg(QString::fromStdString(unicode::displayText(path))),
                    scanner);
            });
        }
    });
}

void AppModel::finishScan(std::shared_ptr<FileTree> tree, const std::shared_ptr<DiskScanner>& scanner,
                          FolderPlace place) {
    if (!scanner_ || scanner_ != scanner)
        return;
    scanner_.reset();
    assign(lastScanErrorCount_, progress_.errorCount, &AppModel::lastScanErrorCountChanged);

    FileNode* root = tree->root();
    if (scanTarget_ && scanTarget_->isVolume && scanTarget_->expectedBytes) {
        // No reader has seen this tree yet: no lock needed for the edit.
        if (std::optional<std::int64_t> hidden = hiddenSpace(*scanTarget_->expectedBytes, root->size()))
            root->appendSyntheticChild(*tree, FileNode::hiddenSpaceName, *hidden);
    }
    // The old tree stays alive until this step ends, so nothing keyed by its nodes can meet a
    // node of the new tree at a reused address. The place goes with the tree (setRoot reads it).
    rootPlace_ = std::move(place);
    std::shared_ptr<FileTree> previous = setRoot(std::move(tree), root, scanTarget_);
    setCurrent(root);
    assign(scanDate_, services_.clock->now(), &AppModel::scanDateChanged);
    rebuildLayout();
    // The rotation waits in the path's line of saves: a save of the replaced tree issued before
    // it is written first and becomes the previous generation, which the comparison reads.
    if (scanTarget_ && holdsRecordsLock()) {
        using Serializer = ScanCache::SaveSerializer;
        auto ticket = std::make_shared<Serializer::Ticket>(
            Serializer::issue(scanTarget_->path, Serializer::Step::rotation));
        utilityPool_.start([ticket, path = scanTarget_->path] {
            ticket->waitForTurn();
            ScanCache::rotateToPrevious(path);
            ticket->finish();
        });
    }
    saveCache();
    refreshCleanup();
    refreshComparison();
    AnimationScope animated(*this, ChangeAnimation::easeInOut(0.35));
    setPhase(Phase::results);
}

void AppModel::failScan(const QString& message, const std::shared_ptr<DiskScanner>& scanner) {
    if (!scanner_ || scanner_ != scanner)
        return;
    scanner_.reset();
    setAlertMessage(message);
    setPhase(fallbackPhase());
}

void AppModel::cancelScan() {
    if (scanner_)
        scanner_->cancel();
    scanner_.reset();
    AnimationScope animated(*this, ChangeAnimation::standard());
    setPhase(fallbackPhase());
}

void AppModel::goHome() {
    setCoachStep(std::nullopt);
    if (scanner_)
        scanner_->cancel();
    scanner_.reset();
    refreshVolumes();
    checkFullDiskAccess();
    AnimationScope animated(*this, ChangeAnimation::standard());
    setPhase(Phase::home);
}

// ---- Stored results --------------------------------------------------------------------------

void AppModel::openCached(const ScanTarget& target) {
    if (isLoadingCache_)
        return;
    assign(isLoadingCache_, true, &AppModel::isLoadingCacheChanged);
    QPointer<AppModel> self(this);
    interactivePool_.start([self, target] {
        std::optional<ScanCache::Loaded> loaded;
        try {
            loaded = ScanCache::load(target.path);
        } catch (const std::exception&) {
            loaded.reset(); // unreadable or corrupt: scanned afresh
        }
        // A result is shown only over the folder it was made at (within one boot; see
        // ScanCache::belongs): the place it is opened over is the one there now.
        FolderPlace place = rootPlaceOf(target.path);
        const bool elsewhere = loaded && !storedScanBelongs(target.path, false, place);
        if (elsewhere)
            loaded.reset();
        postToModel(self, [loaded = std::move(loaded), target, place = std::move(place),
                           elsewhere](AppModel& model) mutable {
            model.finishCacheLoad(std::move(loaded), target, std::move(place), elsewhere);
        });
    });
}

void AppModel::finishCacheLoad(std::optional<ScanCache::Loaded> loaded, const ScanTarget& target,
                               FolderPlace place, bool elsewhere) {
    assign(isLoadingCache_, false, &AppModel::isLoadingCacheChanged);
    if (elsewhere) {
        // Not this folder's result: the cards read again, and ask for a new scan.
        refreshVolumes();
        return;
    }
    if (!loaded || !loaded->tree || !loaded->root()) {
        startScan(target);
        return;
    }
    if (scanner_)
        scanner_->cancel();
    scanner_.reset();
    setScanTarget(target);
    setCollector({});
    setSearchQuery(SearchQuery{});
    setHovered(nullptr);
    assign(lastScanErrorCount_, loaded->info.errorCount, &AppModel::lastScanErrorCountChanged);
    assign(scanDate_, dateFromSeconds(loaded->info.date), &AppModel::scanDateChanged);
    FileNode* root = loaded->root();
    rootPlace_ = std::move(place);
    std::shared_ptr<FileTree> previous = setRoot(std::move(loaded->tree), root, target);
    setCurrent(root);
    rebuildLayout();
    refreshCleanup();
    refreshComparison();
    AnimationScope animated(*this, ChangeAnimation::easeInOut(0.35));
    setPhase(Phase::results);
}

// ---- Derived results ------------------------------------------------------------------------

void AppModel::rebuildLayout() {
    if (!current_) {
        assignAlways(segments_, std::vector<SunburstSegment>{}, &AppModel::segmentsChanged);
        assign(hueByNode_, HueMap{}, &AppModel::hueByNodeChanged);
        ++layoutVersion_;
        notify(&AppModel::layoutVersionChanged);
        return;
    }
    std::vector<SunburstSegment> segments = SunburstLayout::segments(current_, ringDepth, ringMinimumAngle);
    HueMap hues;
    for (const SunburstSegment& segment : segments)
        if (segment.depth == 1 && segment.node)
            hues[segment.node] = (segment.startAngle + segment.endAngle) * 0.5 / fullTurn;
    assignAlways(segments_, std::move(segments), &AppModel::segmentsChanged);
    assign(hueByNode_, std::move(hues), &AppModel::hueByNodeChanged);
    ++layoutVersion_;
    notify(&AppModel::layoutVersionChanged);
    if (searchQuery_.isActive())
        scheduleSearch(false);
}

void AppModel::refreshCleanup() {
    const std::int64_t generation = ++cleanupGeneration_;
    if (!root_) {
        setCleanup({}, nullptr);
        return;
    }
    issueCleanup(generation);
}

void AppModel::issueCleanup(std::int64_t generation) {
    QPointer<AppModel> self(this);
    utilityPool_.start([self, generation, tree = tree_, root = root_, rules = cleanupRules_,
                        places = userPlaces(), now = timePoint(services_.clock->now()),
                        shuttingDown = shuttingDown_] {
        std::optional<CleanupAdvisor::Categories> result;
        {
            FileTree::ReadAccess access(*tree);
            result =
                CleanupAdvisor::suggestions(root, rules, CleanupAdvisor::defaultMinimumSize, places, now,
                                            [&] { return access.interrupted() || shuttingDown->load(); });
        }
        postToModel(self, [result = std::move(result), generation, root, tree](AppModel& model) mutable {
            model.applyCleanup(std::move(result), generation, root, std::move(tree));
        });
    });
}

void AppModel::applyCleanup(std::optional<CleanupAdvisor::Categories> result, std::int64_t generation,
                            const FileNode* root, std::shared_ptr<FileTree> tree) {
    if (generation != cleanupGeneration_ || root != root_)
        return;
    if (!result) {
        // An edit of the tree interrupted the pass: run it again over the edited tree.
        refreshCleanup();
        return;
    }
    setCleanup(std::move(*result), std::move(tree));
}

void AppModel::refreshComparison() {
    const std::int64_t generation = ++comparisonGeneration_;
    setComparison(nullptr);
    // The target of the shown tree, not scanTarget: after a cancelled walk of another target
    // the shown tree is compared with its own previous scan.
    if (!root_ || !rootTarget_)
        return;
    issueComparison(generation);
}

void AppModel::issueComparison(std::int64_t generation) {
    QPointer<AppModel> self(this);
    // Read after a rotation issued before (a new walk's): that is the generation it replaced.
    auto ticket = std::make_shared<ScanCache::SaveSerializer::Ticket>(
        ScanCache::SaveSerializer::issue(rootTarget_->path, ScanCache::SaveSerializer::Step::read));
    utilityPool_.start([self, generation, tree = tree_, root = root_, path = rootTarget_->path,
                        place = rootPlace_.value_or(FolderPlace{}), shuttingDown = shuttingDown_, ticket] {
        std::optional<ScanCache::Loaded> previous;
        ticket->waitForTurn();
        try {
            // A scan made at another folder than the shown one is no baseline for it.
            if (storedScanBelongs(path, true, place))
                previous = ScanCache::loadPrevious(path);
        } catch (const std::exception&) {
            // no readable previous scan: no comparison
        }
        ticket->finish();
        if (!previous || !previous->tree || !previous->root())
            return;
        std::shared_ptr<ScanComparison> result;
        bool interrupted = false;
        {
            FileTree::ReadAccess access(*tree);
            const auto baseline = std::chrono::system_clock::time_point(std::chrono::milliseconds(
                static_cast<std::int64_t>(std::llround(previous->info.date * 1000.0))));
            result = ScanComparison::compare(root, previous->root(), baseline, [&] {
                interrupted = interrupted || access.interrupted() || shuttingDown->load();
                return interrupted;
            });
        }
        postToModel(self, [result, interrupted, generation, root, tree](AppModel& model) {
            model.applyComparison(result, interrupted, generation, root);
        });
    });
}

void AppModel::applyComparison(std::shared_ptr<ScanComparison> result, bool interrupted,
                               std::int64_t generation, const FileNode* root) {
    if (generation != comparisonGeneration_ || root != root_)
        return;
    if (!result) {
        // Interrupted by an edit of the tree: compare the edited tree again. The comparison
        // is none already, so nobody needs to be told.
        if (interrupted && !shuttingDown_->load())
            issueComparison(++comparisonGeneration_);
        return;
    }
    setComparison(std::move(result));
}

void AppModel::saveCache(bool refreshVolumesAfter) {
    // The shown tree is stored under its own target (it may differ from scanTarget after a
    // cancelled or failed walk of another target).
    if (!root_ || !rootTarget_ || !scanDate_)
        return;
    // Only the instance holding the program's folder writes stored scans there: another's
    // would replace that one's, or be replaced.
    if (!holdsRecordsLock())
        return;
    ScanSnapshotInfo info(rootTarget_->path, rootTarget_->name, secondsFromDate(*scanDate_),
                          rootTarget_->expectedBytes, rootTarget_->isVolume, lastScanErrorCount_);
    auto ticket =
        std::make_shared<ScanCache::SaveSerializer::Ticket>(ScanCache::SaveSerializer::issue(info.path));
    QPointer<AppModel> self(this);
    // The folder the tree belongs to goes beside it: it is opened again only over that folder.
    utilityPool_.start([self, tree = tree_, root = root_, info = std::move(info), ticket,
                        place = scanPlace(rootPlace_), refreshVolumesAfter] {
        const auto done = [&] {
            ticket->finish();
            // Also after a save that was left to a newer one: that one may not refresh.
            if (refreshVolumesAfter)
                postToModel(self, [](AppModel& model) { model.refreshVolumes(); });
        };
        ticket->waitForTurn();
        if (ticket->superseded())
            return done(); // the newer save writes the newer tree
        std::optional<FileTree::ReadAccess> access(std::in_place, *tree);
        // A failed save is ignored; an interrupted one is dropped, since every edit saves again.
        (void)ScanCache::save(
            *root, info,
            {.shouldStop = [&] { return access->interrupted(); }, .treeDone = [&] { access.reset(); }},
            place);
        done();
    });
}

// ---- Rules ------------------------------------------------------------------------------------

void AppModel::saveCleanupRules() {
    writeCleanupRules();
    refreshCleanup();
}

void AppModel::writeCleanupRules() {
    // Only the one instance writes the rules, as the history. After a failed save the list in
    // memory keeps the change; the user hears of it once.
    if (!mayWriteRecords())
        return;
    const std::string folder = services_.folders.programFolder();
    if (std::error_code error = CleanupRuleList(cleanupRules_).save(folder))
        reportSaveFailure(StoredFile::rules, {folder, error});
}

void AppModel::saveCleanupRule(const CleanupRule& rule) {
    auto found = std::find_if(cleanupRules_.begin(), cleanupRules_.end(),
                              [&](const CleanupRule& r) { return r.id == rule.id; });
    if (found != cleanupRules_.end())
        *found = rule;
    else
        cleanupRules_.push_back(rule);
    notify(&AppModel::cleanupRulesChanged);
    saveCleanupRules();
}

void AppModel::deleteCleanupRule(const Uuid& id) {
    std::erase_if(cleanupRules_, [&](const CleanupRule& r) { return r.id == id; });
    notify(&AppModel::cleanupRulesChanged);
    saveCleanupRules();
}

void AppModel::moveCleanupRules(const std::set<std::size_t>& offsets, std::size_t destination) {
    // The usual list reordering: the rules at `offsets` move, in their order, to `destination`
    // counted in the list before the move.
    const std::size_t count = cleanupRules_.size();
    destination = std::min(destination, count);
    std::vector<CleanupRule> moved;
    std::vector<CleanupRule> others;
    std::size_t before = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (offsets.count(i)) {
            moved.push_back(cleanupRules_[i]);
            if (i < destination)
                ++before;
        } else {
            others.push_back(cleanupRules_[i]);
        }
    }
    const auto insertAt = static_cast<std::ptrdiff_t>(destination - before);
    others.insert(others.begin() + insertAt, moved.begin(), moved.end());
    cleanupRules_ = std::move(others);
    notify(&AppModel::cleanupRulesChanged);
    saveCleanupRules();
}

void AppModel::setCleanupRule(const Uuid& id, bool enabled) {
    auto found = std::find_if(cleanupRules_.begin(), cleanupRules_.end(),
                              [&](const CleanupRule& r) { return r.id == id; });
    if (found == cleanupRules_.end())
        return;
    found->isEnabled = enabled;
    notify(&AppModel::cleanupRulesChanged);
    saveCleanupRules();
}

} // namespace tarvenik
