// The model's fields and observation helpers, its start-up, onboarding and coach marks.

#include "Tarvenik/AppModel.h"

#include "Tarvenik/Platform/Workspace.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>
#include <QThread>

namespace tarvenik {

QUrl VolumeInfo::url() const {
    return localFileUrl(path, true);
}

QUrl SavedFolder::url() const {
    return localFileUrl(path, true);
}

QUrl ScanTarget::url() const {
    return localFileUrl(path, true);
}

QUrl TrashBatch::Item::originalURL() const {
    return localFileUrl(originalPath, isDirectory);
}

std::optional<QUrl> TrashBatch::Item::trashedURL() const {
    if (!trashed)
        return std::nullopt;
    return localFileUrl(trashed->trashedPath, isDirectory);
}

void TaskHandle::cancel() {
    cancelledFlag->store(true);
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}

QString AppModel::rawValue(SidebarMode mode) {
    return mode == SidebarMode::tree ? QStringLiteral("tree") : QStringLiteral("list");
}

std::optional<AppModel::SidebarMode> AppModel::sidebarModeFromRawValue(const QString& text) {
    if (text == QLatin1String("list"))
        return SidebarMode::list;
    if (text == QLatin1String("tree"))
        return SidebarMode::tree;
    return std::nullopt;
}

AppModel::AppModel(PlatformServices services, std::shared_ptr<TrashService> trash, QObject* parent)
    : QObject(parent), services_(std::move(services)), trash_(std::move(trash)) {
    if (!trash_)
        trash_ = services_.trash;
    if (!trash_)
        trash_ = std::make_shared<FreedesktopTrash>(services_.folders.data + "/Trash");
    ScanCache::setDirectory(services_.folders.programFolder() + "/Scans");
    // The home by each of its spellings, before anything asks for protection.
    refreshTrashLimits();
    utilityPool_.setThreadPriority(QThread::LowPriority);

    // 1. Fields take their initial values above; the sidebar mode comes from the settings. A
    // damaged settings file and failed writes of the settings are told once.
    SettingsStore& settings = *services_.settings;
    if (std::optional<StoreDamage> damage = settings.damage())
        reportDamage(StoredFile::settings, *damage);
    if (const std::optional<StoreSaveFailure>& failure = settings.firstSaveFailure())
        reportSaveFailure(StoredFile::settings, *failure);
    observers_.push_back(
        connect(&settings, &SettingsStore::saveFailed, this, [this](const StoreSaveFailure& failure) {
            reportSaveFailure(StoredFile::settings, failure);
        }));
    sidebarMode_ = settings.stringValue(SettingsKey::sidebarMode) == QLatin1String("tree")
                       ? SidebarMode::tree
                       : SidebarMode::list;
    // 2. Defaults of the tray and the low-space warning.
    settings.registerDefaults(
        {{QString(SettingsKey::showMenuBarExtra), true}, {QString(SettingsKey::lowSpaceWarning), true}});
    // 3.-4. Saved folders, volumes, access. Saved folders given as links are stored by their
    // real paths (the volumes tell which paths hold a disk's scans).
    refreshVolumes();
    resolveSavedFolders();
    checkFullDiskAccess();
    // 5.-6. The two JSON stores; a damaged file is moved aside now, so the notice can say where.
    const std::string folder = services_.folders.programFolder();
    std::optional<StoreDamage> historyDamage, rulesDamage;
    setHistory(CleanupHistory::loadAtStart(folder, historyDamage));
    assign(cleanupRules_, CleanupRuleList::loadAtStart(folder, rulesDamage).rules,
           &AppModel::cleanupRulesChanged);
    if (historyDamage)
        reportDamage(StoredFile::history, *historyDamage);
    if (rulesDamage)
        reportDamage(StoredFile::rules, *rulesDamage);
    // A start that could not take the one instance's lock cannot tell whether another runs on
    // this folder: it says so, and writes no history or rules until it holds the lock.
    settleInterruptedTrash();
    if (!holdsRecordsLock()) {
        toldRecordsUnsaved_ = true;
        setAlertMessage(tr("Tarvenik can’t tell whether it is already running with its folder “%1”, so "
                           "it won’t save your cleanup history or rules until it can.")
                            .arg(QString::fromStdString(unicode::displayText(folder))));
    }
    // 7. The first reading of the startup disk comes once the start-up has returned.
    startSpaceMonitor();
    // 8. Onboarding on the first run.
    setShowOnboarding(!settings.boolValue(SettingsKey::onboardingDone));
    // 9. Mounts and unmounts refresh the volumes (one signal covers both on this platform).
    if (services_.mountWatcher) {
        QPointer<AppModel> self(this);
        observers_.push_back(
            connect(services_.mountWatcher.get(), &MountWatcher::mountsChanged, this, [self] {
                if (self) {
                    self->refreshVolumes();
                    self->refreshTrashLimits();
                }
            }));
    }
}

AppModel::~AppModel() {
    for (const QMetaObject::Connection& observer : observers_)
        disconnect(observer);
    shuttingDown_->store(true);
    if (scanner_)
        scanner_->cancel();
    if (searchTask_)
        searchTask_->cancel();
    // Saves already issued still complete: a finished scan must not be lost at quit.
    interactivePool_.waitForDone();
    utilityPool_.waitForDone();
}

void AppModel::waitForBackgroundWork() {
    for (;;) {
        interactivePool_.waitForDone();
        utilityPool_.waitForDone();
        // Applying a result may issue more work (an interrupted pass is issued again).
        QCoreApplication::sendPostedEvents();
        if (interactivePool_.activeThreadCount() == 0 && utilityPool_.activeThreadCount() == 0)
            return;
    }
}

void AppModel::postToModel(const QPointer<AppModel>& model, std::function<void(AppModel&)> work) {
    QObject* context = QCoreApplication::instance();
    if (!context)
        return;
    QMetaObject::invokeMethod(
        context,
        [model, work = std::move(work)] {
            if (AppModel* target = model.data())
                work(*target);
        },
        Qt::QueuedConnection);
}

std::shared_ptr<FileTree> AppModel::setRoot(std::shared_ptr<FileTree> tree, FileNode* root,
                                            std::optional<ScanTarget> target) {
    std::shared_ptr<FileTree> previous = std::move(tree_);
    tree_ = std::move(tree);
    rootTarget_ = std::move(target);
    if (root_ == root)
        return previous;
    root_ = root;
    refreshTrashLimits();
    // The memo of the old tree goes with it: a later tree may reuse an address.
    guideMemo_.clear();
    detailedGuideMemo_.clear();
    // A different tree: its rows start collapsed and nothing is selected.
    assign(treeExpanded_, Outline::ExpandedSet{}, &AppModel::treeExpandedChanged);
    setSelected(nullptr);
    notify(&AppModel::rootChanged);
    return previous;
}

const std::optional<FolderGuideEntry>& AppModel::guide(const FileNode* node) const {
    static const std::optional<FolderGuideEntry> none;
    if (!node)
        return none;
    if (auto found = guideMemo_.find(node); found != guideMemo_.end())
        return found->second;
    return guideMemo_.emplace(node, FolderGuide::entry(*node, services_.folders.home, false)).first->second;
}

const std::optional<FolderGuideEntry>& AppModel::detailedGuide(const FileNode* node) const {
    static const std::optional<FolderGuideEntry> none;
    if (!node)
        return none;
    if (auto found = detailedGuideMemo_.find(node); found != detailedGuideMemo_.end())
        return found->second;
    std::optional<FolderGuideEntry> entry = guide(node);
    if (!entry || (entry->role() == FolderRole::personal && entry->inside))
        entry = FolderGuide::entry(*node, services_.folders.home, true);
    return detailedGuideMemo_.emplace(node, std::move(entry)).first->second;
}

void AppModel::editTree(const std::function<void()>& edit) {
    if (!tree_) {
        edit();
        return;
    }
    FileTree::EditAccess access(*tree_);
    edit();
}

// ---- Simple setters ------------------------------------------------------------------------

void AppModel::setPhase(Phase phase) {
    assign(phase_, phase, &AppModel::phaseChanged);
}

void AppModel::setScanTarget(std::optional<ScanTarget> target) {
    assign(scanTarget_, std::move(target), &AppModel::scanTargetChanged);
}

void AppModel::setProgress(const ScanProgress& progress) {
    assign(progress_, progress, &AppModel::progressChanged);
}

void AppModel::setCollector(std::vector<FileNode*> nodes) {
    assign(collector_, std::move(nodes), &AppModel::collectorChanged);
}

void AppModel::setComparison(std::shared_ptr<ScanComparison> comparison) {
    assignAlways(comparison_, std::move(comparison), &AppModel::comparisonChanged);
}

void AppModel::setCleanup(std::vector<CleanupCategory> categories, std::shared_ptr<FileTree> tree) {
    // The categories point into `tree`; keep it for as long as they are shown.
    std::shared_ptr<FileTree> previous = std::move(cleanupTree_);
    cleanupTree_ = categories.empty() ? nullptr : std::move(tree);
    assignAlways(cleanup_, std::move(categories), &AppModel::cleanupChanged);
}

void AppModel::setCoachStep(std::optional<CoachStep> step) {
    // Every step change is animated but the one of going home.
    std::optional<AnimationScope> animated;
    if (step || phase_ == Phase::results)
        animated.emplace(*this, ChangeAnimation::standard());
    assign(coachStep_, step, &AppModel::coachStepChanged);
}

void AppModel::setHistory(CleanupHistory history) {
    assign(history_, std::move(history), &AppModel::historyChanged);
}

void AppModel::setCurrent(FileNode* node) {
    assign(current_, node, &AppModel::currentChanged);
}

void AppModel::setHovered(FileNode* node) {
    assign(hovered_, node, &AppModel::hoveredChanged);
}

void AppModel::setSelected(FileNode* node) {
    assign(selected_, node, &AppModel::selectedChanged);
}

void AppModel::setIsConfirmingTrash(bool on) {
    assign(isConfirmingTrash_, on, &AppModel::isConfirmingTrashChanged);
}

void AppModel::setShowChanges(bool on) {
    assign(showChanges_, on, &AppModel::showChangesChanged);
}

void AppModel::requestSearchFocus() {
    ++searchFocusRequest_;
    notify(&AppModel::searchFocusRequestChanged);
}

void AppModel::setShowTrashNotice(bool on) {
    assign(showTrashNotice_, on, &AppModel::showTrashNoticeChanged);
}

void AppModel::setShowOnboarding(bool on) {
    assign(showOnboarding_, on, &AppModel::showOnboardingChanged);
}

void AppModel::setShowShortcuts(bool on) {
    assign(showShortcuts_, on, &AppModel::showShortcutsChanged);
}

void AppModel::setQuickLookURL(std::optional<QUrl> url) {
    assign(quickLookURL_, std::move(url), &AppModel::quickLookURLChanged);
}

void AppModel::setIsShowingCleanup(bool on) {
    assign(isShowingCleanup_, on, &AppModel::isShowingCleanupChanged);
}

// ---- Onboarding and coach marks ------------------------------------------------------------

void AppModel::finishOnboarding() {
    services_.settings->setValue(SettingsKey::onboardingDone, true);
    setShowOnboarding(false);
    checkFullDiskAccess();
}

void AppModel::startCoachMarksIfNeeded() {
    if (coachStep_ || showOnboarding_ || services_.settings->boolValue(SettingsKey::coachMarksDone))
        return;
    // Each call waits on its own; leaving the results screen meanwhile shows nothing.
    QTimer::singleShot(services_.timings.coachDelay, this, [this] {
        if (phase_ == Phase::results && !showOnboarding_)
            setCoachStep(CoachStep::chart);
    });
}

void AppModel::advanceCoachMarks() {
    if (!coachStep_)
        return;
    if (std::optional<CoachStep> next = coachStepFromRawValue(tarvenik::rawValue(*coachStep_) + 1))
        setCoachStep(next);
    else
        finishCoachMarks();
}

void AppModel::finishCoachMarks() {
    services_.settings->setValue(SettingsKey::coachMarksDone, true);
    setCoachStep(std::nullopt);
}

void AppModel::replayCoachMarks() {
    services_.settings->setValue(SettingsKey::coachMarksDone, false);
    if (phase_ == Phase::results)
        setCoachStep(CoachStep::chart);
}

} // namespace tarvenik

namespace {

struct HashFeed {
    std::size_t value = 0xcbf29ce484222325ull;
    template <typename T> HashFeed& operator<<(const T& part) {
        value = (value ^ std::hash<T>{}(part)) * 0x100000001b3ull;
        return *this;
    }
    HashFeed& operator<<(const std::optional<tarvenik::ScanSnapshotInfo>& header) {
        *this << (header ? 1 : 0);
        if (header)
            *this << *header;
        return *this;
    }
};

} // namespace

std::size_t std::hash<tarvenik::VolumeInfo>::operator()(const tarvenik::VolumeInfo& v) const noexcept {
    HashFeed feed;
    feed << v.path << v.name << v.total << v.available << v.free << v.isRoot << v.isInternal << v.lastScan
         << v.previousScan;
    return feed.value;
}

std::size_t std::hash<tarvenik::SavedFolder>::operator()(const tarvenik::SavedFolder& f) const noexcept {
    HashFeed feed;
    feed << f.path << f.name << f.exists << f.lastScan << f.previousScan;
    return feed.value;
}
