#include "Support/Fixtures.h"
#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/SavedFolderList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

const std::string home = "/home/tester";

std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

} // namespace

TEST(SavedFolderList, NormalizedForms) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"/Users/me/Projects///", "/Users/me/Projects"},
        {"/", "/"},
        {"", "/"},
        {"///", "/"},
        {"/Users/me/./Projects", "/Users/me/Projects"},
        {"//a//b/", "/a/b"},
        {"~/Projects", home + "/Projects"},
        {"~", home},
        {"~/", home},
        {"~root/x", "/root/x"},
        {"~no-such-user-here/x", "~no-such-user-here/x"},
        // Missing folders: a ".." with no real place to step up from stays as given.
        {"/no-such-top/a/../b", "/no-such-top/a/../b"},
        {"/..", "/"},
        // No "/private" alias on this platform.
        {"/private/tmp/x", "/private/tmp/x"},
        // Relative paths keep "..": there is no real parent to consult.
        {"a/./b/../c/", "a/b/../c"},
        // Raw bytes stay as they are.
        {"/a/bad\xff/", "/a/bad\xff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavedFolderList::normalized(c.in, home), c.out) << fx::escapeBytes(c.in);
}

TEST(SavedFolderList, DefaultHomeIsTheUsersHome) {
    EXPECT_EQ(SavedFolderList::normalized("~/Projects/"), paths::homeFolder() + "/Projects");
}

TEST(SavedFolderList, ParentStepsResolveAgainstTheRealParent) {
    fx::TempDir dir;
    fx::makeDirs(dir / "real/sub");
    fx::makeDirs(dir / "real/x");
    fx::makeSymlink("real/sub", dir / "link");
    const std::string base = realPath(dir.path());
    // The link's real parent is "real", so link/.. is real, not the folder holding the link.
    EXPECT_EQ(SavedFolderList::normalized(dir / "link/../x", home), base + "/real/x");
    // Without "..", links stay as written.
    EXPECT_EQ(SavedFolderList::normalized(dir / "link/./", home), dir.path() + "/link");
    // A missing folder after the "..": still the link's real parent, never the text's.
    EXPECT_EQ(SavedFolderList::normalized(dir / "link/../missing", home), base + "/real/missing");
}

TEST(SavedFolderList, Adding) {
    using List = std::vector<std::string>;
    struct Case {
        List add;
        List to;
        List expected;
    } cases[] = {
        {{"/a/b/"}, {"/a/b"}, {"/a/b"}},
        {{"/c", "/c/"}, {"/a/b"}, {"/a/b", "/c"}},
        {{}, {"/a/b/", "/a/b"}, {"/a/b", "/a/b"}}, // the current list is not deduplicated
        {{"~/x", "/home/tester/x/"}, {}, {"/home/tester/x"}},
        // Canonically equivalent spellings are one folder (NFD added to NFC).
        {{"/a/e\xcc\x81t\xc3\xa9"}, {"/a/\xc3\xa9t\xc3\xa9"}, {"/a/\xc3\xa9t\xc3\xa9"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavedFolderList::adding(c.add, c.to, home), c.expected);
}

TEST(SavedFolderList, RemovingKeepsOtherEntriesAsStored) {
    using List = std::vector<std::string>;
    EXPECT_EQ(SavedFolderList::removing("/a/b/", {"/a/b", "/x//y/", "/a/b"}, home), (List{"/x//y/"}));
    EXPECT_EQ(SavedFolderList::removing("~/p", {"/home/tester/p/", "/q"}, home), (List{"/q"}));
    EXPECT_EQ(SavedFolderList::removing("/a/\xc3\xa9", {"/a/e\xcc\x81/", "/b"}, home), (List{"/b"}));
    EXPECT_EQ(SavedFolderList::removing("/zzz", {"/a", "/b/"}, home), (List{"/a", "/b/"}));
}
