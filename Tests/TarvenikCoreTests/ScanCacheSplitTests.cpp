// Decoding a stored scan in runs on several threads must give exactly the tree, or exactly
// the failure, that decoding it in order gives.
#include "Support/Fixtures.h"
#include "TarvenikCore/Platform/AtomicFile.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace tarvenik;
using fixtures::dumpTree;

namespace {

// Wide folders, a deep chain, empty folders and lone files, in an order that is not sorted
// by size (so a run put back in the wrong place shows).
std::shared_ptr<FileTree> shapedTree() {
    fixtures::TreeBuilder b("/p", "p");
    FileNode* wide = b.folder(b.root(), "wide");
    for (int i = 0; i < 40; ++i)
        b.file(wide, "f" + std::to_string(i), 4096 * (i % 7 + 1), i);
    FileNode* at = b.folder(b.root(), "deep");
    for (int depth = 0; depth < 30; ++depth) {
        b.file(at, "leaf", 512 * depth);
        at = b.folder(at, "d" + std::to_string(depth));
    }
    b.folder(b.root(), "empty");
    for (int i = 0; i < 12; ++i) {
        FileNode* mid = b.folder(b.root(), "m" + std::to_string(i));
        for (int j = 0; j < i; ++j) {
            FileNode* sub = b.folder(mid, "s" + std::to_string(j));
            for (int k = 0; k < j; ++k)
                b.file(sub, "x" + std::to_string(k), 100 * k, k);
        }
        b.file(b.root(), "loose" + std::to_string(i), 4096, i);
    }
    return b.finish();
}

std::string encode(const FileNode& root) {
    std::string out;
    EXPECT_FALSE(
        ScanCache::write(root, ScanSnapshotInfo("/p", "p", 1.5, {}, false, 0), [&](std::string_view chunk) {
            out.append(chunk);
            return true;
        }));
    return out;
}

// The tree's dump, or "corrupt".
std::string outcome(std::string_view bytes, unsigned threads, std::uint64_t runRecords) {
    try {
        auto loaded = ScanCache::readTree(bytes, std::nullopt, threads, runRecords);
        return loaded ? dumpTree(loaded->root()) : "none";
    } catch (const ScanCacheError&) {
        return "corrupt";
    }
}

struct Split {
    unsigned threads;
    std::uint64_t runRecords;
};
constexpr Split splits[] = {{2, 1}, {3, 2}, {4, 5}, {8, 17}, {3, 100}, {0, 0}};

} // namespace

TEST(ScanCacheSplitDecode, EverySplitGivesTheTreeInStoredOrder) {
    auto tree = shapedTree();
    const std::string bytes = encode(*tree->root());
    const std::string expected = dumpTree(tree->root());
    for (const Split& split : splits) {
        EXPECT_EQ(outcome(bytes, split.threads, split.runRecords), expected)
            << split.threads << " threads, runs of " << split.runRecords;
        EXPECT_EQ(outcome(bytes + "trailing", split.threads, split.runRecords), expected);
    }
    auto loaded = ScanCache::readTree(bytes, "/p", 4, 3);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->root()->rootPath(), "/p");
    // Parents are set across runs too.
    std::vector<const FileNode*> stack{loaded->root()};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        for (const FileNode* child : node->children()) {
            ASSERT_EQ(child->parent(), node);
            stack.push_back(child);
        }
    }
}

// Cuts and damaged bytes anywhere: the split decode fails, or succeeds, exactly as the
// decode in order does.
TEST(ScanCacheSplitDecode, DamageEndsTheSameWay) {
    auto tree = shapedTree();
    const std::string bytes = encode(*tree->root());
    for (std::size_t n = 0; n < bytes.size(); n += 7)
        ASSERT_EQ(outcome(std::string_view(bytes).substr(0, n), 3, 2), "corrupt") << "prefix of " << n;
    int differing = 0;
    // Odd steps, so the damage lands on every field of the records in turn.
    for (std::size_t at = 0; at < bytes.size(); at += 5) {
        for (char value : {'\0', '/', '\xff'}) {
            std::string damaged = bytes;
            damaged[at] = value;
            const std::string inOrder = outcome(damaged, 1, 0);
            differing += inOrder != outcome(bytes, 1, 0);
            ASSERT_EQ(outcome(damaged, 3, 2), inOrder)
                << "byte " << at << " set to " << int(static_cast<unsigned char>(value));
        }
    }
    EXPECT_GT(differing, 100); // the damage reached the records
}

// A file large enough to be read in slices side by side reads back byte for byte, also with
// a limit.
TEST(ScanCacheSplitDecode, LargeFileReadsBackWhole) {
    fixtures::TempDir dir;
    std::string content(std::size_t{21} << 20, '\0');
    std::uint32_t state = 12345;
    for (char& c : content) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    const std::string path = dir / "big";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    FileBytes whole;
    ASSERT_FALSE(readRegularFile(path, whole));
    EXPECT_TRUE(whole.view() == content);
    FileBytes part;
    ASSERT_FALSE(readRegularFile(path, part, (std::size_t{17} << 20) + 3));
    EXPECT_TRUE(part.view() == std::string_view(content).substr(0, (std::size_t{17} << 20) + 3));
}
