#pragma once

// Reading a stored scan's bytes (the format is described in ScanCache.h). Large files are
// decoded on several threads: one quick pass over the records' lengths and child counts cuts
// the pre-order stream into runs of sibling subtrees, the runs are decoded side by side into
// arenas of their own, and the few records above them are decoded last, taking the runs'
// nodes in their places. Every byte gets the same checks either way, and a damaged file
// fails the same way.

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/ScanCache.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace tarvenik::scan_cache {

// A record's flags: the node's kind in the low bits, and this bit when it could not be read.
constexpr std::uint8_t unreadableBit = 0x80;
constexpr std::uint8_t kindBits = 0x7F;

// A name that can stand below another in a path. The root's name is free (it may be a
// whole path).
inline bool isAcceptableChildName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// A cursor over the bytes of a file. Every read checks the bytes left first, so a count
// read from the file never makes an allocation larger than the file itself.
class Reader {
public:
    explicit Reader(std::string_view data, std::size_t offset = 0) : data_(data), offset_(offset) {}

    std::size_t offset() const { return offset_; }
    std::size_t size() const { return data_.size(); }
    std::string_view data() const { return data_; }

    std::string_view take(std::size_t count) {
        if (count > data_.size() - offset_)
            throw ScanCacheError::corrupt();
        std::string_view out = data_.substr(offset_, count);
        offset_ += count;
        return out;
    }
    void skip(std::size_t count) { take(count); }
    // Moves to `offset`, which a check of the same bytes found to be a record's start.
    void seek(std::size_t offset) {
        if (offset > data_.size())
            throw ScanCacheError::corrupt();
        offset_ = offset;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
    std::uint32_t u32() { return little<std::uint32_t>(take(4)); }
    std::int64_t i64() { return static_cast<std::int64_t>(little<std::uint64_t>(take(8))); }
    double f64() { return std::bit_cast<double>(little<std::uint64_t>(take(8))); }
    std::string_view string() { return take(u32()); }

private:
    template <typename T> static T little(std::string_view bytes) {
        T value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, bytes.data(), sizeof value);
        } else {
            for (std::size_t i = sizeof value; i-- > 0;)
                value = static_cast<T>((value << 8) | static_cast<unsigned char>(bytes[i]));
        }
        return value;
    }

    std::string_view data_;
    std::size_t offset_ = 0;
};

std::uint8_t readPreamble(Reader& reader);
ScanSnapshotInfo readHeader(Reader& reader);

struct Record {
    std::string_view name;
    FileNode::Kind kind;
    bool unreadable;
    std::int64_t size;
    std::int64_t itemCount;
    std::int64_t modified;
    std::uint32_t childCount;
};

// Reads and checks one record.
Record readRecord(Reader& reader, std::uint8_t version, bool isRoot);

// How a file's records are decoded: `threads` 0 picks by the file's size and the machine,
// 1 decodes on the calling thread alone; `runRecords` 0 sizes the runs by the file.
struct DecodeSplit {
    unsigned threads = 0;
    std::uint64_t runRecords = 0;
};

// Rebuilds the tree from the pre-order records at the reader's position; the root keeps
// `rootPath`.
std::shared_ptr<FileTree> readNodes(Reader& reader, std::uint8_t version, std::string_view rootPath,
                                    DecodeSplit split = {});

} // namespace tarvenik::scan_cache
