/*
 * Waits in the event loop on the opened mount table and turns its notices into one mountsChanged
 * once they have settled.
 */
#include "Tarvenik/Platform/MountWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace tarvenik {

ProcMountWatcher::ProcMountWatcher(std::chrono::milliseconds debounce, QObject* parent,
                                   const std::string& mountInfoFile)
    : MountWatcher(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(debounce);
    connect(&settle_, &QTimer::timeout, this, &MountWatcher::mountsChanged);
    fd_ = ::open(mountInfoFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        qWarning("Cannot watch %s for mounts", mountInfoFile.c_str());
        return;
    }
    // poll() on the mount table reports the change and re-arms itself: nothing to read back.
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
    // Starting a running timer restarts it: with 100 ms, notices at 0, 60 and 120 give one signal
    // at 220.
    connect(notifier_, &QSocketNotifier::activated, this, [this] { settle_.start(); });
}

ProcMountWatcher::~ProcMountWatcher() {
    // Goes before the close, so it never watches a closed descriptor.
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace tarvenik
