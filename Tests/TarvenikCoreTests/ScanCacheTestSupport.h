/*
 * Gives the stored-scan tests two independent routes to the same bytes: Bytes spells a cache file
 * out by hand, while encode sends a real tree through ScanCache::write. The defaults of
 * Bytes::header and the values of infoFor describe the same header, so the length of a hand-made
 * header also locates fields in encoded output; change the two together. ScopedCacheFolder
 * redirects the process-wide store directory, so it has to be alive before a test saves or loads
 * by path.
 */
#pragma once

// What the stored-scan tests share: hand-made cache bytes, a tree with every kind and flag,
// and a store pointed at a folder of the test's own.

#include "Support/Fixtures.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tarvenik::scan_cache_tests {

using Kind = FileNode::Kind;
using fixtures::TempDir;

// Hand-made cache bytes, field by field.
struct Bytes {
    std::string data;
    Bytes& raw(std::string_view s) {
        data.append(s);
        return *this;
    }
    Bytes& u8(std::uint8_t v) {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u32(std::uint32_t v) { return little(v, 4); }
    Bytes& i64(std::int64_t v) { return little(static_cast<std::uint64_t>(v), 8); }
    // The bit pattern is copied, not the value converted, so NaN and the infinities can be put
    // into a file as they are.
    Bytes& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return little(bits, 8);
    }
    // The prefix is the true length of s. A test that wants a false length calls u32 and raw
    // itself.
    Bytes& str(std::string_view s) { return u32(static_cast<std::uint32_t>(s.size())).raw(s); }
    // Appends the low n bytes of v, lowest first, whatever the byte order of the host: 12288 is
    // 0x3000, so with n = 8 it gives 00 30 and six zero bytes.
    Bytes& little(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i, v >>= 8)
            data.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }

    // Preamble and header.
    Bytes& header(std::uint8_t version = 2, std::string_view path = "/p", double date = 1.5,
                  std::int64_t expected = -1) {
        return raw("QMSC").u8(version).str(path).str("name").f64(date).i64(expected).u8(0).i64(0);
    }
    // The child count is merely a claim; the children are further record calls. The version must
    // match the one given to header, because version 1 records leave the modified field out.
    Bytes& record(std::string_view name, std::uint8_t flags, std::int64_t size, std::int64_t count,
                  std::uint32_t children, std::uint8_t version = 2, std::int64_t modified = 0) {
        str(name).u8(flags).i64(size).i64(count);
        if (version >= 2)
            i64(modified);
        return u32(children);
    }
};

inline std::string encode(const FileNode& root, const ScanSnapshotInfo& info) {
    std::string out;
    std::error_code ec = ScanCache::write(root, info, [&](std::string_view chunk) {
        out.append(chunk);
        return true;
    });
    // An ASSERT macro would not compile here: it returns without a value, and this function
    // returns a string.
    EXPECT_FALSE(ec) << ec.message();
    return out;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                out.emplace_back(e->d_name);
        ::closedir(dir);
    }
    // readdir gives no fixed order, so the names are sorted to compare equal from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Only ScanCacheError counts as corrupt. Another exception type, such as std::bad_alloc, escapes
// and fails the calling test.
inline bool isCorrupt(std::string_view bytes) {
    try {
        ScanCache::readTree(bytes, std::nullopt);
        return false;
    } catch (const ScanCacheError&) {
        return true;
    }
}

inline ScanSnapshotInfo infoFor(std::string path) {
    return ScanSnapshotInfo(std::move(path), "name", 1.5, {}, false, 0);
}

// A small tree with hostile names and every kind and flag.
inline std::shared_ptr<FileTree> mixedTree(std::string rootPath = "/p") {
    fixtures::TreeBuilder b(rootPath, "p");
    FileNode* odd = b.folder(b.root(), "odd", 4096, 10);
    // This name is not valid UTF-8, and the symlink below spells its accent as a separate
    // combining mark; both must survive byte for byte.
    b.file(odd, "bad\xff\xfe", 4096, 20);
    b.file(odd, "new\nline", 8192, -30);
    b.file(odd, "e\xcc\x81x", 100, 40, Kind::symlink);
    b.file(b.root(), "pipe", 0, 0, Kind::other);
    FileNode* locked = b.folder(b.root(), "locked", 4096, 50);
    locked->setUnreadable(true);
    auto tree = b.finish();
    b.root()->appendSyntheticChild(*tree, FileNode::hiddenSpaceName, 1 << 20);
    return tree;
}

// Points the store at a fresh folder and back at the former one afterwards, so no test leaves
// the process's store in a removed folder.
class ScopedCacheFolder {
public:
    // Members are initialized in declaration order, so dir_ must stay declared before folder_,
    // which is built from it.
    ScopedCacheFolder() : former_(ScanCache::directory()), folder_(dir_ / "Scans") {
        ScanCache::setDirectory(folder_);
    }
    // The body runs before the members are destroyed, so the store has left the folder by the time
    // dir_ goes.
    ~ScopedCacheFolder() { ScanCache::setDirectory(former_); }
    const std::string& folder() const { return folder_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string former_;
    std::string folder_;
};

} // namespace tarvenik::scan_cache_tests
