#include "TarvenikCore/ScanCache.h"

#include "TarvenikCore/Platform/AppPaths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>

namespace tarvenik {
namespace {

constexpr std::uint8_t unreadableBit = 0x80;
constexpr std::uint8_t kindBits = 0x7F;
// How often the writer polls its stop check, in nodes.
constexpr std::size_t stopCheckInterval = 4096;
// The writer hands its records on in chunks of about this size.
constexpr std::size_t writeChunkBytes = 64 * 1024;

std::error_code errc(std::errc code) {
    return std::make_error_code(code);
}

bool isMissing(const std::error_code& ec) {
    return ec.value() == ENOENT || ec.value() == ENOTDIR;
}

// A name that can stand below another in a path. The root's name is free (it may be a
// whole path).
bool isAcceptableChildName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// ---- Reading ------------------------------------------------------------------------------

// A cursor over the bytes of a file. Every read checks the bytes left first, so a count
// read from the file never makes an allocation larger than the file itself.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    std::string_view take(std::size_t count) {
        if (count > data_.size() - offset_)
            throw ScanCacheError::corrupt();
        std::string_view out = data_.substr(offset_, count);
        offset_ += count;
        return out;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(little(take(4))); }
    std::int64_t i64() { return static_cast<std::int64_t>(little(take(8))); }
    double f64() { return std::bit_cast<double>(little(take(8))); }
    std::string_view string() { return take(u32()); }

private:
    static std::uint64_t little(std::string_view bytes) {
        std::uint64_t value = 0;
        for (std::size_t i = bytes.size(); i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(bytes[i]);
        return value;
    }

    std::string_view data_;
    std::size_t offset_ = 0;
};

std::uint8_t readPreamble(Reader& reader) {
    if (reader.take(ScanCache::magic.size()) != ScanCache::magic)
        throw ScanCacheError::corrupt();
    std::uint8_t version = reader.u8();
    if (version != 1 && version != 2)
        throw ScanCacheError::corrupt();
    return version;
}

ScanSnapshotInfo readHeader(Reader& reader) {
    ScanSnapshotInfo info;
    info.path = reader.string();
    info.name = reader.string();
    info.date = reader.f64();
    if (!std::isfinite(info.date))
        throw ScanCacheError::corrupt();
    std::int64_t expected = reader.i64();
    if (expected >= 0)
        info.expectedBytes = expected;
    info.isVolume = reader.u8() == 1;
    info.errorCount = reader.i64();
    return info;
}

struct Record {
    std::string_view name;
    FileNode::Kind kind;
    bool unreadable;
    std::int64_t size;
    std::int64_t itemCount;
    std::int64_t modified;
    std::uint32_t childCount;
};

Record readRecord(Reader& reader, std::uint8_t version, bool isRoot) {
    Record r;
    r.name = reader.string();
    std::uint8_t flags = reader.u8();
    r.size = reader.i64();
    r.itemCount = reader.i64();
    r.modified = version >= 2 ? reader.i64() : 0;
    r.childCount = reader.u32();
    std::uint8_t kind = flags & kindBits;
    r.kind = kind <= static_cast<std::uint8_t>(FileNode::Kind::hidden) ? static_cast<FileNode::Kind>(kind)
                                                                       : FileNode::Kind::other;
    r.unreadable = (flags & unreadableBit) != 0;
    if (r.name.size() > FileNode::maxNameLength || r.size < 0 || r.itemCount < 0 ||
        (!isRoot && !isAcceptableChildName(r.name)))
        throw ScanCacheError::corrupt();
    return r;
}

FileNode* makeNode(FileTree& tree, const Record& r, std::optional<std::string_view> rootPath) {
    FileNode* node = tree.makeNode(r.name, r.kind, r.size, r.itemCount, rootPath);
    node->setUnreadable(r.unreadable);
    node->setModified(r.modified);
    return node;
}

// Rebuilds the tree from its pre-order records. Children of the open folders collect in one
// vector (each folder owns the slice from its start) and are set, in stored order, when the
// folder's last record has been read.
std::shared_ptr<FileTree> readNodes(Reader& reader, std::uint8_t version, std::string_view rootPath) {
    auto tree = std::make_shared<FileTree>();
    Record rootRecord = readRecord(reader, version, true);
    FileNode* root = makeNode(*tree, rootRecord, rootPath);
    tree->setRoot(root);
    struct Open {
        FileNode* folder;
        std::uint32_t remaining;
        std::size_t firstChild; // index into `children`
    };
    std::vector<Open> open;
    std::vector<FileNode*> children;
    if (rootRecord.childCount > 0)
        open.push_back({root, rootRecord.childCount, 0});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.remaining == 0) {
            auto first = children.begin() + static_cast<std::ptrdiff_t>(top.firstChild);
            tree->setChildren(top.folder,
                              std::span<FileNode* const>(&*first, children.size() - top.firstChild));
            children.resize(top.firstChild);
            open.pop_back();
            continue;
        }
        --top.remaining;
        Record record = readRecord(reader, version, false);
        FileNode* node = makeNode(*tree, record, std::nullopt);
        children.push_back(node);
        if (record.childCount > 0)
            open.push_back({node, record.childCount, children.size()});
    }
    return tree;
}

// ---- Writing ------------------------------------------------------------------------------

class Writer {
public:
    explicit Writer(const ChunkSink& sink) : sink_(sink) { buffer_.reserve(writeChunkBytes + 256); }

    void bytes(std::string_view data) { buffer_.append(data); }
    void u8(std::uint8_t v) { buffer_.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) { little(v, 4); }
    void i64(std::int64_t v) { little(static_cast<std::uint64_t>(v), 8); }
    void f64(double v) { little(std::bit_cast<std::uint64_t>(v), 8); }
    // The caller has checked that the length fits in 32 bits.
    void string(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s);
    }
    // Hands full chunks on; false when the sink failed.
    bool flushIfFull() { return buffer_.size() < writeChunkBytes || flush(); }
    bool flush() {
        if (buffer_.empty())
            return true;
        bool ok = sink_(buffer_);
        buffer_.clear();
        return ok;
    }

private:
    void little(std::uint64_t v, int count) {
        char out[8];
        for (int i = 0; i < count; ++i, v >>= 8)
            out[i] = static_cast<char>(v & 0xFF);
        buffer_.append(out, static_cast<std::size_t>(count));
    }

    const ChunkSink& sink_;
    std::string buffer_;
};

bool fitsString(std::string_view s) {
    return s.size() <= UINT32_MAX;
}

std::error_code writeAll(const FileNode& root, const ScanSnapshotInfo& info, const ChunkSink& sink,
                         const StopCheck& shouldStop) {
    if (!fitsString(info.path) || !fitsString(info.name))
        return errc(std::errc::value_too_large);
    if (!std::isfinite(info.date))
        return errc(std::errc::invalid_argument);
    Writer out(sink);
    out.bytes(ScanCache::magic);
    out.u8(ScanCache::writtenVersion);
    out.string(info.path);
    out.string(info.name);
    out.f64(info.date);
    out.i64(info.expectedBytes.value_or(-1));
    out.u8(info.isVolume ? 1 : 0);
    out.i64(info.errorCount);

    std::vector<const FileNode*> stack{&root};
    std::size_t written = 0;
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        if (++written % stopCheckInterval == 0 && shouldStop && shouldStop())
            return errc(std::errc::operation_canceled);
        std::string_view name = node->name();
        // Node names hold at most 65,535 bytes and child counts 32 bits, so every node fits
        // the format; what the reader would refuse is refused here too, so a save never
        // stores a file that cannot be loaded.
        if (node->size() < 0 || node->itemCount() < 0 || (node != &root && !isAcceptableChildName(name)))
            return errc(std::errc::invalid_argument);
        out.string(name);
        out.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(node->kind()) |
                                         (node->isUnreadable() ? unreadableBit : 0)));
        out.i64(node->size());
        out.i64(node->itemCount());
        out.i64(node->modified());
        out.u32(node->childCount());
        if (!out.flushIfFull())
            return errc(std::errc::io_error);
        auto kids = node->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return out.flush() ? std::error_code() : errc(std::errc::io_error);
}

// ---- The folder ---------------------------------------------------------------------------

struct DirectoryState {
    std::mutex mutex;
    std::optional<std::string> folder;
    std::set<std::string> tidied; // folders whose stale temporary files are gone
};

DirectoryState& directoryState() {
    static DirectoryState state;
    return state;
}

std::string currentFolderLocked(DirectoryState& state) {
    if (!state.folder)
        state.folder = paths::programFolder() + "/Scans";
    return *state.folder;
}

// The folder for a store operation. The first use of a folder removes the temporary files
// that an interrupted save left; it runs under the lock, before any save of this process can
// have created a temporary file there.
std::string usedFolder() {
    DirectoryState& state = directoryState();
    std::lock_guard lock(state.mutex);
    std::string folder = currentFolderLocked(state);
    if (state.tidied.insert(folder).second)
        removeStaleTemporaryFiles(folder);
    return folder;
}

std::string currentName(std::string_view path) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.qmscan",
                  static_cast<unsigned long long>(ScanCache::fnv1a(path)));
    return name;
}

std::string previousName(std::string_view path) {
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.prev.qmscan",
                  static_cast<unsigned long long>(ScanCache::fnv1a(path)));
    return name;
}

// The header of a file's first bytes, without the root record; none when damaged.
std::optional<ScanSnapshotInfo> headerOnly(std::string_view bytes) {
    try {
        Reader reader(bytes);
        readPreamble(reader);
        return readHeader(reader);
    } catch (const ScanCacheError&) {
        return std::nullopt;
    }
}

} // namespace

// ---- Naming ---------------------------------------------------------------------------------

std::uint64_t ScanCache::fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string ScanCache::directory() {
    DirectoryState& state = directoryState();
    std::lock_guard lock(state.mutex);
    return currentFolderLocked(state);
}

void ScanCache::setDirectory(std::string folder) {
    DirectoryState& state = directoryState();
    std::lock_guard lock(state.mutex);
    state.folder = std::move(folder);
}

std::string ScanCache::fileName(std::string_view path) {
    return currentName(path);
}
std::string ScanCache::filePath(std::string_view path) {
    return directory() + "/" + currentName(path);
}
std::string ScanCache::previousFilePath(std::string_view path) {
    return directory() + "/" + previousName(path);
}

// ---- Bytes ----------------------------------------------------------------------------------

std::optional<ScanCache::Loaded> ScanCache::readTree(std::string_view bytes,
                                                     std::optional<std::string_view> expectedPath) {
    Reader reader(bytes);
    std::uint8_t version = readPreamble(reader);
    ScanSnapshotInfo info = readHeader(reader);
    if (expectedPath && info.path != *expectedPath)
        return std::nullopt;
    Loaded loaded;
    loaded.tree = readNodes(reader, version, info.path);
    info.scannedBytes = loaded.tree->root()->size();
    loaded.info = std::move(info);
    loaded.version = version;
    return loaded;
}

std::optional<ScanSnapshotInfo> ScanCache::readInfo(std::string_view bytes,
                                                    std::optional<std::string_view> expectedPath) {
    Reader reader(bytes);
    std::uint8_t version;
    ScanSnapshotInfo info;
    try {
        version = readPreamble(reader);
        info = readHeader(reader);
    } catch (const ScanCacheError&) {
        return std::nullopt;
    }
    if (expectedPath && info.path != *expectedPath)
        return std::nullopt;
    try {
        info.scannedBytes = readRecord(reader, version, true).size;
    } catch (const ScanCacheError&) {
        // The root record runs past the bytes read or is damaged: the header still counts.
    }
    return info;
}

std::error_code ScanCache::write(const FileNode& root, const ScanSnapshotInfo& info, const ChunkSink& sink,
                                 const SaveControl& control) {
    std::error_code ec = writeAll(root, info, sink, control.shouldStop);
    if (control.treeDone)
        control.treeDone();
    return ec;
}

// ---- Files ----------------------------------------------------------------------------------

std::optional<ScanCache::Loaded> ScanCache::loadFile(const std::string& file,
                                                     std::optional<std::string_view> expectedPath) {
    FileBytes bytes;
    if (std::error_code ec = readRegularFile(file, bytes)) {
        if (isMissing(ec))
            return std::nullopt;
        throw std::system_error(ec, "cannot read " + file);
    }
    return readTree(bytes.view(), expectedPath);
}

std::optional<ScanSnapshotInfo> ScanCache::infoOfFile(const std::string& file,
                                                      std::optional<std::string_view> expectedPath) {
    std::string bytes;
    if (readRegularFile(file, bytes, headerReadLimit) || bytes.empty())
        return std::nullopt;
    return readInfo(bytes, expectedPath);
}

// ---- The store ------------------------------------------------------------------------------

void ScanCache::rotateToPrevious(std::string_view path) {
    std::string folder = usedFolder();
    std::string current = folder + "/" + currentName(path);
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0)
        return; // no current file: an existing previous file stays
    // rename() replaces the previous file in one step; when that fails (the previous name is
    // taken by something that cannot be replaced) the current file stays, and the next save
    // replaces it.
    (void)::rename(current.c_str(), (folder + "/" + previousName(path)).c_str());
}

std::error_code ScanCache::save(const FileNode& root, const ScanSnapshotInfo& info,
                                const SaveControl& control) {
    bool treeReleased = false;
    auto releaseTree = [&] {
        if (!treeReleased && control.treeDone)
            control.treeDone();
        treeReleased = true;
    };
    std::string folder = usedFolder();
    if (!paths::makeFolders(folder)) {
        std::error_code ec(errno, std::generic_category());
        releaseTree();
        return ec;
    }
    std::error_code produced;
    std::error_code written =
        writeFileAtomically(folder + "/" + currentName(info.path), [&](const ChunkSink& sink) {
            produced = writeAll(root, info, sink, control.shouldStop);
            releaseTree();
            return !produced;
        });
    releaseTree();
    // A refusal of our own (stopped, unrepresentable) says more than the ECANCELED it causes;
    // a sink failure is better told by the file system's own error.
    if (produced && produced != errc(std::errc::io_error))
        return produced;
    return written;
}

std::optional<ScanCache::Loaded> ScanCache::load(std::string_view path) {
    return loadFile(usedFolder() + "/" + currentName(path), path);
}

std::optional<ScanCache::Loaded> ScanCache::loadPrevious(std::string_view path) {
    return loadFile(usedFolder() + "/" + previousName(path), path);
}

std::optional<ScanSnapshotInfo> ScanCache::info(std::string_view path) {
    return infoOfFile(usedFolder() + "/" + currentName(path), path);
}

std::optional<ScanSnapshotInfo> ScanCache::previousInfo(std::string_view path) {
    return infoOfFile(usedFolder() + "/" + previousName(path), path);
}

std::vector<ScanSnapshotInfo> ScanCache::allInfos() {
    std::vector<ScanSnapshotInfo> out;
    std::string folder = usedFolder();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return out;
    constexpr std::string_view extension = ".qmscan";
    std::string bytes;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() <= extension.size() || name.substr(name.size() - extension.size()) != extension)
            continue;
        if (readRegularFile(folder + "/" + std::string(name), bytes, headerReadLimit))
            continue;
        std::optional<ScanSnapshotInfo> header = headerOnly(bytes);
        // Only a file under the name its own path gives: drops previous generations and files
        // moved or copied to another name.
        if (header && currentName(header->path) == name)
            out.push_back(std::move(*header));
    }
    ::closedir(dir);
    return out;
}

void ScanCache::remove(std::string_view path) {
    std::string folder = usedFolder();
    (void)::unlink((folder + "/" + currentName(path)).c_str());
    (void)::unlink((folder + "/" + previousName(path)).c_str());
}

// ---- Save order -----------------------------------------------------------------------------

namespace {

struct SaveLine {
    std::uint64_t issued = 0;  // tickets handed out
    std::uint64_t serving = 0; // the ticket whose turn it is
    std::set<std::uint64_t> givenUp;
    std::set<std::uint64_t> rotations;     // rotation tickets not yet served
    std::optional<std::uint64_t> lastSave; // the newest save ticket
};

struct SaveLines {
    std::mutex mutex;
    std::condition_variable turnChanged;
    std::unordered_map<std::string, SaveLine> lines;
};

SaveLines& saveLines() {
    static SaveLines lines;
    return lines;
}

} // namespace

ScanCache::SaveSerializer::Ticket ScanCache::SaveSerializer::issue(std::string_view path, Step step) {
    SaveLines& all = saveLines();
    std::lock_guard lock(all.mutex);
    SaveLine& line = all.lines[std::string(path)];
    const std::uint64_t number = line.issued++;
    if (step == Step::save)
        line.lastSave = number;
    else if (step == Step::rotation)
        line.rotations.insert(number);
    return Ticket(std::string(path), number);
}

ScanCache::SaveSerializer::Ticket::Ticket(Ticket&& other) noexcept
    : path_(std::move(other.path_)), number_(other.number_), finished_(other.finished_) {
    other.finished_ = true;
}

ScanCache::SaveSerializer::Ticket& ScanCache::SaveSerializer::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        finish();
        path_ = std::move(other.path_);
        number_ = other.number_;
        finished_ = other.finished_;
        other.finished_ = true;
    }
    return *this;
}

void ScanCache::SaveSerializer::Ticket::waitForTurn() {
    if (finished_)
        return;
    SaveLines& all = saveLines();
    std::unique_lock lock(all.mutex);
    all.turnChanged.wait(lock, [&] { return all.lines[path_].serving == number_; });
}

bool ScanCache::SaveSerializer::Ticket::superseded() const {
    SaveLines& all = saveLines();
    std::lock_guard lock(all.mutex);
    auto it = all.lines.find(path_);
    if (it == all.lines.end() || !it->second.lastSave || *it->second.lastSave <= number_)
        return false;
    // A rotation in between moves this save's file aside before the newer save replaces it.
    const std::set<std::uint64_t>& rotations = it->second.rotations;
    auto rotation = rotations.upper_bound(number_);
    return rotation == rotations.end() || *rotation > *it->second.lastSave;
}

void ScanCache::SaveSerializer::Ticket::finish() {
    if (finished_)
        return;
    finished_ = true;
    SaveLines& all = saveLines();
    {
        std::lock_guard lock(all.mutex);
        auto it = all.lines.find(path_);
        if (it == all.lines.end())
            return;
        SaveLine& line = it->second;
        if (line.serving != number_) {
            // Not our turn yet: the saves before us skip our place when they end.
            line.givenUp.insert(number_);
            return;
        }
        ++line.serving;
        while (!line.givenUp.empty() && *line.givenUp.begin() == line.serving) {
            line.givenUp.erase(line.givenUp.begin());
            ++line.serving;
        }
        line.rotations.erase(line.rotations.begin(), line.rotations.lower_bound(line.serving));
        if (line.serving == line.issued)
            all.lines.erase(it); // nobody waits: forget the path
    }
    all.turnChanged.notify_all();
}

} // namespace tarvenik

std::size_t
std::hash<tarvenik::ScanSnapshotInfo>::operator()(const tarvenik::ScanSnapshotInfo& info) const noexcept {
    std::size_t seed = 0;
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<std::string>()(info.path));
    mix(std::hash<std::string>()(info.name));
    mix(std::hash<double>()(info.date));
    mix(std::hash<std::optional<std::int64_t>>()(info.expectedBytes));
    mix(std::hash<bool>()(info.isVolume));
    mix(std::hash<std::int64_t>()(info.errorCount));
    mix(std::hash<std::optional<std::int64_t>>()(info.scannedBytes));
    return seed;
}
