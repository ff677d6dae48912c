#pragma once

// The shared fixture builder: trees on disk and in memory for every suite and benchmark.

#include "TarvenikCore/FileNode.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik::fixtures {

// A fresh folder under the test run's temporary root; removed with everything below it.
class TempDir {
public:
    TempDir();
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

private:
    std::string path_;
};

// Creates the per-process temporary root and points HOME, the XDG folders, TZ, the locale
// and the Qt platform at test values; DBUS_SESSION_BUS_ADDRESS is unset.
void prepareTestEnvironment();

// The per-process temporary root that the test main made (HOME and XDG folders live in it).
const std::string& testRoot();

// Creates missing parents. `bytes` of data, written so blocks are really allocated.
void writeFile(const std::string& path, std::size_t bytes = 0, char fill = 'x');
void makeDirs(const std::string& path);
void makeSymlink(const std::string& target, const std::string& linkPath);
void makeHardLink(const std::string& existing, const std::string& linkPath);
void makeFifo(const std::string& path);
// Removes a tree of any depth (openat-based, no recursion, paths beyond PATH_MAX included);
// restores permissions on the way.
void removeTree(const std::string& path);
// lstat's st_blocks * 512; aborts the test when the path cannot be examined.
std::int64_t allocatedBytes(const std::string& path);
std::int64_t lstatMtime(const std::string& path);

// Builds a chain of `depth` nested folders named `component` below `base` with openat, so
// the chain may go beyond the longest path the system accepts. Returns the chain's depth.
void makeDeepChain(const std::string& base, std::size_t depth, const std::string& component = "d");

// The standard on-disk fixture: what every walker must get right.
//   root/
//     docs/a.txt (4 KiB)  docs/b.bin (64 KiB)  docs/empty
//     links/hard1 and other/hard2: one file of 32 KiB with two names across folders
//     links/to-docs -> ../docs (symlink to a folder)  links/dangling -> nowhere
//     pipe (FIFO)
//     odd/ names: invalid UTF-8 "bad\xff\xfe", "new\nline", "back\\slash", "spa ce", "é" (NFC) and
//          "e\u0301x" (NFD), a 255-byte name
//     wide/ 2,000 small files
//     deep/ a chain of 60 folders
//     locked/ (mode 000, holding one file) when `withUnreadable`
struct DiskFixture {
    explicit DiskFixture(bool withUnreadable = false);
    ~DiskFixture();
    TempDir dir;
    std::string root; // dir.path() + "/root"
};

// In-memory trees. A synthetic tree of about `nodeCount` nodes with realistic names,
// fan-out and sizes; deterministic for a seed. Folders are finalized (sorted, summed).
struct SyntheticOptions {
    std::size_t nodeCount = 10000;
    std::uint64_t seed = 1;
    std::string rootPath = "/synthetic";
    std::size_t maxChildren = 24;
    std::size_t maxDepth = 12;
};
std::shared_ptr<FileTree> syntheticTree(const SyntheticOptions& options);

// A builder for small hand-made trees: kind 'd' folder, 'f' file, 'l' symlink.
// add() returns the node; folders are finalized by finish() bottom-up.
class TreeBuilder {
public:
    explicit TreeBuilder(std::string rootPath = "/root", std::string rootName = "root");
    FileNode* root() const { return tree_->root(); }
    FileNode* folder(FileNode* parent, std::string_view name, std::int64_t ownSize = 0, std::int64_t modified = 0);
    FileNode* file(FileNode* parent, std::string_view name, std::int64_t size, std::int64_t modified = 0,
                   FileNode::Kind kind = FileNode::Kind::file);
    // Finalizes every folder bottom-up (sums and sorts) and hands the tree over.
    std::shared_ptr<FileTree> finish();
    std::shared_ptr<FileTree> tree() const { return tree_; }

private:
    std::shared_ptr<FileTree> tree_;
};

// One line per node in pre-order: depth, kind, unreadable, size, itemCount, modified, name
// (escaped). Two equal dumps mean two equal trees.
std::string dumpTree(const FileNode* root);

// Escapes raw bytes: "\\" for a backslash, "\n" for a newline, "\xHH" for other control
// bytes, DEL and bytes outside valid UTF-8; valid UTF-8 as it is.
std::string escapeBytes(std::string_view bytes);

// Runs `work` in a forked child that dropped to uid/gid 65534. Returns the child's output
// (what `work` returned) and its exit status. Call it before the test starts threads.
struct ChildResult {
    int status = -1;
    std::string output;
};
ChildResult runAsNobody(const std::function<std::string()>& work);

// An environment variable set (raw bytes) or, with none, removed for the life of this object;
// put back as it was after.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace tarvenik::fixtures
