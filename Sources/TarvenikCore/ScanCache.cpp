#include "TarvenikCore/ScanCache.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/ScanCacheGenerations.h"
#include "TarvenikCore/ScanCachePlace.h"
#include "TarvenikCore/ScanCacheReader.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace tarvenik {
namespace {

using scan_cache::isAcceptableChildName;
using scan_cache::unreadableBit;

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

// `identities`, when given, receives each folder's identity and each other node's length in
// the order written.
std::error_code writeAll(const FileNode& root, const ScanSnapshotInfo& info, const ChunkSink& sink,
                         const StopCheck& shouldStop, scan_cache::TreeIdentities* identities = nullptr) {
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
        if (identities) {
            if (node->isDirectory())
                identities->folders.push_back(node->folderId());
            else // a synthetic node never moves: any known value does
                identities->lengths.push_back(node->isSynthetic() ? lengthStamp(0) : node->lengthStamp());
        }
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

// The header of a file's first bytes, without the root record; none when damaged.
std::optional<ScanSnapshotInfo> headerOnly(std::string_view bytes) {
    using namespace scan_cache;
    try {
        Reader reader(bytes);
        readPreamble(reader);
        return readHeader(reader);
    } catch (const ScanCacheError&) {
        return std::nullopt;
    }
}

} // namespace

// ---- The store's files ----------------------------------------------------------------------

namespace scan_cache {

// The folder for a store operation. The first use of a folder removes the temporary files
// that an interrupted save left and commits the results it had finished; it runs under the
// lock, before any save of this process can have written there.
std::string usedFolder() {
    DirectoryState& state = directoryState();
    std::lock_guard lock(state.mutex);
    std::string folder = currentFolderLocked(state);
    if (state.tidied.insert(folder).second) {
        removeStaleTemporaryFiles(folder);
        finishInterruptedSaves(folder);
    }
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

} // namespace scan_cache

using scan_cache::currentName;
using scan_cache::previousName;
using scan_cache::usedFolder;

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
    return readTree(bytes, expectedPath, 0, 0);
}

std::optional<ScanCache::Loaded> ScanCache::readTree(std::string_view bytes,
                                                     std::optional<std::string_view> expectedPath,
                                                     unsigned threads, std::uint64_t runRecords) {
    using namespace scan_cache;
    Reader reader(bytes);
    std::uint8_t version = readPreamble(reader);
    ScanSnapshotInfo info = readHeader(reader);
    if (expectedPath && info.path != *expectedPath)
        return std::nullopt;
    Loaded loaded;
    loaded.tree = readNodes(reader, version, info.path, DecodeSplit{threads, runRecords});
    info.scannedBytes = loaded.tree->root()->size();
    loaded.info = std::move(info);
    loaded.version = version;
    return loaded;
}

std::optional<ScanSnapshotInfo> ScanCache::readInfo(std::string_view bytes,
                                                    std::optional<std::string_view> expectedPath) {
    using namespace scan_cache;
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
    std::optional<Loaded> loaded = readTree(bytes.view(), expectedPath);
    // What the scan knew of its entries goes back on the nodes only while everything beside
    // the file names it: a place record with its marks and the identities of every folder and
    // length of every other node. Otherwise (an earlier build's result, a copied data folder, a
    // record that could not be written) every node stays "not known", which vouches for no
    // move until the folder is scanned again.
    const RecordedPlace place = loaded ? scan_cache::readPlace(file) : RecordedPlace{};
    std::optional<scan_cache::TreeIdentities> ids =
        place.kind == RecordedPlace::Kind::recorded && place.version >= 2 ? scan_cache::readFolderIds(file)
                                                                          : std::nullopt;
    if (ids) {
        std::vector<FileNode*> folders, others;
        forEachPreOrder(loaded->root(), [&](FileNode* node) {
            (node->isDirectory() ? folders : others).push_back(node);
            return true;
        });
        if (folders.size() == ids->folders.size() && others.size() == ids->lengths.size()) {
            for (std::size_t i = 0; i < folders.size(); ++i)
                loaded->tree->setFolderId(folders[i], ids->folders[i]);
            for (std::size_t i = 0; i < others.size(); ++i)
                others[i]->setLengthStamp(ids->lengths[i]);
        }
    }
    return loaded;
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
    // The previous generation is made from the current one, which stays in place with its
    // records until the next save replaces it: a crash meanwhile never leaves the path without
    // a current result. Without a current file an existing previous file stays.
    scan_cache::copyToPrevious(folder + "/" + currentName(path), folder + "/" + previousName(path));
}

std::error_code ScanCache::save(const FileNode& root, const ScanSnapshotInfo& info,
                                const SaveControl& control, const std::optional<ScanPlace>& place) {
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
    const std::string file = folder + "/" + currentName(info.path);
    std::error_code produced;
    // The new file's records are written, naming it, once it is whole and before it takes its
    // pending name; the commit then moves them and the file over the old ones (see
    // ScanCacheGenerations.h): a failure or a crash at any step leaves the old result with its
    // own records, or the new one whole with its records for the next start to commit.
    // The folders' identities are recorded first: the place vouches for the file only once
    // everything beside it names it. A tree with any of them not known (opened from a result
    // without its records) gets none: an identity made up now would vouch for what was never
    // scanned.
    scan_cache::TreeIdentities identities;
    auto recordPlace = [&](const std::string& pending, int fd) {
        if (identities.whole())
            if (std::error_code ec = scan_cache::writeFolderIds(pending, identities, fd))
                return ec;
        return scan_cache::writePlace(pending, *place, fd);
    };
    using RecordFor = std::function<std::error_code(const std::string&, int)>;
    std::error_code written = scan_cache::replaceCurrent(
        file,
        [&](const ChunkSink& sink) {
            produced = writeAll(root, info, sink, control.shouldStop, place ? &identities : nullptr);
            releaseTree();
            return !produced;
        },
        place ? RecordFor(recordPlace) : RecordFor());
    releaseTree();
    // A refusal of our own (stopped, unrepresentable) says more than the ECANCELED it causes;
    // a sink failure is better told by the file system's own error.
    if (produced && produced != errc(std::errc::io_error))
        return produced;
    // The old folders' record names the file replaced and vouches for nothing; it goes once
    // the new file is in place.
    if (!written && place && !identities.whole())
        (void)::unlink(scan_cache::foldersFileOf(file).c_str());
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
    scan_cache::removePending(folder + "/" + currentName(path));
    for (const std::string& file : {folder + "/" + currentName(path), folder + "/" + previousName(path)}) {
        (void)::unlink(file.c_str());
        (void)::unlink(scan_cache::placeFileOf(file).c_str());
        (void)::unlink(scan_cache::foldersFileOf(file).c_str());
    }
}

bool ScanCache::move(std::string_view from, std::string_view to, std::string_view name) {
    if (from == to || info(to) || previousInfo(to))
        return false;
    std::optional<Loaded> current;
    std::optional<Loaded> previous;
    try {
        current = load(from);
        previous = loadPrevious(from);
    } catch (const std::exception&) {
        return false;
    }
    if (!current && !previous)
        return false;
    // A record that cannot vouch for its file stays one that vouches for nothing.
    auto placeOf = [](const RecordedPlace& record) -> std::optional<ScanPlace> {
        if (record.kind == RecordedPlace::Kind::absent)
            return std::nullopt;
        if (record.kind == RecordedPlace::Kind::unusable)
            return ScanPlace{0, 0, bootId(), {}};
        return record.place;
    };
    const std::optional<ScanPlace> currentPlace = placeOf(recordedPlace(from));
    const std::optional<ScanPlace> previousPlace = placeOf(recordedPreviousPlace(from));
    auto rewrite = [&](const Loaded& loaded, const std::optional<ScanPlace>& place) {
        ScanSnapshotInfo moved = loaded.info;
        moved.path = std::string(to);
        moved.name = std::string(name);
        return !save(*loaded.root(), moved, {}, place);
    };
    if (previous) {
        if (!rewrite(*previous, previousPlace)) {
            remove(to);
            return false;
        }
        rotateToPrevious(to);
        if (!current) { // only a previous generation to carry: the copy made current goes
            const std::string made = filePath(to);
            for (const std::string& file :
                 {scan_cache::placeFileOf(made), scan_cache::foldersFileOf(made), made})
                (void)::unlink(file.c_str());
        }
    }
    if (current && !rewrite(*current, currentPlace)) {
        remove(to);
        return false;
    }
    remove(from);
    return true;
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
