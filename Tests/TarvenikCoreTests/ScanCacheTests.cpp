/*
 * Pins down the stored-scan format from both sides: trees are encoded and compared with exact
 * bytes, and hand-made bytes are read back and compared as tree dumps or expected to be refused as
 * corrupt. The tests cover the field layout, both versions, truncated files, values out of range,
 * false length and count claims, and very deep trees. Claims of huge sizes are tried in a forked
 * child with a memory limit, so that a large allocation shows up as an exit code. Tests that go
 * through the store's own files first set up a ScopedCacheFolder.
 */
#include "ScanCacheTestSupport.h"
#include "Support/Fixtures.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <span>

using namespace tarvenik;
using namespace tarvenik::scan_cache_tests;
using fixtures::dumpTree;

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

    // Literals are split where a length is followed by a letter that is also a hex digit:
    // "\x00Disk" in one piece would read the D as part of the escape. In the modified fields
    // 1700000000 is 0x6553F100, stored lowest byte first as 00 f1 53 65, and the file's time, one
    // second less, begins ff f0.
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
    // The explicit length keeps the embedded zero bytes, and the minus one drops the terminator
    // the compiler adds to the literal.
    const std::string golden(goldenBytes, sizeof goldenBytes - 1);
    EXPECT_EQ(encode(*root, info), golden);

    auto loaded = ScanCache::readTree(golden, "/");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 2);
    ScanSnapshotInfo expected = info;
    // The header has no field for the scanned bytes; on reading they come from the size of the
    // root record, here 12288.
    expected.scannedBytes = 12288;
    EXPECT_EQ(loaded->info, expected);
    const FileNode* r = loaded->root();
    EXPECT_EQ(r->rootPath(), std::optional<std::string_view>("/"));
    ASSERT_EQ(r->childCount(), 1u);
    EXPECT_EQ(r->children()[0]->parent(), r);
    EXPECT_EQ(dumpTree(r), dumpTree(root));

    // The store writes the same bytes.
    ScopedCacheFolder scope;
    // save returns an error that is false on success.
    ASSERT_FALSE(ScanCache::save(*root, info));
    EXPECT_EQ(readAll(ScanCache::filePath("/")), golden);
}

TEST(ScanCacheFormat, FlagsAndKindsTable) {
    // The flags byte holds the kind in its low seven bits and the unreadable mark in the top bit.
    // An unreadable node of kind other, stored as 3, therefore gives 128 + 3 = 131.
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
        // The encoded header is as long as the default hand-made one, 44 bytes. After it come the
        // four length bytes and the one letter of "r", which puts the flags at offset 49.
        std::size_t flagsAt = Bytes().header().data.size() + 4 + 1;
        // The cast matters where char is signed: the byte 128 would otherwise compare as -128.
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[flagsAt]), c.flags);
    }
    // Reading is more lenient than writing: a kind number above 4 becomes other. So 133 is 128 +
    // 5, an unreadable other, and 127 is a readable one.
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
    // A negative expected size means none, whatever its value, while 0 is a real size. The volume
    // byte counts as true for 1 but not for 2 or 255.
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
        // The header is spelled out field by field because Bytes::header fixes the volume byte and
        // the error count at 0. The negative date and error count must come back as stored.
        b.raw("QMSC").u8(2).str("/p").str("n").f64(-3.25).i64(c.stored).u8(c.volumeByte).i64(-7);
        b.record("r", 0, 10, 0, 0);
        auto info = ScanCache::readInfo(b.data, "/p");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->expectedBytes, c.expected);
        EXPECT_EQ(info->isVolume, c.isVolume);
        EXPECT_EQ(info->date, -3.25);
        EXPECT_EQ(info->errorCount, -7);
        // readInfo has to get as far as the root record, since this 10 is the root's size.
        EXPECT_EQ(info->scannedBytes, std::optional<std::int64_t>(10));
    }
    // None is written as -1.
    FileTree tree;
    FileNode* root = tree.makeNode("r", Kind::file, 0, 1, "/p");
    std::string bytes = encode(*root, infoFor("/p"));
    // Magic and version take 5 bytes, the path 4 + 2, the name 4 + 4 and the date 8, so the
    // expected size starts at offset 27.
    std::size_t expectedAt = 5 + 4 + 2 + 4 + 4 + 8;
    EXPECT_EQ(bytes.substr(expectedAt, 8), std::string(8, '\xff'));
}

TEST(ScanCacheFormat, VersionOneHasNoModifiedField) {
    Bytes b;
    // The version is passed to header and again to each record. Without the modified field a
    // record is 8 bytes shorter, and a reader that expected the field would run into the next
    // record.
    b.header(1).record("r", 0, 30, 2, 2, 1).record("x", 1, 20, 1, 0, 1).record("y", 1, 10, 1, 0, 1);
    auto loaded = ScanCache::readTree(b.data, "/p");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 1);
    EXPECT_EQ(dumpTree(loaded->root()), "0 0 0 30 2 0 r\n1 1 0 20 1 0 x\n1 1 0 10 1 0 y\n");
}

TEST(ScanCacheFormat, BadPreambleIsCorrupt) {
    std::string valid = Bytes().header().record("r", 0, 0, 0, 0).data;
    std::string wrongMagic = valid;
    // Offset 3 is the last letter of the magic and offset 4 the version byte. Versions 0 and 3 lie
    // just outside the accepted range of 1 to 2.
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
    // The loop runs from the empty prefix to the one lacking just the last byte. The file ends
    // with a record's child count, so even that last cut must be noticed.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        ASSERT_TRUE(isCorrupt(std::string_view(bytes).substr(0, n))) << "prefix of " << n << " bytes";
    // Reading ends once the claimed children have been read, so bytes after the last record do not
    // matter.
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
    // The root claims 999 bytes and 77 items although its children add up to 9 bytes and 3 items,
    // so any summing on load would show in the dump.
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
    // Puts the value under test into a child below a valid root, because the root's name follows
    // looser rules than a child's.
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
    // The length limit is inclusive: a name of maxNameLength bytes is read, and one byte more is
    // corrupt, for the root as well.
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
        // The first number in statm is the current size of the address space in pages. The limit
        // is built on it because the child starts with all the mappings of its parent.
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
            // An exception that leaves work, such as std::bad_alloc from an allocation over the
            // limit, becomes code 98 and so differs from the results work itself returns.
            code = 98;
        }
        // _exit skips the exit handlers and the flushing of stdio buffers inherited from the
        // parent, so the child cannot print buffered test output a second time.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TEST(ScanCacheFormat, HugeClaimsFailWithoutLargeAllocations) {
    // Reserving one 8-byte pointer for each claimed child would take about 32 GiB, far above the
    // 256 MiB the child may add.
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
    // Every input gets its own child, since the limit also lowers the hard maximum. readInfo may
    // give any result here but must not throw, or the code would be 98; readTree must throw
    // ScanCacheError to give 0.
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
    // With 200,000 levels a recursive walk would overflow a stack of 8 MiB as soon as a frame took
    // more than about 42 bytes.
    constexpr int depth = 200000;
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("deep", Kind::directory, 0, 1, "/deep");
    tree->setRoot(root);
    std::vector<FileNode*> chain{root};
    for (int i = 1; i < depth; ++i) {
        chain.push_back(tree->makeNode("d", Kind::directory, 0, 1));
        // The span is taken after push_back, because growing the vector can move its elements. It
        // covers one pointer, so every folder but the last has exactly one child.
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
    // Both trees are released explicitly while the test is still running, so destruction is
    // exercised at full depth too. A destructor that recursed from parent to child would crash
    // here.
    loaded.reset();
    tree.reset();
}
