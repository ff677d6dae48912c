#include "TarvenikCore/ScanCachePlace.h"

#include "TarvenikCore/Platform/AtomicFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace tarvenik::scan_cache {
namespace {

constexpr char firstLine[] = "tarvenik-scan-place 1";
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
         << "boot " << (isPlainWord(place.bootId) ? place.bootId : std::string("-")) << "\n";
    return writeFileAtomically(placeFileOf(storedFile), text.str());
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
    if (!std::getline(in, line) || line != firstLine)
        return record;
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

bool ScanCache::belongs(const RecordedPlace& record, std::uint64_t device, std::uint64_t inode) {
    switch (record.kind) {
    case RecordedPlace::Kind::absent:
        return true;
    case RecordedPlace::Kind::unusable:
        return false;
    case RecordedPlace::Kind::recorded:
        break;
    }
    const std::string& boot = bootId();
    // Another boot: device numbers need not have survived it. A boot that cannot be told
    // apart counts as this one (a refused result is scanned again; a wrong one is not).
    if (!boot.empty() && !record.place.bootId.empty() && record.place.bootId != boot)
        return true;
    return record.place.known() && record.place.device == device && record.place.inode == inode;
}

} // namespace tarvenik
