#include "Support/Fixtures.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

using namespace tarvenik;
using fixtures::dumpTree;
using fixtures::TempDir;
using Kind = FileNode::Kind;

namespace {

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
    Bytes& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return little(bits, 8);
    }
    Bytes& str(std::string_view s) { return u32(static_cast<std::uint32_t>(s.size())).raw(s); }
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
    Bytes& record(std::string_view name, std::uint8_t flags, std::int64_t size, std::int64_t count,
                  std::uint32_t children, std::uint8_t version = 2, std::int64_t modified = 0) {
        str(name).u8(flags).i64(size).i64(count);
        if (version >= 2)
            i64(modified);
        return u32(children);
    }
};

std::string encode(const FileNode& root, const ScanSnapshotInfo& info) {
    std::string out;
    std::error_code ec = ScanCache::write(root, info, [&](std::string_view chunk) {
        out.append(chunk);
        return true;
    });
    EXPECT_FALSE(ec) << ec.message();
    return out;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                out.emplace_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool isCorrupt(std::string_view bytes) {
    try {
        ScanCache::readTree(bytes, std::nullopt);
        return false;
    } catch (const ScanCacheError&) {
        return true;
    }
}

ScanSnapshotInfo infoFor(std::string path) {
    return ScanSnapshotInfo(std::move(path), "name", 1.5, {}, false, 0);
}

// A small tree with hostile names and every kind and flag.
std::shared_ptr<FileTree> mixedTree(std::string rootPath = "/p") {
    fixtures::TreeBuilder b(rootPath, "p");
    FileNode* odd = b.folder(b.root(), "odd", 4096, 10);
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
    ScopedCacheFolder() : former_(ScanCache::directory()), folder_(dir_ / "Scans") {
        ScanCache::setDirectory(folder_);
    }
    ~ScopedCacheFolder() { ScanCache::setDirectory(former_); }
    const std::string& folder() const { return folder_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string former_;
    std::string folder_;
};

class ScanCacheStore : public ::testing::Test {
protected:
    ScopedCacheFolder scope;
    const TempDir& dir = scope.dir();
    const std::string& folder = scope.folder();
};

} // namespace

// ---- Byte format --------------------------------------------------------------------------

TEST(ScanCacheFormat, GoldenBytesWrittenAndRead) {
    FileTree tree;
    FileNode* root = tree.makeNode("/", Kind::directory, 12288, 1, "/");
    root->setModified(1700000000);
    FileNode* file = tree.makeNode("a.txt", Kind::file, 8192, 1);
    file->setModified(1699999999);
    tree.setRoot(root);
    tree.setChildren(root, std::vector<FileNode*>{file});
    ScanSnapshotInfo info("/", "Disk", 1700000000.5, std::nullopt, true, 2);

    static const char goldenBytes[] = "QMSC\x02"
                                      "\x01\x00\x00\x00/"
                                      "\x04\x00\x00\x00"
                                      "Disk"
                                      "\x00\x00\x20\x40\xfc\x54\xd9\x41" // date
                                      "\xff\xff\xff\xff\xff\xff\xff\xff" // no expected bytes
                                      "\x01"                             // volume
                                      "\x02\x00\x00\x00\x00\x00\x00\x00" // errors
                                      "\x01\x00\x00\x00/"                // root
                                      "\x00"                             // directory
                                      "\x00\x30\x00\x00\x00\x00\x00\x00" // 12288
                                      "\x01\x00\x00\x00\x00\x00\x00\x00" // 1 item
                                      "\x00\xf1\x53\x65\x00\x00\x00\x00" // modified
                                      "\x01\x00\x00\x00"                 // 1 child
                                      "\x05\x00\x00\x00"
                                      "a.txt"                            // file
                                      "\x01"                             // file
                                      "\x00\x20\x00\x00\x00\x00\x00\x00" // 8192
                                      "\x01\x00\x00\x00\x00\x00\x00\x00" // 1 item
                                      "\xff\xf0\x53\x65\x00\x00\x00\x00" // modified
                                      "\x00\x00\x00\x00";                // no children
    const std::string golden(goldenBytes, sizeof goldenBytes - 1);
    EXPECT_EQ(encode(*root, info), golden);

    auto loaded = ScanCache::readTree(golden, "/");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 2);
    ScanSnapshotInfo expected = info;
    expected.scannedBytes = 12288;
    EXPECT_EQ(loaded->info, expected);
    const FileNode* r = loaded->root();
    EXPECT_EQ(r->rootPath(), std::optional<std::string_view>("/"));
    ASSERT_EQ(r->childCount(), 1u);
    EXPECT_EQ(r->children()[0]->parent(), r);
    EXPECT_EQ(dumpTree(r), dumpTree(root));

    // The store writes the same bytes.
    ScopedCacheFolder scope;
    ASSERT_FALSE(ScanCache::save(*root, info));
    EXPECT_EQ(readAll(ScanCache::filePath("/")), golden);
}

TEST(ScanCacheFormat, FlagsAndKindsTable) {
    struct Case {
        Kind kind;
        bool unreadable;
        std::uint8_t flags;
    } written[] = {{Kind::directory, true, 128},
                   {Kind::hidden, false, 4},
                   {Kind::symlink, false, 2},
                   {Kind::other, true, 131}};
    for (const auto& c : written) {
        FileTree tree;
        FileNode* root = tree.makeNode("r", c.kind, 0, 0, "/p");
        root->setUnreadable(c.unreadable);
        std::string bytes = encode(*root, infoFor("/p"));
        std::size_t flagsAt = Bytes().header().data.size() + 4 + 1;
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[flagsAt]), c.flags);
    }
    struct Read {
        std::uint8_t flags;
        Kind kind;
        bool unreadable;
    } read[] = {{133, Kind::other, true},     {5, Kind::other, false},  {127, Kind::other, false},
                {128, Kind::directory, true}, {4, Kind::hidden, false}, {129, Kind::file, true}};
    for (const auto& c : read) {
        auto loaded = ScanCache::readTree(Bytes().header().record("r", c.flags, 1, 1, 0).data, "/p");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->root()->kind(), c.kind) << int(c.flags);
        EXPECT_EQ(loaded->root()->isUnreadable(), c.unreadable) << int(c.flags);
    }
}

TEST(ScanCacheFormat, HeaderFieldsTable) {
    struct Case {
        std::int64_t stored;
        std::optional<std::int64_t> expected;
        std::uint8_t volumeByte;
        bool isVolume;
    } cases[] = {
        {-1, std::nullopt, 0, false},
        {-5, std::nullopt, 1, true},
        {0, 0, 2, false},
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), 255, false}};
    for (const auto& c : cases) {
        Bytes b;
        b.raw("QMSC").u8(2).str("/p").str("n").f64(-3.25).i64(c.stored).u8(c.volumeByte).i64(-7);
        b.record("r", 0, 10, 0, 0);
        auto info = ScanCache::readInfo(b.data, "/p");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->expectedBytes, c.expected);
        EXPECT_EQ(info->isVolume, c.isVolume);
        EXPECT_EQ(info->date, -3.25);
        EXPECT_EQ(info->errorCount, -7);
        EXPECT_EQ(info->scannedBytes, std::optional<std::int64_t>(10));
    }
    // None is written as -1.
    FileTree tree;
    FileNode* root = tree.makeNode("r", Kind::file, 0, 1, "/p");
    std::string bytes = encode(*root, infoFor("/p"));
    std::size_t expectedAt = 5 + 4 + 2 + 4 + 4 + 8;
    EXPECT_EQ(bytes.substr(expectedAt, 8), std::string(8, '\xff'));
}

TEST(ScanCacheFormat, VersionOneHasNoModifiedField) {
    Bytes b;
    b.header(1).record("r", 0, 30, 2, 2, 1).record("x", 1, 20, 1, 0, 1).record("y", 1, 10, 1, 0, 1);
    auto loaded = ScanCache::readTree(b.data, "/p");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 1);
    EXPECT_EQ(dumpTree(loaded->root()), "0 0 0 30 2 0 r\n1 1 0 20 1 0 x\n1 1 0 10 1 0 y\n");
}

TEST(ScanCacheFormat, BadPreambleIsCorrupt) {
    std::string valid = Bytes().header().record("r", 0, 0, 0, 0).data;
    std::string wrongMagic = valid;
    wrongMagic[3] = 'D';
    std::string v0 = valid, v3 = valid;
    v0[4] = 0;
    v3[4] = 3;
    for (std::string bytes : {std::string(), std::string("QMS"), std::string("QMSC"), wrongMagic, v0, v3})
        EXPECT_TRUE(isCorrupt(bytes)) << fixtures::escapeBytes(bytes.substr(0, 8));
    EXPECT_FALSE(isCorrupt(valid));
}

TEST(ScanCacheFormat, EveryProperPrefixIsCorruptAndTrailingBytesAreIgnored) {
    auto tree = mixedTree();
    std::string bytes = encode(*tree->root(), infoFor("/p"));
    for (std::size_t n = 0; n < bytes.size(); ++n)
        ASSERT_TRUE(isCorrupt(std::string_view(bytes).substr(0, n))) << "prefix of " << n << " bytes";
    auto loaded = ScanCache::readTree(bytes + "trailing garbage", "/p");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(dumpTree(loaded->root()), dumpTree(tree->root()));
}

TEST(ScanCacheFormat, RoundTripKeepsRawNamesAndStoredOrder) {
    auto tree = mixedTree();
    auto loaded = ScanCache::readTree(encode(*tree->root(), infoFor("/p")), "/p");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(dumpTree(loaded->root()), dumpTree(tree->root()));
    EXPECT_NE(dumpTree(loaded->root()).find("bad\\xff\\xfe"), std::string::npos); // not replaced by U+FFFD

    // Children not largest first stay as stored; nothing is summed or sorted on load.
    Bytes b;
    b.header()
        .record("r", 0, 999, 77, 3)
        .record("s", 1, 1, 1, 0)
        .record("m", 1, 5, 1, 0)
        .record("l", 1, 3, 1, 0);
    auto unsorted = ScanCache::readTree(b.data, "/p");
    ASSERT_TRUE(unsorted);
    EXPECT_EQ(dumpTree(unsorted->root()), "0 0 0 999 77 0 r\n1 1 0 1 1 0 s\n1 1 0 5 1 0 m\n1 1 0 3 1 0 l\n");
}

TEST(ScanCacheFormat, ValuesNoScanHasAreCorrupt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto child = [](std::string_view name, std::int64_t size = 1, std::int64_t count = 1) {
        return Bytes().header().record("r", 0, 1, 1, 1).record(name, 1, size, count, 0).data;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"NaN date", Bytes().header(2, "/p", nan).record("r", 0, 0, 0, 0).data},
        {"infinite date", Bytes().header(2, "/p", inf).record("r", 0, 0, 0, 0).data},
        {"-infinite date", Bytes().header(2, "/p", -inf).record("r", 0, 0, 0, 0).data},
        {"negative root size", Bytes().header().record("r", 0, -1, 0, 0).data},
        {"negative item count", Bytes().header().record("r", 0, 0, -1, 0).data},
        {"negative child size", child("c", -4096)},
        {"empty name", child("")},
        {"dot", child(".")},
        {"dot dot", child("..")},
        {"slash", child("a/b")},
        {"NUL", child(std::string_view("a\0b", 3))},
        {"name too long for a node", child(std::string(FileNode::maxNameLength + 1, 'n'))},
        {"root name too long",
         Bytes().header().record(std::string(FileNode::maxNameLength + 1, 'n'), 0, 0, 0, 0).data},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(isCorrupt(c.bytes)) << c.what;
    // The root's name may be a whole path, or empty; a child may be named "..." or "a b".
    for (std::string_view rootName : {"/", "", "/home/me", "."})
        EXPECT_FALSE(isCorrupt(Bytes().header().record(rootName, 0, 0, 0, 0).data)) << rootName;
    EXPECT_FALSE(isCorrupt(child("...")));
    EXPECT_FALSE(isCorrupt(child(std::string(FileNode::maxNameLength, 'n'))));
}

namespace {

// Runs `work` in a forked child whose address space may grow by 256 MiB at most, so an
// allocation sized from a count in the file fails there instead of passing unnoticed.
int exitCodeWithTightAddressSpace(const std::function<int()>& work) {
    pid_t pid = fork();
    if (pid == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
        struct rlimit rl = {limit, limit};
        setrlimit(RLIMIT_AS, &rl);
        int code = 99;
        try {
            code = work();
        } catch (...) {
            code = 98;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TEST(ScanCacheFormat, HugeClaimsFailWithoutLargeAllocations) {
    const std::uint32_t huge = 0xFFFFFFFF;
    Bytes manyChildren; // 4 billion children claimed, two present
    manyChildren.header().record("r", 0, 2, 2, huge).record("a", 1, 1, 1, 0).record("b", 1, 1, 1, 0);
    Bytes deepClaims; // every folder claims 4 billion children
    deepClaims.header().record("r", 0, 2, 2, huge);
    for (int i = 0; i < 1000; ++i)
        deepClaims.record("d", 0, 1, 1, huge);
    Bytes hugeName; // a node name claiming 4 GB
    hugeName.header().u32(huge).raw("abc");
    Bytes hugePath; // the header's path claiming 4 GB
    hugePath.raw("QMSC").u8(2).u32(huge).raw("/p");
    for (const Bytes* b : {&manyChildren, &deepClaims, &hugeName, &hugePath}) {
        std::string bytes = b->data;
        int code = exitCodeWithTightAddressSpace([&] {
            (void)ScanCache::readInfo(bytes, std::nullopt);
            try {
                ScanCache::readTree(bytes, std::nullopt);
                return 1;
            } catch (const ScanCacheError&) {
                return 0;
            }
        });
        EXPECT_EQ(code, 0);
    }
}

TEST(ScanCacheFormat, DeepChainSavedLoadedAndFreedWithoutRecursion) {
    constexpr int depth = 200000;
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("deep", Kind::directory, 0, 1, "/deep");
    tree->setRoot(root);
    std::vector<FileNode*> chain{root};
    for (int i = 1; i < depth; ++i) {
        chain.push_back(tree->makeNode("d", Kind::directory, 0, 1));
        tree->setChildren(chain[i - 1], std::span<FileNode* const>(&chain[i], 1));
    }
    for (FileNode* n : chain)
        n->setSize(4096);

    ScopedCacheFolder scope;
    ASSERT_FALSE(ScanCache::save(*root, infoFor("/deep")));
    auto loaded = ScanCache::load("/deep");
    ASSERT_TRUE(loaded);
    int levels = 0;
    for (const FileNode* n = loaded->root(); n; n = n->childCount() ? n->children()[0] : nullptr)
        ++levels;
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(dumpTree(loaded->root()), dumpTree(root));
    loaded.reset();
    tree.reset();
}

// ---- The store ----------------------------------------------------------------------------

TEST_F(ScanCacheStore, FileNamesFollowTheHashOfTheExactPath) {
    EXPECT_EQ(ScanCache::fnv1a(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(ScanCache::fileName(""), "cbf29ce484222325.qmscan");
    EXPECT_EQ(ScanCache::filePath("/"), folder + "/af63a24c860189fe.qmscan");
    EXPECT_EQ(ScanCache::previousFilePath("/"), folder + "/af63a24c860189fe.prev.qmscan");
    EXPECT_NE(ScanCache::fileName("/Users/me"), ScanCache::fileName("/Users/me/"));
}

TEST_F(ScanCacheStore, SaveCreatesPrivateFolderAndFileThenLoads) {
    auto tree = mixedTree();
    ScanSnapshotInfo info("/p", "p", 123.25, 4096, false, 3);
    ASSERT_FALSE(ScanCache::save(*tree->root(), info));
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(ScanCache::filePath("/p").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto loaded = ScanCache::load("/p");
    ASSERT_TRUE(loaded);
    ScanSnapshotInfo expected = info;
    expected.scannedBytes = tree->root()->size();
    EXPECT_EQ(loaded->info, expected);
    EXPECT_EQ(std::hash<ScanSnapshotInfo>()(loaded->info), std::hash<ScanSnapshotInfo>()(expected));
    EXPECT_EQ(dumpTree(loaded->root()), dumpTree(tree->root()));
    EXPECT_EQ(ScanCache::info("/p"), expected);
    EXPECT_FALSE(ScanCache::loadPrevious("/p"));
    EXPECT_FALSE(ScanCache::previousInfo("/p"));
}

TEST_F(ScanCacheStore, MissingOtherPathAndCorruptFiles) {
    EXPECT_FALSE(ScanCache::load("/none"));
    EXPECT_FALSE(ScanCache::info("/none"));

    // A file holding another path (a hash collision or a misplaced file) is none, not corrupt.
    auto tree = mixedTree("/a");
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/a")));
    ASSERT_EQ(::rename(ScanCache::filePath("/a").c_str(), ScanCache::filePath("/b").c_str()), 0);
    EXPECT_FALSE(ScanCache::load("/b"));
    EXPECT_FALSE(ScanCache::info("/b"));
    EXPECT_TRUE(ScanCache::allInfos().empty());

    writeBytes(ScanCache::filePath("/v3"), Bytes().header(3, "/v3").record("r", 0, 0, 0, 0).data);
    EXPECT_THROW(ScanCache::load("/v3"), ScanCacheError);
    EXPECT_FALSE(ScanCache::info("/v3"));

    // Complete up to the header: the header reads, the tree does not.
    writeBytes(ScanCache::filePath("/h"), Bytes().header(2, "/h").data);
    auto header = ScanCache::info("/h");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->path, "/h");
    EXPECT_FALSE(header->scannedBytes);
    EXPECT_THROW(ScanCache::load("/h"), ScanCacheError);
}

TEST_F(ScanCacheStore, HeaderReadStopsAt64KiB) {
    // A root name of 65,535 bytes ends the root record past the first 65,536 bytes.
    FileTree tree;
    FileNode* root = tree.makeNode(std::string(FileNode::maxNameLength, 'r'), Kind::file, 77, 1, "/long");
    tree.setRoot(root);
    ASSERT_FALSE(ScanCache::save(*root, infoFor("/long")));
    auto header = ScanCache::info("/long");
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->scannedBytes);
    auto loaded = ScanCache::load("/long");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->info.scannedBytes, std::optional<std::int64_t>(77));
}

TEST_F(ScanCacheStore, RotateAndDelete) {
    auto first = mixedTree();
    ScanCache::rotateToPrevious("/p"); // nothing to rotate
    EXPECT_TRUE(folderEntries(folder).empty());

    ASSERT_FALSE(ScanCache::save(*first->root(), infoFor("/p")));
    std::string firstBytes = readAll(ScanCache::filePath("/p"));
    ScanCache::rotateToPrevious("/p");
    EXPECT_FALSE(exists(ScanCache::filePath("/p")));
    EXPECT_EQ(readAll(ScanCache::previousFilePath("/p")), firstBytes);
    ScanCache::rotateToPrevious("/p"); // no current file: the previous one stays
    EXPECT_EQ(readAll(ScanCache::previousFilePath("/p")), firstBytes);

    fixtures::TreeBuilder b("/p", "p");
    b.file(b.root(), "only", 1);
    auto second = b.finish();
    ASSERT_FALSE(ScanCache::save(*second->root(), infoFor("/p")));
    ScanCache::rotateToPrevious("/p"); // replaces the older previous file
    EXPECT_EQ(folderEntries(folder),
              std::vector<std::string>{ScanCache::fileName("/p").substr(0, 16) + ".prev.qmscan"});
    auto previous = ScanCache::loadPrevious("/p");
    ASSERT_TRUE(previous);
    EXPECT_EQ(dumpTree(previous->root()), dumpTree(second->root()));
    EXPECT_TRUE(ScanCache::previousInfo("/p"));

    ScanCache::remove("/p"); // only the previous file exists
    EXPECT_TRUE(folderEntries(folder).empty());
    ASSERT_FALSE(ScanCache::save(*first->root(), infoFor("/p")));
    ScanCache::rotateToPrevious("/p");
    ASSERT_FALSE(ScanCache::save(*first->root(), infoFor("/p")));
    ScanCache::remove("/p");
    EXPECT_TRUE(folderEntries(folder).empty());
    ScanCache::remove("/p"); // nothing left: still fine
}

TEST_F(ScanCacheStore, AllInfosKeepsOnlyCurrentFilesUnderTheirOwnNames) {
    EXPECT_TRUE(ScanCache::allInfos().empty()); // folder missing
    auto tree = mixedTree("/x");
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/x")));
    ScanCache::rotateToPrevious("/x");
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/x")));
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/y")));
    std::string yBytes = readAll(ScanCache::filePath("/y"));
    ScanCache::remove("/y");
    writeBytes(folder + "/0123456789abcdef.qmscan", yBytes); // moved by hand to another name
    writeBytes(folder + "/notes.txt", "hello");
    writeBytes(folder + "/" + ScanCache::fileName("/broken"), "QMSC\x02");
    fixtures::makeFifo(folder + "/" + ScanCache::fileName("/fifo")); // never blocks, never read
    fixtures::makeDirs(folder + "/" + ScanCache::fileName("/dir"));

    auto infos = ScanCache::allInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], infoFor("/x")); // scannedBytes none
    EXPECT_FALSE(ScanCache::info("/y"));
}

TEST_F(ScanCacheStore, SpecialAndUnreadableFilesAreReadErrors) {
    fixtures::makeDirs(folder);
    fixtures::makeFifo(ScanCache::filePath("/fifo"));
    EXPECT_THROW(ScanCache::load("/fifo"), std::system_error);
    EXPECT_FALSE(ScanCache::info("/fifo"));
    fixtures::makeDirs(ScanCache::filePath("/dir"));
    EXPECT_THROW(ScanCache::load("/dir"), std::system_error);

    auto tree = mixedTree();
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/p")));
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0); // nobody reaches the 0600 file but cannot open it
    auto result = fixtures::runAsNobody([] {
        std::string out;
        try {
            ScanCache::load("/p");
            out += "loaded ";
        } catch (const std::system_error& e) {
            out += e.code() == std::errc::permission_denied ? "denied " : "other error ";
        }
        out += ScanCache::info("/p") ? "info" : "no info";
        return out;
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "denied no info");
}

TEST_F(ScanCacheStore, StaleTemporaryFilesGoOnFirstUse) {
    fixtures::makeDirs(folder);
    std::string stale = folder + "/" + std::string(atomicTempPrefix) + "abc123";
    writeBytes(stale, "partial");
    EXPECT_FALSE(ScanCache::info("/p"));
    EXPECT_FALSE(exists(stale));
}

TEST_F(ScanCacheStore, InterruptedOrRefusedSaveLeavesTheFileAsItWas) {
    auto small = mixedTree("/s");
    ASSERT_FALSE(ScanCache::save(*small->root(), infoFor("/s")));
    std::string before = readAll(ScanCache::filePath("/s"));

    auto big = fixtures::syntheticTree({.nodeCount = 20000, .rootPath = "/s"});
    int polls = 0;
    bool released = false;
    std::error_code ec = ScanCache::save(*big->root(), infoFor("/s"),
                                         {.shouldStop = [&] { return ++polls == 2; },
                                          .treeDone =
                                              [&] {
                                                  EXPECT_FALSE(released);
                                                  released = true;
                                              }});
    EXPECT_EQ(ec, std::errc::operation_canceled);
    EXPECT_TRUE(released);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(readAll(ScanCache::filePath("/s")), before);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{ScanCache::fileName("/s")});

    // What the reader would refuse is refused by the writer, with nothing written.
    fixtures::TreeBuilder b("/s", "s");
    b.file(b.root(), "a/b", 1);
    auto slashed = b.finish();
    EXPECT_EQ(ScanCache::save(*slashed->root(), infoFor("/s")), std::errc::invalid_argument);
    ScanSnapshotInfo nanDate = infoFor("/s");
    nanDate.date = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ScanCache::save(*small->root(), nanDate), std::errc::invalid_argument);
    EXPECT_EQ(readAll(ScanCache::filePath("/s")), before);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{ScanCache::fileName("/s")});

    // A folder that cannot be made is the file system's error.
    fixtures::writeFile(dir / "plain");
    ScanCache::setDirectory(dir / "plain/Scans");
    EXPECT_EQ(ScanCache::save(*small->root(), infoFor("/s")), std::errc::not_a_directory);
}

TEST(ScanCacheSaveSerializer, TurnsFollowIssueOrder) {
    using Ticket = ScanCache::SaveSerializer::Ticket;
    std::vector<Ticket> tickets;
    for (int i = 0; i < 4; ++i)
        tickets.push_back(ScanCache::SaveSerializer::issue("/order"));
    Ticket other = ScanCache::SaveSerializer::issue("/other"); // another path: its own line
    other.waitForTurn();
    EXPECT_FALSE(other.superseded());
    EXPECT_TRUE(tickets[0].superseded());
    EXPECT_FALSE(tickets[3].superseded());

    std::mutex m;
    std::vector<int> order;
    std::vector<std::thread> threads;
    Ticket dropped = std::move(tickets[2]); // never runs: gives its place up
    for (int i : {3, 1, 0})                 // started newest first
        threads.emplace_back([&, i, t = std::move(tickets[static_cast<std::size_t>(i)])]() mutable {
            t.waitForTurn();
            {
                std::lock_guard lock(m);
                order.push_back(i);
            }
            t.finish();
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dropped.finish();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));

    // The line is empty again: a new ticket's turn comes at once.
    Ticket next = ScanCache::SaveSerializer::issue("/order");
    next.waitForTurn();
    EXPECT_FALSE(next.superseded());
}

// A rotation keeps what the save before it writes: that save is never skipped for a newer one.
TEST(ScanCacheSaveSerializer, ARotationKeepsTheSaveBeforeIt) {
    using Serializer = ScanCache::SaveSerializer;
    Serializer::Ticket oldTree = Serializer::issue("/rotating");
    Serializer::Ticket rotation = Serializer::issue("/rotating", Serializer::Step::rotation);
    Serializer::Ticket read = Serializer::issue("/rotating", Serializer::Step::read);
    Serializer::Ticket newTree = Serializer::issue("/rotating");
    EXPECT_FALSE(oldTree.superseded());
    oldTree.finish();
    rotation.waitForTurn();
    rotation.finish();
    read.waitForTurn();
    read.finish();
    newTree.waitForTurn();
    EXPECT_FALSE(newTree.superseded());
    // Without a rotation between them, the older of two saves still gives way.
    Serializer::Ticket first = Serializer::issue("/rotating");
    Serializer::Ticket reading = Serializer::issue("/rotating", Serializer::Step::read);
    Serializer::Ticket second = Serializer::issue("/rotating");
    newTree.finish();
    first.waitForTurn();
    EXPECT_TRUE(first.superseded());
}
