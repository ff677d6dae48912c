/*
 * In-memory platform services that answer from public fields and record what they were asked. A
 * test sets the answers, runs the model on services(), then reads the counters and lists. Where
 * answers can be deferred, the callback is parked until answerPending() runs it, which lets a test
 * act while a request is open.
 */
#include "Tarvenik/Platform/Fakes.h"

namespace tarvenik {

QVariant FakeSettingsStore::value(const QString& key) const {
    auto it = stored_.constFind(key);
    return it != stored_.constEnd() ? *it : defaults_.value(key);
}

// Defaults do not count: a key with just a default gives false here though value() finds one.
bool FakeSettingsStore::contains(const QString& key) const {
    return stored_.contains(key);
}

bool FakeSettingsStore::setValue(const QString& key, const QVariant& value) {
    // An invalid value means removal; remove() counts the write, so it is counted once.
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    // A value that normalized() turns down leaves store, counter and signal untouched.
    std::optional<QVariant> kept = settings::normalized(value);
    if (!kept)
        return false;
    ++writes_[key];
    // Compares what readers see, defaults included: storing 3 over a default of 3 emits nothing,
    // yet contains() turns true.
    QVariant before = this->value(key);
    stored_.insert(key, *kept);
    if (!settings::sameValue(before, *kept))
        emit valueChanged(key);
    return true;
}

void FakeSettingsStore::remove(const QString& key) {
    ++writes_[key];
    // Removing a stored 5 over a default of 3 signals the change; removing a stored 3 does not.
    QVariant before = value(key);
    stored_.remove(key);
    if (!settings::sameValue(before, value(key)))
        emit valueChanged(key);
}

void FakeSettingsStore::registerDefaults(const QVariantMap& defaults) {
    addDefaults(defaults_, defaults);
}

std::optional<std::vector<VolumeValues>> FakeVolumeSource::mountedVolumes() {
    ++listCalls;
    return volumes;
}

// A path without an entry and an entry holding none answer alike.
std::optional<VolumeCapacity> FakeVolumeSource::capacity(const std::string& path) {
    ++capacityCalls;
    auto it = capacities.find(path);
    return it == capacities.end() ? std::nullopt : it->second;
}

void FakeNotifier::requestAuthorization(std::function<void(bool granted)> done) {
    ++authorizationRequests;
    if (deferAnswers)
        pending_.push_back(std::move(done));
    else
        done(available && granted);
}

// The list is emptied first, so a callback that asks again waits for the next call instead of
// growing the list being walked. The answer uses `available` and `granted` as they are now, not as
// they were when asked.
void FakeNotifier::answerPending() {
    std::vector<std::function<void(bool)>> answers;
    answers.swap(pending_);
    for (auto& done : answers)
        done(available && granted);
}

void FakeNotifier::post(const QString& identifier, const Content& content) {
    if (available)
        posted.push_back({identifier, content});
}

void FakeFolderPicker::pickFolders(Done done) {
    ++calls;
    pending_ = std::move(done);
    if (!deferAnswers)
        answerPending();
}

bool FakeFolderPicker::answerPending() {
    if (!pending_)
        return false;
    QList<QUrl> answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // Cleared before the call, so the callback sees the picker closed and may open it again. The
    // explicit null is needed because a moved-from std::function has no specified state.
    Done done = std::move(pending_);
    pending_ = nullptr;
    done(answer);
    return true;
}

FakeClock::FakeClock() : date(QDateTime::currentDateTimeUtc()), monotonic(std::chrono::steady_clock::now()) {}

// Moves both clocks by the same step, so wall time and monotonic time stay in agreement.
void FakeClock::advance(std::chrono::milliseconds by) {
    date = date.addMSecs(by.count());
    monotonic += by;
}

TrashResult FakeTrash::moveToTrash(const TrashRequest& request) {
    moves.push_back(request);
    TrashResult result;
    if (auto failing = failMoves.find(request.path); failing != failMoves.end()) {
        result.failure = failing->second;
        return result;
    }
    if (real_) {
        result = real_->moveToTrash(request);
    } else {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
        // The counter keeps equal names apart: two moves of "/a/x" become "x.1" and "x.2".
        const std::string name = request.path.substr(request.path.rfind('/') + 1);
        const std::string unique = name + "." + std::to_string(++simulated_);
        result.item = {request.path, "/simulated-trash/files/" + unique,
                       "/simulated-trash/info/" + unique + ".trashinfo"};
    }
    if (result.moved() && !reportsLocation)
        result.item.trashedPath.clear();
    return result;
}

PutBackResult FakeTrash::putBack(const TrashedItem& item) {
    putBacks.push_back(item);
    PutBackResult result;
    if (auto failing = failPutBacks.find(item.originalPath); failing != failPutBacks.end()) {
        result.failure = failing->second;
        return result;
    }
    if (real_)
        result = real_->putBack(item);
    return result;
}

// Hands out the fakes themselves, not copies, so a test can go on steering them through this
// struct.
PlatformServices FakePlatform::services() const {
    PlatformServices services;
    services.settings = settings;
    services.volumes = volumes;
    services.mountWatcher = mountWatcher;
    services.notifier = notifier;
    services.workspace = workspace;
    services.folderPicker = folderPicker;
    services.clock = clock;
    services.updater = updater;
    services.trash = trash;
    services.timings = timings;
    services.folders = folders;
    return services;
}

} // namespace tarvenik
