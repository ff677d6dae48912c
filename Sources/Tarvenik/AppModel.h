#pragma once

// The application's one model: every piece of state a screen shows, and the operations behind
// every user action. Lives on the main thread; each observed property has a getter and an
// argument-less change signal. Background work runs on two thread pools and hands its results
// back as queued calls, applied only while they are still current.
//
// Operations by concern:
//   AppModel.cpp          fields, observation helpers, start-up, onboarding, coach marks
//   AppModelVolumes.cpp   volumes, saved folders, Full Disk Access
//   AppModelScan.cpp      scans, stored results, ring layout, suggestions, comparison, rules
//   AppModelExplorer.cpp  navigation, keyboard, search
//   AppModelDeleteList.cpp  the Delete List: what may go on it, adding and removing
//   AppModelProtection.cpp  system-folder protection, the home's real places, Trash limits
//   AppModelTrash.cpp     move to Trash, undo
//   AppModelSpace.cpp     startup-disk monitor and the low-space rule
//   AppModelRulePreview.cpp  the rule editor's count of matches
//   AppModelNotices.cpp   the alert's queue, notices about the stored files

#include "Tarvenik/AppModelValues.h"
#include "Tarvenik/ChangeAnimation.h"
#include "Tarvenik/CoachStep.h"
#include "Tarvenik/Platform/PlatformServices.h"
#include "Tarvenik/Presentation/DeltaLabel.h"

#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/FolderGuide.h"
#include "TarvenikCore/Outline.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/ScanCache.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/SunburstLayout.h"
#include "TarvenikCore/SystemFolders.h"
#include "TarvenikCore/TreeSearch.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvenik {

class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasFullDiskAccess READ hasFullDiskAccess NOTIFY hasFullDiskAccessChanged)
    Q_PROPERTY(bool isLoadingCache READ isLoadingCache NOTIFY isLoadingCacheChanged)
    Q_PROPERTY(qint64 lastScanErrorCount READ lastScanErrorCount NOTIFY lastScanErrorCountChanged)
    Q_PROPERTY(qint64 layoutVersion READ layoutVersion NOTIFY layoutVersionChanged)
    Q_PROPERTY(bool isConfirmingTrash READ isConfirmingTrash WRITE setIsConfirmingTrash NOTIFY
                   isConfirmingTrashChanged)
    Q_PROPERTY(bool showChanges READ showChanges WRITE setShowChanges NOTIFY showChangesChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(qint64 searchFocusRequest READ searchFocusRequest NOTIFY searchFocusRequestChanged)
    Q_PROPERTY(
        bool showTrashNotice READ showTrashNotice WRITE setShowTrashNotice NOTIFY showTrashNoticeChanged)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY showOnboardingChanged)
    Q_PROPERTY(bool showShortcuts READ showShortcuts WRITE setShowShortcuts NOTIFY showShortcutsChanged)
    Q_PROPERTY(
        bool isShowingCleanup READ isShowingCleanup WRITE setIsShowingCleanup NOTIFY isShowingCleanupChanged)
    Q_PROPERTY(qint64 collectorAdds READ collectorAdds NOTIFY collectorAddsChanged)

public:
    enum class Phase { home, scanning, results };
    enum class SidebarMode { list, tree };
    struct ScrollRequest {
        const FileNode* id = nullptr;
        std::int64_t serial = 0;
        bool operator==(const ScrollRequest&) const = default;
    };
    using HueMap = std::unordered_map<const FileNode*, double>;

    static QString rawValue(SidebarMode mode);
    // Exactly "list" or "tree".
    static std::optional<SidebarMode> sidebarModeFromRawValue(const QString& text);

    // Runs the start-up: sidebar mode, registered defaults, saved folders and volumes, Full
    // Disk Access, history and rules, the startup-disk monitor, onboarding, mount observer.
    // `trash` defaults to the services' Trash, else the freedesktop Trash of the data folder.
    explicit AppModel(PlatformServices services, std::shared_ptr<TrashService> trash = nullptr,
                      QObject* parent = nullptr);
    // Cancels the running scan and waits for the background work (pending saves complete).
    ~AppModel() override;

    const PlatformServices& services() const { return services_; }
    // Blocks until the background work issued so far, and any it leads to, has finished and
    // its results were applied (tests, tools).
    void waitForBackgroundWork();
    // The program's folder was moved or removed from outside and this instance took its lock
    // at that folder's path again: the history and the cleanup rules it holds are written
    // there anew.
    void recordsFolderTakenAgain();
    // This instance does not hold the lock at the program's folder: nothing is written there,
    // and the user is told so once.
    void recordsLockLost();
    // Another start took the lock at the program's folder: as above, and the saved folders are
    // left to that one too.
    void recordsLockTakenByAnother();

    // ---- Observed state (getters) ------------------------------------------------------
    Phase phase() const { return phase_; }
    const std::vector<VolumeInfo>& volumes() const { return volumes_; }
    const std::vector<SavedFolder>& savedFolders() const { return savedFolders_; }
    bool hasFullDiskAccess() const { return hasFullDiskAccess_; }
    const std::optional<ScanTarget>& scanTarget() const { return scanTarget_; }
    const ScanProgress& progress() const { return progress_; }
    qint64 lastScanErrorCount() const { return lastScanErrorCount_; }
    const std::optional<QDateTime>& scanDate() const { return scanDate_; }
    bool isLoadingCache() const { return isLoadingCache_; }
    FileNode* root() const { return root_; }
    // The tree `root` belongs to, and the target that tree was scanned or loaded for (the
    // cache save and the comparison use it, never `scanTarget`, which may name a newer walk).
    const std::shared_ptr<FileTree>& tree() const { return tree_; }
    const std::optional<ScanTarget>& rootTarget() const { return rootTarget_; }
    FileNode* current() const { return current_; }
    const std::vector<SunburstSegment>& segments() const { return segments_; }
    const HueMap& hueByNode() const { return hueByNode_; }
    qint64 layoutVersion() const { return layoutVersion_; }
    FileNode* hovered() const { return hovered_; }
    FileNode* selected() const { return selected_; }
    const std::vector<FileNode*>& collector() const { return collector_; }
    bool isConfirmingTrash() const { return isConfirmingTrash_; }
    const std::optional<QString>& alertMessage() const { return alertMessage_; }
    const std::shared_ptr<ScanComparison>& comparison() const { return comparison_; }
    bool showChanges() const { return showChanges_; }
    const SearchQuery& searchQuery() const { return searchQuery_; }
    const std::vector<FileNode*>& searchResults() const { return searchResults_; }
    bool isSearching() const { return isSearching_; }
    qint64 searchFocusRequest() const { return searchFocusRequest_; }
    const std::optional<TrashBatch>& lastTrash() const { return lastTrash_; }
    bool showTrashNotice() const { return showTrashNotice_; }
    const CleanupHistory& history() const { return history_; }
    bool showOnboarding() const { return showOnboarding_; }
    const std::optional<CoachStep>& coachStep() const { return coachStep_; }
    bool showShortcuts() const { return showShortcuts_; }
    const std::optional<QUrl>& quickLookURL() const { return quickLookURL_; }
    const std::optional<std::int64_t>& startupAvailable() const { return startupAvailable_; }
    const std::optional<std::int64_t>& startupTotal() const { return startupTotal_; }
    const std::vector<CleanupCategory>& cleanup() const { return cleanup_; }
    const std::vector<CleanupRule>& cleanupRules() const { return cleanupRules_; }
    bool isShowingCleanup() const { return isShowingCleanup_; }
    qint64 collectorAdds() const { return collectorAdds_; }
    SidebarMode sidebarMode() const { return sidebarMode_; }
    const Outline::ExpandedSet& treeExpanded() const { return treeExpanded_; }
    const std::optional<ScrollRequest>& scrollRequest() const { return scrollRequest_; }
    const std::string& typedPrefix() const { return typedPrefix_; }
    // Not observed: plain bookkeeping, read by tests and the key handling.
    qint64 comparisonGeneration() const { return comparisonGeneration_; }
    qint64 cleanupGeneration() const { return cleanupGeneration_; }
    const std::shared_ptr<DiskScanner>& scanner() const { return scanner_; }
    Clock::Instant lastTyped() const { return lastTyped_; }
    Clock::Instant lastKeyboardMove() const { return lastKeyboardMove_; }

    // ---- Change animations -------------------------------------------------------------
    // The animation of the change being notified right now, read by a view inside its change
    // handler; none for a change that is not animated (a new scan, a rebuild after the Trash…).
    const std::optional<ChangeAnimation>& changeAnimation() const { return changeAnimation_; }

    // ---- Folder guide memo -------------------------------------------------------------
    // The guide entry of a node of the shown tree, computed at most once per node (a found
    // nothing is remembered too) and dropped with the tree. Main thread.
    const std::optional<FolderGuideEntry>& guide(const FileNode* node) const;
    // With a content summary where the plain entry says too little: no entry, or a personal
    // entry inherited from a folder the node lies in.
    const std::optional<FolderGuideEntry>& detailedGuide(const FileNode* node) const;

    // ---- Properties the views write ----------------------------------------------------
    void setCurrent(FileNode* node);
    void setHovered(FileNode* node);
    void setSelected(FileNode* node);
    void setIsConfirmingTrash(bool on);
    // A text while another one shows waits its turn; clearing the shown one (the alert's
    // dismissal) brings the next waiting text.
    void setAlertMessage(std::optional<QString> message);
    void setShowChanges(bool on);
    // A different query schedules a search after the typing pause.
    void setSearchQuery(const SearchQuery& query);
    // The "Find…" command: one more focus request.
    void requestSearchFocus();
    void setShowTrashNotice(bool on);
    void setShowOnboarding(bool on);
    void setShowShortcuts(bool on);
    void setQuickLookURL(std::optional<QUrl> url);
    void setIsShowingCleanup(bool on);
    // Stored on every write; the tree mode reveals the open folder.
    void setSidebarMode(SidebarMode mode);

    // ---- Onboarding and coach marks ----------------------------------------------------
    void finishOnboarding();
    void startCoachMarksIfNeeded();
    void advanceCoachMarks();
    void finishCoachMarks();
    void replayCoachMarks();

    // ---- Volumes, saved folders, Full Disk Access ---------------------------------------
    void refreshVolumes();
    // `volumes`: the listing a saved "/" takes its name from (the current one by default).
    void refreshSavedFolders(const std::vector<VolumeInfo>* volumes = nullptr);
    // Adds the existing folders among the file URLs by their real paths, links resolved
    // (folders whose path is not valid UTF-8 cannot be stored and are refused like missing
    // ones, and so are dangling links).
    void addSavedFolders(const QList<QUrl>& urls);
    void removeSavedFolder(const SavedFolder& folder);
    // Opens the folder picker; the chosen folders are added when it answers.
    void chooseFolders();
    void checkFullDiskAccess();
    void openFullDiskAccessSettings();

    // ---- Scans and derived results -----------------------------------------------------
    void open(const VolumeInfo& volume);
    void open(const SavedFolder& folder);
    void rescan();
    void startScan(const ScanTarget& target);
    void cancelScan();
    void goHome();
    void rebuildLayout();
    void refreshCleanup();
    // Recomputes the comparison with the previous stored scan in the background.
    void refreshComparison();
    // Stores the shown tree in the background; with `refreshVolumesAfter`, the home cards read
    // the stored scans again once it is written (they read the files, not the tree).
    void saveCache(bool refreshVolumesAfter = false);
    void saveCleanupRule(const CleanupRule& rule);
    void deleteCleanupRule(const Uuid& id);
    void moveCleanupRules(const std::set<std::size_t>& offsets, std::size_t destination);
    void setCleanupRule(const Uuid& id, bool enabled);
    // The change badge of a node from the comparison.
    DeltaLabel deltaLabel(const FileNode* node) const;
    // The volume's used space, or 0 when that is below 1.
    static std::int64_t expectedBytes(const VolumeInfo& volume);
    // The hidden space to add to a walk of `rootSize` bytes on a volume expected to hold
    // `expected` bytes: the difference when it exceeds max(256 MiB, expected / 100), else none.
    static std::optional<std::int64_t> hiddenSpace(std::int64_t expected, std::int64_t rootSize);

    // ---- Explorer navigation, keyboard and search ----------------------------------------
    std::vector<OutlineRow> outlineRows() const;
    bool isTreeShown() const;
    FileNode* keyCursor(const std::vector<OutlineRow>& rows) const;
    FileNode* actionTarget() const;
    bool handleOutlineKey(OutlineKey key);
    void select(FileNode* node);
    void focus(FileNode* node, bool collapsingChains);
    void goUp();
    void openFolder(FileNode* node);
    void setExpanded(FileNode* node, bool expanded);
    bool isInChart(const FileNode* node) const;
    void revealCurrentInTree();
    void scrollTo(FileNode* node);
    bool typeSelect(const QString& characters);
    bool cancelKey();
    void openHighlighted();
    void revealInChart(FileNode* node);
    void activateTreeRow(FileNode* node);
    void toggleCollectorForHighlighted();
    void toggleQuickLook();
    void reveal(FileNode* node);
    void scheduleSearch(bool delay);

    // ---- Delete List, Trash and undo -----------------------------------------------------
    bool isCollected(const FileNode* node) const;
    std::optional<QString> collectBlockReason(const FileNode* node) const;
    bool isProtected(const FileNode* node) const;
    void addToCollector(FileNode* node, bool explain);
    void addToCollector(const std::vector<FileNode*>& nodes);
    // The cleanup sheet's picks: added as above, and the picks refused because they are
    // protected or a Trash limit applies are told in one alert of "• name: reason" lines
    // (what is listed already stays silent).
    void addCleanupPicks(const std::vector<FileNode*>& nodes);
    void removeFromCollector(FileNode* node);
    void clearCollector();
    bool collectorHasSystemFolders() const;
    void trashCollected();
    void undoLastTrash();

    // ---- Startup disk ------------------------------------------------------------------
    void refreshStartupSpace();

    // ---- Rule editor: match preview ------------------------------------------------------
    // Counts in the background what `rule`, switched on, finds in the shown tree, and hands
    // the count back through ruleMatchesCounted with the generation returned here (a new one
    // per call, so a caller drops every result but its latest). 0 without a tree: nothing is
    // counted. A pass cut short by an edit of the tree runs again; a count of a tree that is
    // no longer shown is dropped.
    qint64 countRuleMatches(const CleanupRule& rule);

signals:
    void phaseChanged();
    void volumesChanged();
    void savedFoldersChanged();
    void hasFullDiskAccessChanged();
    void scanTargetChanged();
    void progressChanged();
    void lastScanErrorCountChanged();
    void scanDateChanged();
    void isLoadingCacheChanged();
    void rootChanged();
    void currentChanged();
    void segmentsChanged();
    void hueByNodeChanged();
    void layoutVersionChanged();
    void hoveredChanged();
    void selectedChanged();
    void collectorChanged();
    void isConfirmingTrashChanged();
    void alertMessageChanged();
    void comparisonChanged();
    void showChangesChanged();
    void searchQueryChanged();
    void searchResultsChanged();
    void isSearchingChanged();
    void searchFocusRequestChanged();
    void lastTrashChanged();
    void showTrashNoticeChanged();
    void historyChanged();
    void showOnboardingChanged();
    void coachStepChanged();
    void showShortcutsChanged();
    void quickLookURLChanged();
    void startupAvailableChanged();
    void startupTotalChanged();
    void cleanupChanged();
    void cleanupRulesChanged();
    void isShowingCleanupChanged();
    void collectorAddsChanged();
    void sidebarModeChanged();
    void treeExpandedChanged();
    void scrollRequestChanged();
    // The result of countRuleMatches: matched items and the sum of their sizes.
    void ruleMatchesCounted(qint64 generation, qint64 count, qint64 bytes);

private:
    using Signal = void (AppModel::*)();

    // Marks the changes notified while it lives as animated.
    class AnimationScope {
    public:
        AnimationScope(AppModel& model, ChangeAnimation animation)
            : model_(model), saved_(model.changeAnimation_) {
            model.changeAnimation_ = animation;
        }
        ~AnimationScope() { model_.changeAnimation_ = saved_; }
        AnimationScope(const AnimationScope&) = delete;
        AnimationScope& operator=(const AnimationScope&) = delete;

    private:
        AppModel& model_;
        std::optional<ChangeAnimation> saved_;
    };

    // Stores `value`; notifies only when it differs from the stored value (pointers and lists
    // of pointers compare by identity). Returns whether it notified.
    template <typename T, typename U> bool assign(T& field, U&& value, Signal changed) {
        if (field == value) {
            field = std::forward<U>(value);
            return false;
        }
        field = std::forward<U>(value);
        emit(this->*changed)();
        return true;
    }
    // Stores `value` and notifies, whatever it was (types without equality, in-place changes).
    template <typename T, typename U> void assignAlways(T& field, U&& value, Signal changed) {
        field = std::forward<U>(value);
        emit(this->*changed)();
    }
    void notify(Signal changed) { emit(this->*changed)(); }

    // Runs `work` on the main thread later, unless the model is gone by then. Safe to call
    // from any thread; calls from one thread run in the order issued.
    static void postToModel(const QPointer<AppModel>& model, std::function<void(AppModel&)> work);

    // Replaces the shown tree. Node-keyed state of the old tree is dropped in the same step;
    // the old tree itself lives until the caller's step ends (it is returned).
    [[nodiscard]] std::shared_ptr<FileTree> setRoot(std::shared_ptr<FileTree> tree, FileNode* root,
                                                    std::optional<ScanTarget> target);
    // Runs `edit` with the shown tree locked against background readers (main thread).
    void editTree(const std::function<void()>& edit);

    void setPhase(Phase phase);
    void setScanTarget(std::optional<ScanTarget> target);
    void setProgress(const ScanProgress& progress);
    void setCollector(std::vector<FileNode*> nodes);
    void setComparison(std::shared_ptr<ScanComparison> comparison);
    void setCleanup(std::vector<CleanupCategory> categories, std::shared_ptr<FileTree> tree);
    void setCoachStep(std::optional<CoachStep> step);
    void setHistory(CleanupHistory history);

    // Scan lifecycle steps.
    void openCached(const ScanTarget& target);
    // `loaded` none: nothing readable was stored; `elsewhere`: what is stored was made at
    // another folder than the one at its path now.
    void finishCacheLoad(std::optional<ScanCache::Loaded> loaded, const ScanTarget& target, FolderPlace place,
                         bool elsewhere = false);
    // Whether the stored scans of `path` (the current and, with `previous`, the previous
    // generation) were made at the folder that stands at `path` now (`now`; see
    // ScanCache::belongs).
    static bool storedScanBelongs(const std::string& path, bool previous, const FolderPlace& now);
    // Where the folder a scan of `path` walks is now: its links resolved as the walk resolves
    // them, then opened without following any.
    static FolderPlace rootPlaceOf(const std::string& path);
    // The headers of the stored scans of `path` (current, previous) that belong to the folder
    // there now.
    static std::pair<std::optional<ScanSnapshotInfo>, std::optional<ScanSnapshotInfo>>
    storedScans(const std::string& path);
    void finishScan(std::shared_ptr<FileTree> tree, const std::shared_ptr<DiskScanner>& scanner,
                    FolderPlace place);
    void failScan(const QString& message, const std::shared_ptr<DiskScanner>& scanner);
    void issueComparison(std::int64_t generation);
    void issueCleanup(std::int64_t generation);
    void applyCleanup(std::optional<CleanupAdvisor::Categories> result, std::int64_t generation,
                      const FileNode* root, std::shared_ptr<FileTree> tree);
    void applyComparison(std::shared_ptr<ScanComparison> result, bool interrupted, std::int64_t generation,
                         const FileNode* root);
    // Writes the rules and refreshes the cleanup suggestions they give.
    void saveCleanupRules();
    void writeCleanupRules();
    // The phase a cancelled or failed walk falls back to.
    Phase fallbackPhase() const { return root_ ? Phase::results : Phase::home; }

    // Rule preview.
    void issueRuleCount(const CleanupRule& rule, qint64 generation);

    // Notices about the stored files: a damaged one found at start, and the first failed save
    // of each store in a run.
    enum class StoredFile { settings, rules, history };
    void reportDamage(StoredFile file, const StoreDamage& damage);
    void reportSaveFailure(StoredFile file, const StoreSaveFailure& failure);
    // Saves the history to the program's folder while this instance holds the records' lock;
    // a failure, or a history left unsaved for want of the lock, is reported.
    void saveHistory();
    // The start's settling of a move to the Trash that a crash cut short (its journal).
    void settleInterruptedTrash();
    bool holdsRecordsLock() const;
    // Whether the history and the rules may be written now; when not, the user hears of it.
    bool mayWriteRecords();

    // Startup disk.
    void startSpaceMonitor();
    void spaceMonitorPass();
    void checkLowSpace(std::int64_t available, std::int64_t total);

    // Delete List.
    void showTrashNoticeBriefly();
    // Takes what the Trash would refuse in the shown tree, and where its paths really are (new
    // tree, mount change).
    void refreshTrashLimits();
    // The same, taken now (the mount table as it is, the root where it was recorded).
    TrashLimits trashLimitsNow() const;
    // The protection of a path as shown or of its real place by `places`, whichever protects
    // (the shown path's reason first), with the home known by each of its spellings (`home`, else
    // homeSpellings_); the setting is not applied.
    std::optional<SystemFolders::Protection> protection(const std::string& path,
                                                        const TrashLimits& places) const;
    std::optional<SystemFolders::Protection> protection(const std::string& path, const TrashLimits& places,
                                                        std::span<const HomeSpelling> home) const;
    // The running user's home and its folders as given, and where the home really is by `places`
    // (links resolved, then a bind mount's other name mapped to the path its file system shows).
    UserPlaces homePlacesBy(const TrashLimits& places) const;
    // The program's data folder as given and at its real place.
    std::vector<std::string> programFolders() const;
    // The running user's places for the cleanup walks: home, user folders and Trash folders.
    UserPlaces userPlaces() const;

    // The folder picker's answer: adds the folders, and opens a single one.
    void addChosenFolders(const QList<QUrl>& urls);
    std::vector<std::string> storedSavedFolders() const;
    // Whether the stored scans of `path` belong to a volume: a header says so, or a volume is
    // mounted there now.
    bool holdsVolumeScans(const std::string& path) const;
    void storeSavedFolders(const std::vector<std::string>& paths);
    // At start: a stored saved folder whose real path (links resolved) differs is stored under
    // it, and its stored scans move with it.
    void resolveSavedFolders();

    PlatformServices services_;
    std::shared_ptr<TrashService> trash_;
    // What the Trash refuses in the shown tree, by path, and where its paths really are: list
    // rows ask on every paint.
    TrashLimits trashLimits_;
    // The running user's home by each spelling, taken with trashLimits_.
    UserPlaces homePlaces_;
    // Its spellings, worked out with it: list rows ask for protection on every paint.
    std::vector<HomeSpelling> homeSpellings_;
    // Raised by the destructor: background readers stop at their next poll.
    std::shared_ptr<std::atomic<bool>> shuttingDown_ = std::make_shared<std::atomic<bool>>(false);

    // ---- Stored state, by concern ---------------------------------------------------
    // Screen and home.
    Phase phase_ = Phase::home;
    std::vector<VolumeInfo> volumes_;
    std::vector<SavedFolder> savedFolders_;
    bool hasFullDiskAccess_ = true;
    // The scan in progress.
    std::optional<ScanTarget> scanTarget_;
    ScanProgress progress_;
    std::shared_ptr<DiskScanner> scanner_;
    qint64 lastScanErrorCount_ = 0;
    std::optional<QDateTime> scanDate_;
    bool isLoadingCache_ = false;
    // The shown tree and its chart.
    FileNode* root_ = nullptr;
    std::shared_ptr<FileTree> tree_;       // the tree `root_` belongs to
    std::optional<ScanTarget> rootTarget_; // the target that tree is of
    // Where the root's folder really was when the tree was walked, or a stored tree opened: the
    // Trash moves only what is reached through that very folder.
    std::optional<FolderPlace> rootPlace_;
    FileNode* current_ = nullptr;
    std::vector<SunburstSegment> segments_;
    HueMap hueByNode_;
    qint64 layoutVersion_ = 0;
    // Pointer, selection and sidebar.
    FileNode* hovered_ = nullptr;
    FileNode* selected_ = nullptr;
    SidebarMode sidebarMode_ = SidebarMode::list;
    Outline::ExpandedSet treeExpanded_;
    std::optional<ScrollRequest> scrollRequest_;
    std::string typedPrefix_;
    Clock::Instant lastTyped_ = Clock::Instant::min();
    Clock::Instant lastKeyboardMove_ = Clock::Instant::min();
    // Comparison with the previous scan.
    std::shared_ptr<ScanComparison> comparison_;
    qint64 comparisonGeneration_ = 0;
    bool showChanges_ = false;
    // Search.
    SearchQuery searchQuery_;
    std::vector<FileNode*> searchResults_;
    bool isSearching_ = false;
    qint64 searchFocusRequest_ = 0;
    std::optional<TaskHandle> searchTask_;
    // Delete List, Trash and undo.
    std::vector<FileNode*> collector_;
    qint64 collectorAdds_ = 0;
    bool isConfirmingTrash_ = false;
    std::optional<TrashBatch> lastTrash_;
    bool showTrashNotice_ = false;
    std::optional<TaskHandle> trashNoticeTask_;
    CleanupHistory history_;
    // Cleanup suggestions and rules.
    std::vector<CleanupCategory> cleanup_;
    std::shared_ptr<FileTree> cleanupTree_; // the tree `cleanup_` points into
    std::vector<CleanupRule> cleanupRules_;
    bool isShowingCleanup_ = false;
    qint64 cleanupGeneration_ = 0;
    qint64 rulePreviewGeneration_ = 0;
    // Sheets, alerts, tours and preview.
    std::optional<QString> alertMessage_;
    // Messages that came while another was shown, in order: each shows once the one before
    // it is dismissed.
    std::deque<QString> waitingAlerts_;
    std::set<StoredFile> reportedSaveFailures_;
    // The user was told that the history and rules are not written for want of the lock.
    bool toldRecordsUnsaved_ = false;
    // Another start holds the program's folder now: this one writes no saved folders either.
    bool recordsTakenByAnother_ = false;
    bool showOnboarding_ = false;
    std::optional<CoachStep> coachStep_;
    bool showShortcuts_ = false;
    std::optional<QUrl> quickLookURL_;
    // Startup disk and observers.
    std::optional<std::int64_t> startupAvailable_;
    std::optional<std::int64_t> startupTotal_;
    std::vector<QMetaObject::Connection> observers_;
    // Views.
    std::optional<ChangeAnimation> changeAnimation_;
    using GuideMemo = std::unordered_map<const FileNode*, std::optional<FolderGuideEntry>>;
    mutable GuideMemo guideMemo_;
    mutable GuideMemo detailedGuideMemo_;

    QTimer spaceMonitor_;
    // Declared last: destroyed first, after the destructor has waited for them.
    QThreadPool interactivePool_; // walk, cache load, search, rule preview
    QThreadPool utilityPool_;     // save, cleanup, comparison
};

} // namespace tarvenik

// Over every field in order; an absent scan header counts as the marker 0, a present one as 1
// followed by the header's own hash.
template <> struct std::hash<tarvenik::VolumeInfo> {
    std::size_t operator()(const tarvenik::VolumeInfo& volume) const noexcept;
};
template <> struct std::hash<tarvenik::SavedFolder> {
    std::size_t operator()(const tarvenik::SavedFolder& folder) const noexcept;
};
