// Node icons and node dragging.

#include "Support/Fixtures.h"

#include "Tarvenik/Views/Kit/NodeDrag.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace tarvenik::testing {
namespace {

// Small trees built in memory are used to check two lookups: the string key under which a node's
// icon is shared, and the path a dragged node carries in its QMimeData. The first test goes from
// key to icon to cache count; the second writes a node's path into mime data, reads it back and
// finds the node again. Both hold the finished tree in a local to the end, while raw node pointers
// are in use.
TEST(IconCacheTest, KeysAndSharing) {
    fixtures::TreeBuilder builder("/data", "data");
    FileNode* upper = builder.file(builder.root(), "a.JPG", 1);
    FileNode* lower = builder.file(builder.root(), "b.jpg", 1);
    FileNode* noExtension = builder.file(builder.root(), "README", 1);
    FileNode* link = builder.file(builder.root(), "l", 1, 0, FileNode::Kind::symlink);
    FileNode* plain = builder.folder(builder.root(), "Folder.d");
    FileNode* app1 = builder.folder(builder.root(), "One.app");
    FileNode* app2 = builder.folder(builder.root(), "Two.APP");
    FileNode* photos = builder.folder(builder.root(), "Photos Library.photoslibrary");
    FileNode* hidden = builder.file(builder.root(), "Hidden Space", 1, 0, FileNode::Kind::hidden);
    auto tree = builder.finish();

    EXPECT_EQ(IconCache::key(upper), QStringLiteral("ext:jpg"));
    EXPECT_EQ(IconCache::key(lower), QStringLiteral("ext:jpg"));
    EXPECT_EQ(IconCache::key(noExtension), QStringLiteral("ext:"));
    EXPECT_EQ(IconCache::key(link), QStringLiteral("::link"));
    EXPECT_EQ(IconCache::key(plain), QStringLiteral("::folder"));
    EXPECT_EQ(IconCache::key(app1), QStringLiteral("/data/One.app"));
    EXPECT_EQ(IconCache::key(app2), QStringLiteral("/data/Two.APP"));
    EXPECT_EQ(IconCache::key(photos), QStringLiteral("/data/Photos Library.photoslibrary"));

    // The cache is shared by the whole process, so the counts are taken relative to this starting
    // value, and "ext:jpg" may already be in it.
    const int before = IconCache::cachedCount();
    const bool jpgCachedBefore = IconCache::isCached(QStringLiteral("ext:jpg"));
    QIcon first = IconCache::icon(upper);
    QIcon second = IconCache::icon(lower);
    EXPECT_EQ(first.cacheKey(), second.cacheKey()); // one icon per extension
    EXPECT_FALSE(first.isNull());
    IconCache::icon(app1);
    IconCache::icon(app2);
    // The two .jpg files add one entry at most and each .app folder adds its own: starting from 0
    // without "ext:jpg", 0 + 1 + 2 = 3.
    EXPECT_EQ(IconCache::cachedCount(), before + (jpgCachedBefore ? 0 : 1) + 2);
    EXPECT_TRUE(IconCache::isCached(QStringLiteral("/data/One.app")));
    // Asked for only after the count above, so that entries for folders and links cannot disturb
    // that sum.
    EXPECT_FALSE(IconCache::icon(plain).isNull());
    EXPECT_FALSE(IconCache::icon(link).isNull());

    // Hidden space: an icon each time, never cached.
    const int cached = IconCache::cachedCount();
    EXPECT_TRUE(IconCache::key(hidden).isEmpty());
    IconCache::icon(hidden);
    IconCache::icon(hidden);
    EXPECT_EQ(IconCache::cachedCount(), cached);
}

TEST(NodeDragTest, CarriesTheAbsolutePath) {
    fixtures::TreeBuilder builder("/data/scan", "scan");
    FileNode* folder = builder.folder(builder.root(), "sub");
    FileNode* file = builder.file(folder, "a.txt", 1);
    // The byte 0xFF never occurs in UTF-8, so this name would not survive a trip through QString.
    FileNode* odd = builder.file(folder, "bad\xff", 1);
    FileNode* hidden = builder.file(builder.root(), "Hidden Space", 1, 0, FileNode::Kind::hidden);
    auto tree = builder.finish();

    std::unique_ptr<QMimeData> data(mimeDataForNode(file));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("/data/scan/sub/a.txt"));
    EXPECT_EQ(droppedNodePath(data.get()), "/data/scan/sub/a.txt");

    std::unique_ptr<QMimeData> raw(mimeDataForNode(odd));
    EXPECT_EQ(droppedNodePath(raw.get()), "/data/scan/sub/bad\xff"); // finds the node exactly
    EXPECT_EQ(tree->root()->descendant(*droppedNodePath(raw.get())), odd);

    // Text alone, without the program's own format, is accepted as a path too.
    QMimeData plain;
    plain.setText(QStringLiteral("/data/scan/sub"));
    EXPECT_EQ(droppedNodePath(&plain), "/data/scan/sub");

    EXPECT_EQ(mimeDataForNode(hidden), nullptr);
    EXPECT_EQ(mimeDataForNode(nullptr), nullptr);
    EXPECT_FALSE(droppedNodePath(nullptr));
}

} // namespace
} // namespace tarvenik::testing
