#pragma once

// The one instance's lock: flock() on the program's folder itself. It needs no byte on the
// disk (a full disk or a quota cannot keep it from being taken, nor let a second start pass
// it), and it goes with the process that holds it, so a crash leaves no stale lock. Where the
// folder's file system locks no folders (some network file systems), an empty file in it,
// "tarvenik.lock", is locked instead.

#include <string>

namespace tarvenik {

class FolderLock {
public:
    enum class Result {
        taken,         // this process holds the lock now
        heldByAnother, // another holds it
        failed,        // the folder could not be made, opened or locked: error() tells why
    };

    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Makes `folder` (missing parents too, mode 0700) and takes its lock. A lock this process
    // holds is let go only once the new one is taken; the folder it holds already is taken as
    // it is.
    Result take(const std::string& folder);
    bool held() const { return lock_ >= 0; }
    // Whether the folder the lock is on still stands at `folder`'s path (not moved away,
    // removed or replaced). False when no lock is held.
    bool standsAt(const std::string& folder) const;
    void release();
    // The locked folder's descriptor (-1 when none is held).
    int folderDescriptor() const { return folder_; }
    // The errno of the last failed take().
    int error() const { return error_; }

private:
    int folder_ = -1; // the locked folder, kept open
    int lock_ = -1;   // the descriptor holding the lock: folder_ itself, or the lock file's
    int error_ = 0;
};

} // namespace tarvenik
