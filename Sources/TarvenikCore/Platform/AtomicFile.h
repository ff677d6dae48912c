#pragma once

// Atomic replacement of a file: a unique temporary file in the same folder (mkstemp),
// written, fsync'd and renamed over the target, then the folder fsync'd. A reader sees the old
// file or the new one, whole. Files are created 0600. The first write into a folder in a
// process removes the temporary files an interrupted write left there; a writer holds a lock on
// its temporary file while it writes, so another process's write in progress is never removed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvenik {

// Receives chunks of the file's content; returns false when writing failed.
using ChunkSink = std::function<bool(std::string_view chunk)>;

// Writes all of `data` to `fd`, through short writes and interruptions.
bool writeAll(int fd, std::string_view data);

// Calls `produce` with a sink that streams into the temporary file, then renames it over
// `path`. On any failure the temporary file is removed, the target stays as it was and the
// error is returned. `produce` returns false to abandon the write (reported as ECANCELED).
// `beforeRename`, when given, runs on the written and synced temporary file just before the
// rename; an error from it abandons the write and is returned.
std::error_code writeFileAtomically(const std::string& path,
                                    const std::function<bool(const ChunkSink&)>& produce,
                                    const std::function<std::error_code(int fd)>& beforeRename = {});
std::error_code writeFileAtomically(const std::string& path, std::string_view content);

// Prefix of the temporary files, so stale ones can be found and removed at start.
inline constexpr std::string_view atomicTempPrefix = ".tarvenik-tmp-";
// Removes temporary files left in `folder` by an interrupted write: those whose write lock it
// can take at once (a writer's lock goes with its process). Files it cannot open are kept.
void removeStaleTemporaryFiles(const std::string& folder);

// Reads a whole regular file with read() (no mapping; O_NONBLOCK so a FIFO never blocks).
// Fails with ENOENT when missing, EINVAL when it is not a regular file; reads at most
// `limit` bytes when given.
std::error_code readRegularFile(const std::string& path, std::string& out, std::size_t limit = SIZE_MAX);

// The same into a buffer that is not zero-filled first (large files: the scan cache). A large
// file is read in slices by several threads into huge pages: touching fresh memory page by
// page, not the copying, is what makes reading a large file slow.
class FileBytes {
public:
    std::string_view view() const { return {data_.get(), size_}; }

private:
    friend std::error_code readRegularFile(const std::string&, FileBytes&, std::size_t);
    struct Free {
        void operator()(char* data) const;
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
};
std::error_code readRegularFile(const std::string& path, FileBytes& out, std::size_t limit = SIZE_MAX);

} // namespace tarvenik
