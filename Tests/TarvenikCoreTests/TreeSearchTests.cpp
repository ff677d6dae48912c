/*
 * Checks how file names and folders are sorted into kinds, when a search query counts as active,
 * and what a tree search returns. Most tests build a small tree with TreeBuilder, finish it, then
 * run a query from a chosen folder and compare the names found. Results come largest first, so
 * tests about order compare vectors, while the others compare sets. The cancellation test calls
 * TreeSearch::run directly, because the shared helper passes a callback that never cancels.
 */
#include "Support/Fixtures.h"
#include "TarvenikCore/TreeSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tarvenik;
using tarvenik::fixtures::TreeBuilder;
using Kind = FileNode::Kind;

namespace {

std::vector<std::string> names(const std::vector<FileNode*>& nodes) {
    std::vector<std::string> out;
    for (const FileNode* n : nodes)
        out.emplace_back(n->name());
    return out;
}

// Runs a search that is never cancelled, so an empty optional is a failure. EXPECT records it and
// value_or supplies an empty list, which lets the calling test carry on without dereferencing
// nothing.
std::vector<FileNode*> search(const SearchQuery& q, const FileNode* in, std::size_t limit = 300) {
    auto result = TreeSearch::run(q, in, limit, [] { return false; });
    EXPECT_TRUE(result.has_value());
    return result.value_or(std::vector<FileNode*>{});
}

// Drops order and duplicates, so use it only where neither matters. A node reported twice would go
// unnoticed here, but not through names().
std::set<std::string> nameSet(const std::vector<FileNode*>& nodes) {
    auto v = names(nodes);
    return {v.begin(), v.end()};
}

} // namespace

// One of three things makes a query active: text left after trimming, a minimum size above zero,
// or a kind. Two spaces with size 0 are inactive, while the same spaces with size 1 are active.
TEST(SearchQuery, IsActive) {
    struct Case {
        SearchQuery q;
        bool active;
    } cases[] = {
        {{}, false},
        {{"  ", 0, {}}, false},
        {{"  ", 1, {}}, true},
        {{"\t\xe3\x80\x80\xc2\xa0", 0, {}}, false}, // tab, ideographic space, no-break space
        {{"\n", 0, {}}, true},                      // line breaks are not trimmed
        {{" a ", 0, {}}, true},
        {{"", 0, FileKind::apps}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.q.isActive(), c.active) << fixtures::escapeBytes(c.q.text);
    EXPECT_EQ((SearchQuery{"a", 1, FileKind::video}), (SearchQuery{"a", 1, FileKind::video}));
    EXPECT_NE((SearchQuery{"a", 1, FileKind::video}), (SearchQuery{"a", 1, FileKind::audio}));
    EXPECT_NE((SearchQuery{"a", 1, FileKind::video}), (SearchQuery{"a", 1, std::nullopt}));
}

TEST(FileKind, TablesAndStoredTexts) {
    // Indexed by position in FileKind::allCases, as is texts below, so a new or moved kind needs
    // the same change in both. The 0 belongs to apps, which has no file extensions and is
    // recognised by folder name alone.
    const std::size_t counts[] = {14, 26, 14, 20, 22, 0, 28};
    // Collects the extensions of all kinds. An extension listed twice adds to total but not to the
    // set, so the two counts then differ.
    std::set<std::string_view> seen;
    std::size_t total = 0;
    for (std::size_t i = 0; i < FileKind::allCases.size(); ++i) {
        FileKind k = FileKind::allCases[i];
        EXPECT_EQ(FileKind::extensions(k).size(), counts[i]) << k.rawValue();
        for (std::string_view e : FileKind::extensions(k)) {
            seen.insert(e);
            ++total;
            EXPECT_EQ(FileKind::kindOfExtension(e), k) << e;
        }
        EXPECT_EQ(FileKind::fromRawValue(k.rawValue()), k);
    }
    EXPECT_EQ(seen.size(), total); // no extension in two lists
    const char* texts[] = {"video", "images", "audio", "documents", "archives", "apps", "developer"};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(FileKind::allCases[i].rawValue(), texts[i]);
    // Stored texts are matched exactly: a capital, a missing letter, an empty text or a trailing
    // space gives no kind.
    for (const char* bad : {"Video", "image", "", "apps "})
        EXPECT_FALSE(FileKind::fromRawValue(bad)) << bad;
    EXPECT_EQ(std::hash<FileKind>{}(FileKind::audio), std::hash<FileKind>{}(FileKind(FileKind::audio)));
}

TEST(FileKind, OfNode) {
    TreeBuilder b;
    // Files and folders follow separate rules, so one name can give different results: "x.app" has
    // no kind as a file, but "Tool.APP" is an app as a folder. A symlink is judged by its own
    // name, like a file.
    struct Case {
        FileNode* node;
        std::optional<FileKind> kind;
    } cases[] = {
        {b.file(b.root(), "notes.TXT", 1), FileKind::documents},
        {b.file(b.root(), "clip.Mp4", 1), FileKind::video},
        {b.file(b.root(), "archive.tar.gz", 1), FileKind::archives},
        {b.file(b.root(), "x.app", 1), std::nullopt}, // "app" is a package-folder extension only
        {b.file(b.root(), ".mp4", 1), std::nullopt},  // a hidden file, not an extension
        {b.file(b.root(), "trailing.", 1), std::nullopt},
        {b.file(b.root(), "noext", 1), std::nullopt},
        {b.file(b.root(), "photo.jpg", 1, 0, Kind::symlink), FileKind::images},
        {b.file(b.root(), "disk.sparsebundle", 1), FileKind::archives},
        {b.file(b.root(),
                "ext.\xe2\x84\xaa"
                "ey",
                1),
         FileKind::documents}, // Kelvin sign lower-cases to k
        {b.folder(b.root(), "Tool.APP"), FileKind::apps},
        {b.folder(b.root(), "Movie.imovielibrary"), FileKind::video},
        {b.folder(b.root(), "Report.pages"), FileKind::documents},
        {b.folder(b.root(), "disk.sparsebundle"), FileKind::archives},
        {b.folder(b.root(), "node_modules"), FileKind::developer},
        {b.folder(b.root(), "Node_Modules"), std::nullopt}, // developer names are exact
        {b.folder(b.root(), ".git"), FileKind::developer},
        {b.folder(b.root(), "photos.jpg"), std::nullopt}, // file extensions do not make folders
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileKind::of(*c.node), c.kind) << fixtures::escapeBytes(c.node->name());
}

TEST(TreeSearch, NeedleIgnoresCaseAndDiacritics) {
    TreeBuilder b;
    FileNode* docs = b.folder(b.root(), "Docs");
    b.file(docs, "r\xc3\xa9sum\xc3\xa9.pdf", 10);      // résumé, composed
    b.file(docs, "RE\xcc\x81SUME\xcc\x81-old.pdf", 9); // decomposed, upper case
    b.file(docs, "RESUME.txt", 8);
    b.file(docs, "resum.txt", 7);
    b.file(docs, "bad\xffresume", 6); // invalid UTF-8 still searchable
    FileNode* folder = b.folder(b.root(), "Resumes");
    b.file(folder, "inside", 5);
    b.finish();
    // "resum.txt" is left out because it lacks the final e. "inside" is left out too: a matching
    // folder does not bring in its contents.
    std::set<std::string> expected{"r\xc3\xa9sum\xc3\xa9.pdf", "RE\xcc\x81SUME\xcc\x81-old.pdf", "RESUME.txt",
                                   "bad\xffresume", "Resumes"};
    for (const char* needle : {"resume", "  R\xc3\xa9sum\xc3\xa9\t", "RESUME"})
        EXPECT_EQ(nameSet(search({needle, 0, {}}, b.root())), expected) << needle;
    EXPECT_TRUE(search({"r\xc3\xa9sum\xc3\xa9z", 0, {}}, b.root()).empty());
    EXPECT_TRUE(search({"\n", 0, {}}, b.root()).empty()); // a line break is a character to find
}

TEST(TreeSearch, EmptyNeedleWithMinimumSize) {
    TreeBuilder b;
    FileNode* big = b.folder(b.root(), "big");
    b.file(big, "at", 100);
    b.file(big, "below", 99);
    b.file(big, "link", 150, 0, Kind::symlink);
    FileNode* app = b.folder(big, "Tool.app");
    b.file(app, "binary", 500);
    // A folder's size is the sum of what lies below it, so at a minimum of 100 nothing inside this
    // one can qualify.
    FileNode* small = b.folder(b.root(), "small"); // 99 bytes: pruned with everything below
    b.file(small, "tiny", 99);
    b.file(b.root(), FileNode::hiddenSpaceName, 10'000, 0, Kind::hidden);
    b.finish();
    // The minimum is inclusive: "at" with 100 stays and "below" with 99 goes. The order follows
    // the sizes 500, 150 and 100.
    auto found = search({"", 100, {}}, b.root());
    // Plain folders never match an empty needle; kind folders do and are not entered.
    EXPECT_EQ(names(found), (std::vector<std::string>{"Tool.app", "link", "at"}));
    // The needle would match the hidden space's name and no minimum size applies, so the empty
    // result shows that hidden nodes are left out by their kind.
    EXPECT_TRUE(search({"hidden", 0, {}}, b.root()).empty());
    // Searching inside a package: its contents, never the searched node itself.
    EXPECT_EQ(names(search({"", 1, {}}, app)), (std::vector<std::string>{"binary"}));
}

TEST(TreeSearch, KindsAndWhereTheWalkStops) {
    TreeBuilder b;
    FileNode* work = b.folder(b.root(), "work");
    b.file(work, "notes.TXT", 40);
    FileNode* report = b.folder(work, "Report.pages");
    b.file(report, "inner.txt", 30);
    FileNode* git = b.folder(work, ".git");
    b.file(git, "object.c", 20);
    FileNode* nm = b.folder(work, "node_modules");
    b.file(nm, "index.js", 10);
    // Differs from the developer folder name in case, so it has no kind and the walk enters it.
    // That is why "lib.py" is found below, while "index.js" in "node_modules" is not.
    FileNode* other = b.folder(work, "Node_Modules");
    b.file(other, "lib.py", 5);
    b.file(work, "x.app", 3);
    b.finish();
    // "inner.txt" is a document too, but the walk reports Report.pages as a whole and does not
    // enter it.
    EXPECT_EQ(names(search({"", 0, FileKind::documents}, b.root())),
              (std::vector<std::string>{"notes.TXT", "Report.pages"}));
    EXPECT_EQ(nameSet(search({"", 0, FileKind::developer}, b.root())),
              (std::set<std::string>{".git", "node_modules", "lib.py"}));
    EXPECT_TRUE(search({"", 0, FileKind::apps}, b.root()).empty());
    // A needle with a kind: both must hold; plain folders can match by name.
    EXPECT_EQ(names(search({"node", 0, FileKind::developer}, b.root())),
              (std::vector<std::string>{"node_modules"}));
    EXPECT_EQ(nameSet(search({"node", 0, {}}, b.root())),
              (std::set<std::string>{"node_modules", "Node_Modules"}));
    EXPECT_TRUE(search({"object", 0, {}}, b.root()).empty()); // inside .git: never entered
}

TEST(TreeSearch, EqualSizesKeepTheOrderFound) {
    TreeBuilder b;
    b.file(b.root(), "a-first", 10);
    b.file(b.root(), "a-second", 10);
    b.file(b.root(), "a-third", 10);
    b.finish();
    // The walk takes the searched folder's last child first.
    EXPECT_EQ(names(search({"a", 0, {}}, b.root())),
              (std::vector<std::string>{"a-third", "a-second", "a-first"}));
    // The limit cuts ties by the same order, so the last one found is dropped.
    EXPECT_EQ(names(search({"a", 0, {}}, b.root(), 2)), (std::vector<std::string>{"a-third", "a-second"}));
}

TEST(TreeSearch, LimitKeepsTheLargestInStableOrder) {
    // 500 matches with many equal sizes: every limit gives the head of the full stable order.
    TreeBuilder b;
    for (int i = 0; i < 500; ++i) {
        FileNode* f = b.folder(b.root(), "d" + std::to_string(i % 7));
        // Sizes run from 0 to 22, so 500 files share 23 values: files 1 and 24 both get 14. The
        // folder names lack "match", which keeps the result at exactly 500.
        b.file(f, "match" + std::to_string(i), (i * 37) % 23);
    }
    b.finish();
    auto all = search({"match", 0, {}}, b.root(), 100'000);
    ASSERT_EQ(all.size(), 500u);
    // This accepts ties in either order; the previous test fixes their order.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), largerFirst));
    for (std::size_t limit : {0u, 1u, 7u, 300u, 499u, 500u, 501u}) {
        auto some = search({"match", 0, {}}, b.root(), limit);
        // Must stop the test on a mismatch, since std::equal below reads as many elements from all
        // as some holds.
        ASSERT_EQ(some.size(), std::min<std::size_t>(limit, 500)) << limit;
        // Compares node pointers, so two swapped nodes of equal size would fail.
        EXPECT_TRUE(std::equal(some.begin(), some.end(), all.begin())) << limit;
    }
}

TEST(TreeSearch, CancellationIsPolledEvery4096Nodes) {
    auto treeOf = [](int files) {
        TreeBuilder b;
        for (int i = 0; i < files; ++i)
            b.file(b.root(), "f" + std::to_string(i), 1);
        b.finish();
        return b;
    };
    // The searched folder itself is not counted: with it, 4095 files would already reach 4096
    // nodes and cause a poll.
    TreeBuilder under = treeOf(4095);
    TreeBuilder at = treeOf(4096);
    int polls = 0;
    auto cancelAtOnce = [&] {
        ++polls;
        return true;
    };
    auto result = TreeSearch::run({"f", 0, {}}, under.root(), 300, cancelAtOnce);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 300u);
    EXPECT_EQ(polls, 0);
    // Cancelled at the 4096th node: nothing, although matches were found before.
    EXPECT_FALSE(TreeSearch::run({"f", 0, {}}, at.root(), 300, cancelAtOnce));
    // The counter is shared by both runs, so 1 means that the second run polled once and stopped.
    EXPECT_EQ(polls, 1);
}

// With 100,000 nested folders, one call frame per level could exhaust the stack, so the walk must
// keep its pending nodes elsewhere.
TEST(TreeSearch, DeepChainsUseNoRecursion) {
    TreeBuilder b;
    FileNode* n = b.root();
    for (int i = 0; i < 100'000; ++i)
        n = b.folder(n, "d");
    b.file(n, "needle.txt", 1);
    b.finish();
    EXPECT_EQ(names(search({"needle", 0, {}}, b.root())), (std::vector<std::string>{"needle.txt"}));
}
