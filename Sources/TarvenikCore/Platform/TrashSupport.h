#pragma once

// The file-system steps the Trash is made of: descriptors, paths split into components,
// folders opened without following links, and the move that never replaces anything.
// Internal to the Trash.

#include "TarvenikCore/Platform/Trash.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvenik::trash {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset();

private:
    int fd_ = -1;
};

struct Problem {
    TrashFailure failure = TrashFailure::none;
    std::string detail;
    explicit operator bool() const { return failure != TrashFailure::none; }
};

inline FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

TrashItemKind kindOfMode(mode_t mode);

// This user's id as the Trash names it ($uid).
std::string uidText();

// The common meanings of an error number; `whenMissing` says what ENOENT means at this step.
Problem fromErrno(int error, TrashFailure whenMissing);

// The components of an absolute path. Empty components (doubled or trailing "/") are
// skipped; "." and ".." are refused, since they would make a walk mean something other than
// the path the caller saw, and so is a NUL byte.
bool splitPath(std::string_view path, std::vector<std::string>& parts);
// Components [from, to) joined by "/"; `absolute` puts a "/" first ("/" when empty).
std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to, bool absolute);
std::string childPath(const std::string& folder, std::string_view name);
// The canonical form of an absolute path (as splitPath and joined make it), or empty.
std::string normalized(std::string_view path);

// Opens the folder made of the first `count` components, one component at a time from "/",
// never following a symbolic link: a link or a non-folder on the way is `parentChanged`.
// O_PATH suffices for the *at calls made from it and also passes folders we may not read.
// `seen`, when given, receives the identity of every folder opened, "/" first; `opened`, when
// given, is shown each folder opened with its depth ("/" is 0).
Problem openFolderNoFollow(const std::vector<std::string>& parts, std::size_t count, Fd& out,
                           TrashFailure whenMissing, std::vector<FileIdentity>* seen = nullptr,
                           const std::function<void(std::size_t, int)>& opened = {});

// Moves `fromName` in `from` to `toName` in `to` without ever replacing what stands there.
// Returns 0 or an error number: EEXIST or ENOTEMPTY when the place is taken, EINVAL for a
// folder into itself, EOPNOTSUPP when the file system can neither refuse to replace nor link.
// With `useFlag`, renameat2 with RENAME_NOREPLACE; where the file system lacks the flag (or
// without `useFlag`), a folder reserves its place with mkdir and is renamed over that empty
// folder (rename refuses a folder that is no longer empty); anything else is linked to the new
// place (link fails when it is taken) and its old name removed. A failed step removes what it
// made.
int moveWithoutReplacing(int from, const char* fromName, int to, const char* toName, bool folder,
                         bool useFlag);

} // namespace tarvenik::trash
