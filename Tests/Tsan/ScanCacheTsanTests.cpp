// A stored scan decoded in runs on several threads, and a large file read in slices side by
// side, without races (also built with ThreadSanitizer, ctest label tsan).
#include "Support/Fixtures.h"
#include "TarvenikCore/Platform/AtomicFile.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

TEST(ScanCacheTsan, SplitDecodeAndSlicedReadAgreeWithTheOrderedOnes) {
    fx::TreeBuilder b("/p", "p");
    for (int i = 0; i < 50; ++i) {
        FileNode* folder = b.folder(b.root(), "d" + std::to_string(i));
        // Folder d0 stays empty and d49 gets 49 subfolders with one file each. That makes 1225
        // files in 2501 nodes, spread unevenly over the top folders.
        for (int j = 0; j < i; ++j)
            b.file(b.folder(folder, "s" + std::to_string(j)), "f", 4096 * j, j);
    }
    auto tree = b.finish();
    std::string bytes;
    ASSERT_FALSE(ScanCache::write(*tree->root(), ScanSnapshotInfo("/p", "p", 1.5, {}, false, 0),
                                  [&](std::string_view chunk) {
                                      bytes.append(chunk);
                                      return true;
                                  }));
    auto split = ScanCache::readTree(bytes, "/p", 6, 4);
    ASSERT_TRUE(split);
    EXPECT_EQ(fx::dumpTree(split->root()), fx::dumpTree(tree->root()));

    fx::TempDir dir;
    std::string content(std::size_t{18} << 20, 'x');
    // The marks change every 4093 bytes and repeat after 256 of them, at 1,047,808 bytes. That is
    // just short of 1 MiB, so slices swapped at whole MiB offsets would differ.
    for (std::size_t i = 0; i < content.size(); i += 4093)
        content[i] = static_cast<char>(i / 4093);
    {
        // The inner block closes the stream, so all bytes are written out before the file is read.
        std::ofstream out(dir / "big", std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    FileBytes read;
    ASSERT_FALSE(readRegularFile(dir / "big", read));
    // Compared as a bool so that a failure does not print 18 MiB of content.
    EXPECT_TRUE(read.view() == content);
}
