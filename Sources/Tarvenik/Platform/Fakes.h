#pragma once

// Stand-ins for every platform service: in memory, driven by the test (or the demo mode), and
// recording what the model asked of them.

#include "Tarvenik/Platform/PlatformServices.h"

#include <QHash>

#include <deque>
#include <map>
#include <vector>

namespace tarvenik {

// Settings in memory, with the real store's types, defaults and signals; counts every write.
class FakeSettingsStore final : public SettingsStore {
    Q_OBJECT
public:
    using SettingsStore::SettingsStore;
    QVariant value(const QString& key) const override;
    bool contains(const QString& key) const override;
    bool setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    void registerDefaults(const QVariantMap& defaults) override;

    // setValue() and remove() calls per key, also those that changed nothing.
    int writeCount(const QString& key) const { return writes_.value(key); }

private:
    QVariantMap stored_;
    QVariantMap defaults_;
    QHash<QString, int> writes_;
};

class FakeVolumeSource final : public VolumeSource {
public:
    std::optional<std::vector<VolumeValues>> mountedVolumes() override;
    std::optional<VolumeCapacity> capacity(const std::string& path) override;
    std::optional<std::string> operatingSystemName() override { return osName; }

    // What the next calls answer. `volumes` none: the system gives no list.
    std::optional<std::vector<VolumeValues>> volumes = std::vector<VolumeValues>{};
    std::map<std::string, std::optional<VolumeCapacity>> capacities; // by path; missing: none
    std::optional<std::string> osName;
    int listCalls = 0;
    int capacityCalls = 0;
};

class FakeMountWatcher final : public MountWatcher {
    Q_OBJECT
public:
    using MountWatcher::MountWatcher;
    void simulateChange() { emit mountsChanged(); }
};

class FakeNotifier final : public Notifier {
    Q_OBJECT
public:
    struct Posted {
        QString identifier;
        Content content;
    };
    using Notifier::Notifier;
    bool isAvailable() const override { return available; }
    // Answers at once unless `deferAnswers`; deferred answers wait for answerPending().
    void requestAuthorization(std::function<void(bool granted)> done) override;
    void post(const QString& identifier, const Content& content) override;
    void answerPending();

    bool available = true;
    bool granted = true;
    bool deferAnswers = false;
    int authorizationRequests = 0;
    std::vector<Posted> posted;

private:
    std::vector<std::function<void(bool)>> pending_;
};

class FakeWorkspace final : public Workspace {
public:
    void reveal(const std::string& path) override { revealed.push_back(path); }
    void open(const std::string& path, bool) override { opened.push_back(path); }
    void openUrl(const QUrl& url) override { openedUrls.push_back(url); }

    std::vector<std::string> revealed;
    std::vector<std::string> opened;
    std::vector<QUrl> openedUrls;
};

class FakeFolderPicker final : public FolderPicker {
public:
    // Each call takes the next answer; with none left the user cancels. The answer comes at
    // once unless `deferAnswers`: then the picker stays open until answerPending().
    void pickFolders(Done done) override;
    // Answers the open picker with the next answer (a cancel when none is queued); false when
    // no picker is open.
    bool answerPending();
    bool isOpen() const { return static_cast<bool>(pending_); }

    std::deque<QList<QUrl>> answers;
    bool deferAnswers = false;
    int calls = 0;

private:
    Done pending_;
};

class FakeClock final : public Clock {
public:
    // Starts at the current time and stands still until moved.
    FakeClock();
    QDateTime now() const override { return date; }
    Instant monotonicNow() const override { return monotonic; }
    void advance(std::chrono::milliseconds by);

    QDateTime date;
    Instant monotonic;
};

class FakeUpdater final : public Updater {
    Q_OBJECT
public:
    using Updater::Updater;
    bool start() override { return running = running || canRun; }
    bool isRunning() const override { return running; }
    void checkForUpdates() override { checks += running ? 1 : 0; }

    bool canRun = false;
    bool running = false;
    int checks = 0;
};

// The Trash for tests. With a real Trash behind it (a FreedesktopTrash in the test's folder)
// the moves happen on disk; without one nothing on disk is touched and every move succeeds.
// Paths listed in `failMoves` (by the item's path) or `failPutBacks` (by the original path)
// fail with the given reason instead, before the real Trash is asked.
class FakeTrash final : public TrashService {
public:
    explicit FakeTrash(std::shared_ptr<TrashService> real = nullptr) : real_(std::move(real)) {}
    TrashResult moveToTrash(const TrashRequest& request) override;
    PutBackResult putBack(const TrashedItem& item) override;
    UnfinishedMove settleUnfinished(const TrashedItem& planned) override {
        return real_ ? real_->settleUnfinished(planned) : UnfinishedMove::unknown;
    }

    std::map<std::string, TrashFailure> failMoves;
    std::map<std::string, TrashFailure> failPutBacks;
    // False: a successful move reports no place in the Trash.
    bool reportsLocation = true;
    // Every request, in order, also the failed ones.
    std::vector<TrashRequest> moves;
    std::vector<TrashedItem> putBacks;

private:
    std::shared_ptr<TrashService> real_;
    int simulated_ = 0;
};

// One fake of each, typed for the test, with short timings and the test environment's folders.
struct FakePlatform {
    std::shared_ptr<FakeSettingsStore> settings = std::make_shared<FakeSettingsStore>();
    std::shared_ptr<FakeVolumeSource> volumes = std::make_shared<FakeVolumeSource>();
    std::shared_ptr<FakeMountWatcher> mountWatcher = std::make_shared<FakeMountWatcher>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<FakeFolderPicker> folderPicker = std::make_shared<FakeFolderPicker>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeUpdater> updater = std::make_shared<FakeUpdater>();
    // Touches no file unless a test puts a real Trash behind it.
    std::shared_ptr<FakeTrash> trash = std::make_shared<FakeTrash>();
    Timings timings = Timings::fast();
    AppFolders folders = AppFolders::fromEnvironment();

    PlatformServices services() const;
};

} // namespace tarvenik
