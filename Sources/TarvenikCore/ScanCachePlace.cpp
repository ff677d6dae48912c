#include "TarvenikCore/ScanCachePlace.h"

#include "TarvenikCore/Platform/AtomicFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace tarvenik::scan_cache {
namespace {

constexpr char firstLine[] = "tarvenik-scan-place 2";
constexpr char firstLineBeforeMarks[] = "tarvenik-scan-place 1";
constexpr char foldersFirstLine[] = "tarvenik-scan-folders 2";
// A record is a few lines; anything longer is not one.
constexpr std::size_t readLimit = 4096;

// Which file stands at a path, and which of its versions.
struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

bool stampOf(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = stampOf(st);
    return true;
}

// A boot id is the kernel's UUID text; nothing that could break the line format.
bool isPlainWord(const std::string& text) {
    if (text.empty() || text.size() > 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-'))
            return false;
    return true;
}

} // namespace

std::string placeFileOf(const std::string& storedFile) {
    return storedFile + ".place";
}

std::error_code writePlace(const std::string& storedFile, const ScanPlace& place, int fileDescriptor) {
    FileStamp stamp;
    if (fileDescriptor >= 0) {
        struct stat st {};
        if (::fstat(fileDescriptor, &st) != 0)
            return std::error_code(errno, std::generic_category());
        stamp = stampOf(st);
    } else if (!stampOf(storedFile, stamp)) {
        return std::error_code(errno ? errno : ENOENT, std::generic_category());
    }
    std::ostringstream text;
    text << firstLine << "\n"
         << "file " << stamp.device << ' ' << stamp.inode << ' ' << stamp.size << ' ' << stamp.seconds << ' '
         << stamp.nanoseconds << "\n"
         << "folder " << place.device << ' ' << place.inode << "\n"
         << "boot " << (isPlainWord(place.bootId) ? place.bootId : std::string("-")) << "\n"
         << "volume " << (isVolumeWord(place.mark.volume) ? place.mark.volume : std::string("-")) << "\n"
         << "born " << place.mark.bornSeconds << ' ' << place.mark.bornNanoseconds << "\n";
    return writeFileAtomically(placeFileOf(storedFile), text.str());
}

std::string foldersFileOf(const std::string& storedFile) {
    return storedFile + ".folders";
}

bool TreeIdentities::whole() const {
    auto known = [](std::uint32_t value) { return value != 0; };
    return std::all_of(folders.begin(), folders.end(), known) &&
           std::all_of(lengths.begin(), lengths.end(), known);
}

std::error_code writeFolderIds(const std::string& storedFile, const TreeIdentities& ids, int fileDescriptor) {
    struct stat st {};
    if (::fstat(fileDescriptor, &st) != 0)
        return std::error_code(errno, std::generic_category());
    const FileStamp stamp = stampOf(st);
    std::ostringstream text;
    text << foldersFirstLine << "\n"
         << "file " << stamp.inode << ' ' << stamp.size << ' ' << stamp.seconds << ' ' << stamp.nanoseconds
         << "\n"
         << "count " << ids.folders.size() << ' ' << ids.lengths.size() << "\n";
    std::string bytes = text.str();
    bytes.reserve(bytes.size() + (ids.folders.size() + ids.lengths.size()) * 4);
    for (const auto* list : {&ids.folders, &ids.lengths})
        for (std::uint32_t id : *list)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((id >> shift) & 0xFF));
    return writeFileAtomically(foldersFileOf(storedFile), bytes);
}

std::optional<TreeIdentities> readFolderIds(const std::string& storedFile) {
    FileBytes bytes;
    if (readRegularFile(foldersFileOf(storedFile), bytes))
        return std::nullopt;
    const std::string_view all = bytes.view();
    // Three lines of text, then the ids.
    std::size_t end = 0;
    for (int line = 0; line < 3; ++line) {
        end = all.find('\n', end);
        if (end == std::string_view::npos || end > 256)
            return std::nullopt;
        ++end;
    }
    std::istringstream in(std::string(all.substr(0, end)));
    std::string line, word;
    FileStamp recorded, now;
    std::size_t folders = 0, others = 0;
    if (!std::getline(in, line) || line != foldersFirstLine)
        return std::nullopt;
    if (!(in >> word) || word != "file" ||
        !(in >> recorded.inode >> recorded.size >> recorded.seconds >> recorded.nanoseconds))
        return std::nullopt;
    const std::size_t values = (all.size() - end) / 4;
    if (!(in >> word) || word != "count" || !(in >> folders >> others) || folders > values ||
        values - folders != others || (all.size() - end) % 4 != 0)
        return std::nullopt;
    // Named by all of its stamp but the device, which need not survive a reboot.
    if (!stampOf(storedFile, now))
        return std::nullopt;
    now.device = recorded.device;
    if (!(now == recorded))
        return std::nullopt;
    TreeIdentities ids;
    ids.folders.resize(folders);
    ids.lengths.resize(others);
    const auto* at = reinterpret_cast<const unsigned char*>(all.data() + end);
    for (auto* list : {&ids.folders, &ids.lengths})
        for (std::uint32_t& value : *list) {
            value = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                    std::uint32_t{at[3]} << 24;
            at += 4;
        }
    // Every value was known when it was written: a zero is damage.
    if (!ids.whole())
        return std::nullopt;
    return ids;
}

RecordedPlace readPlace(const std::string& storedFile) {
    RecordedPlace record;
    std::string bytes;
    if (std::error_code ec = readRegularFile(placeFileOf(storedFile), bytes, readLimit)) {
        if (ec.value() != ENOENT)
            record.kind = RecordedPlace::Kind::unusable;
        return record;
    }
    record.kind = RecordedPlace::Kind::unusable;
    std::istringstream in(bytes);
    std::string line, word;
    FileStamp recorded, now;
    ScanPlace place;
    if (!std::getline(in, line) || (line != firstLine && line != firstLineBeforeMarks))
        return record;
    const bool marked = line == firstLine;
    if (!(in >> word) || word != "file" ||
        !(in >> recorded.device >> recorded.inode >> recorded.size >> recorded.seconds >>
          recorded.nanoseconds))
        return record;
    if (!(in >> word) || word != "folder" || !(in >> place.device >> place.inode))
        return record;
    if (!(in >> word) || word != "boot" || !(in >> place.bootId))
        return record;
    if (place.bootId == "-")
        place.bootId.clear();
    else if (!isPlainWord(place.bootId))
        return record;
    if (marked) {
        if (!(in >> word) || word != "volume" || !(in >> place.mark.volume))
            return record;
        if (place.mark.volume == "-")
            place.mark.volume.clear();
        else if (!isVolumeWord(place.mark.volume))
            return record;
        if (!(in >> word) || word != "born" || !(in >> place.mark.bornSeconds >> place.mark.bornNanoseconds))
            return record;
    }
    if (in >> word) // anything after the record
        return record;
    if (!stampOf(storedFile, now))
        return record;
    // Device numbers need not survive a reboot (subvolumes, volume managers): a record from
    // another boot names its file by the rest of its stamp.
    const std::string& boot = ScanCache::bootId();
    if (!boot.empty() && !place.bootId.empty() && place.bootId != boot)
        now.device = recorded.device;
    if (!(now == recorded))
        return record;
    record.kind = RecordedPlace::Kind::recorded;
    record.version = marked ? 2 : 1;
    record.place = std::move(place);
    return record;
}

} // namespace tarvenik::scan_cache

namespace tarvenik {

// ---- The records of the store ---------------------------------------------------------------

RecordedPlace ScanCache::recordedPlace(std::string_view path) {
    return scan_cache::readPlace(scan_cache::usedFolder() + "/" + scan_cache::currentName(path));
}

RecordedPlace ScanCache::recordedPreviousPlace(std::string_view path) {
    return scan_cache::readPlace(scan_cache::usedFolder() + "/" + scan_cache::previousName(path));
}

std::string ScanCache::placeFilePath(std::string_view path) {
    return scan_cache::placeFileOf(filePath(path));
}

const std::string& ScanCache::bootId() {
    static const std::string id = [] {
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::string text;
        if (!(in >> text))
            text.clear();
        return text;
    }();
    return id;
}

bool ScanCache::belongs(const RecordedPlace& record, const ScanPlace& now) {
    switch (record.kind) {
    case RecordedPlace::Kind::absent:
        return true;
    case RecordedPlace::Kind::unusable:
        return false;
    case RecordedPlace::Kind::recorded:
        break;
    }
    const std::string& boot = bootId();
    // A boot that cannot be told apart counts as this one (a refused result is scanned again;
    // a wrong one is not).
    const bool sameBoot = boot.empty() || record.place.bootId.empty() || record.place.bootId == boot;
    // Another volume in the slot, or the folder made again, has the same numbers: the marks
    // tell them apart, across a reboot too.
    if (compareMarks(record.place.mark, now.mark, sameBoot) == MarkVerdict::other)
        return false;
    // Mounted again under another device number (a disk plugged in again, another loop
    // device): the volume's lasting identity stands for the device, with the inode where inodes
    // survive a mount and the path alone where they do not; within one mount the inode counts.
    if (sameLastingVolume(record.place.mark, now.mark) && !(sameBoot && record.place.device == now.device) &&
        (!now.mark.lastingInodes || record.place.inode == now.inode))
        return true;
    // Another boot: device numbers need not have survived it.
    if (!sameBoot)
        return true;
    return record.place.known() && record.place.device == now.device && record.place.inode == now.inode;
}

} // namespace tarvenik
