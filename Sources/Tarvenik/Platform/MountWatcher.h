#pragma once

// Tells when volumes are mounted or unmounted.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

class QSocketNotifier;

namespace tarvenik {

// Interface of the mount watcher: `mountsChanged` after any mount or unmount.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // One signal for a burst of changes; receivers read the volumes again.
    void mountsChanged();
};

// The kernel flags a change of /proc/self/mountinfo as an exceptional condition (POLLPRI);
// changes within `debounce` of each other make one signal.
class ProcMountWatcher final : public MountWatcher {
    Q_OBJECT
public:
    explicit ProcMountWatcher(std::chrono::milliseconds debounce, QObject* parent = nullptr,
                              const std::string& mountInfoFile = "/proc/self/mountinfo");
    ~ProcMountWatcher() override;
    // Whether the mount table could be opened; without it no change is ever reported.
    bool isWatching() const { return notifier_ != nullptr; }

private:
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer settle_;
};

} // namespace tarvenik
