// The cleanup engine: kinds and categories, the built-in walk, and a 100,000-deep chain for
// every walk, on small hand-made trees.
#include "CleanupAdvisorFixture.h"

#include "Support/PrivateMounts.h"
#include "Support/ScanSupport.h"
#include "TarvenikCore/Platform/Trash.h"

#include <sys/mount.h>

using namespace tarvenik;
using namespace tarvenik::cleanuptests;

// ---- Kinds and categories ----------------------------------------------------------------

TEST(CleanupKind, StoredTextsAreTheExactCaseNames) {
    // The texts are compared exactly: another capital or the folder's own name gives no kind
    // instead of a near match.
    EXPECT_EQ(cleanupKindFromRawValue("nodeModules"), CleanupKind::nodeModules);
    EXPECT_EQ(cleanupKindFromRawValue("NodeModules"), std::nullopt);
    EXPECT_EQ(cleanupKindFromRawValue("node_modules"), std::nullopt);
    EXPECT_EQ(allCleanupKinds.size(), 11u);
    // The round trip fails if two kinds share a text or if one is missing from the lookup.
    for (CleanupKind kind : allCleanupKinds)
        EXPECT_EQ(cleanupKindFromRawValue(rawValue(kind)), kind);
    // The first and last entries pin the declaration order, which also decides between categories
    // of equal total.
    EXPECT_EQ(rawValue(allCleanupKinds.front()), "xcodeDerivedData");
    EXPECT_EQ(rawValue(allCleanupKinds.back()), "unrealCaches");
}

TEST(CleanupCategory, ItemsLargestFirstInFoundOrderAndIds) {
    Tree t("/r");
    FileNode* three = t.file("three", 3);
    FileNode* sevenA = t.file("sevenA", 7);
    FileNode* sevenB = t.file("sevenB", 7);
    t.finish();
    // Passed in neither size nor name order. The constructor sorts by size and keeps sevenB before
    // sevenA as given, so a sort that is not stable could fail here.
    CleanupCategory c(CleanupKind::nodeModules, std::nullopt, {three, sevenB, sevenA});
    EXPECT_EQ(c.items, (std::vector<FileNode*>{sevenB, sevenA, three}));
    EXPECT_EQ(c.totalSize, 17);
    EXPECT_EQ(c.id(), "builtin.nodeModules");

    // Only an id is given, so decoding must fill in the other fields by itself. The lower-case id
    // comes back in upper case in the category's id.
    auto list = CleanupRuleList::decode(R"({"rules":[{"id":"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3"}]})");
    ASSERT_TRUE(list);
    CleanupCategory r(std::nullopt, list->rules[0], {three});
    EXPECT_EQ(r.id(), "rule.0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    // With neither a kind nor a rule the id is just the bare prefix, and asking for it must not
    // read the absent rule.
    EXPECT_EQ(CleanupCategory(std::nullopt, std::nullopt, {}).id(), "rule.");
}

TEST(CleanupCategory, TotalsHoldAtTheLimitInsteadOfOverflowing) {
    Tree t("/r");
    // Adding 10 to this size would pass the largest signed 64-bit value by 5, which is undefined
    // behaviour in C++. The sum has to be held at the limit before it is formed.
    FileNode* a = t.file("a", INT64_MAX - 5);
    FileNode* b = t.file("b", 10);
    CleanupCategory c(CleanupKind::logs, std::nullopt, {a, b});
    EXPECT_EQ(c.totalSize, INT64_MAX);
    // The overall total is a sum of its own and needs the same limit as that of the category.
    EXPECT_EQ(CleanupAdvisor::total(std::vector<CleanupCategory>{c}), INT64_MAX);
}

TEST(CleanupAdvisorTotal, CountsNestedAndRepeatedItemsOnce) {
    Tree t("/r");
    // The folder brings 600 bytes of its own and gets 300 more from inner, which gives the 900
    // checked below.
    FileNode* folder = t.dir("folder", 600);
    FileNode* inner = t.file("folder/inner", 300);
    FileNode* other = t.file("other", 50);
    FileNode* gone = t.file("gone", 40);
    t.finish();
    ASSERT_EQ(folder->size(), 900);
    using Cats = std::vector<CleanupCategory>;
    EXPECT_EQ(CleanupAdvisor::total(Cats{}), 0);
    EXPECT_EQ(CleanupAdvisor::total(Cats{CleanupCategory(CleanupKind::logs, std::nullopt, {})}), 0);
    // The nested item comes in an earlier category than the folder around it, so the order of
    // categories must not matter. Adding the items naively would give 1,200.
    EXPECT_EQ(CleanupAdvisor::total(Cats{CleanupCategory(CleanupKind::logs, std::nullopt, {inner}),
                                         CleanupCategory(CleanupKind::appCaches, std::nullopt, {folder})}),
              900);
    // "other" appears in both categories and counts once: 50 + 300 = 350, not 400.
    EXPECT_EQ(
        CleanupAdvisor::total(Cats{CleanupCategory(CleanupKind::logs, std::nullopt, {other}),
                                   CleanupCategory(CleanupKind::appCaches, std::nullopt, {other, inner})}),
        350);
    // A node that left the tree has no ancestors and counts with its own size.
    ASSERT_TRUE(gone->removeFromParent());
    // The detached node adds its own 40 bytes to the 50 of the other one. Looking for its
    // ancestors must end cleanly at a missing parent.
    EXPECT_EQ(CleanupAdvisor::total(Cats{CleanupCategory(CleanupKind::logs, std::nullopt, {gone, other})}),
              90);
}

TEST(CleanupAdvisorTotal, CategoryOrderIsStableForEqualTotals) {
    Tree t("/r");
    FileNode* a = t.file("a", 5);
    FileNode* b = t.file("b", 5);
    FileNode* c = t.file("c", 9);
    CleanupAdvisor::Categories list{CleanupCategory(CleanupKind::logs, std::nullopt, {a}),
                                    CleanupCategory(CleanupKind::appCaches, std::nullopt, {b}),
                                    CleanupCategory(CleanupKind::installers, std::nullopt, {c})};
    // Only c has a larger total, so it moves to the front. The logs and appCaches categories tie
    // at 5 bytes and keep the order they had in the list.
    CleanupAdvisor::sortCategories(list);
    EXPECT_EQ(idsOf(list), (Paths{"builtin.installers", "builtin.logs", "builtin.appCaches"}));
}

// ---- The built-in walk ------------------------------------------------------------------

TEST(CleanupBuiltIn, LibraryCachesAndLogsOfferTheirEntries) {
    Tree t;
    // The entries directly inside Caches are the items, so com.big is offered as a folder with the
    // size of its contents, not its data file.
    t.file("Users/u/Library/Caches/com.big/data", 2 * MB);
    t.file("Users/u/Library/Caches/small.db", MB / 2);
    // Large enough to be offered by its size; being a symbolic link is what keeps it out.
    t.file("Users/u/Library/Caches/link", 5 * MB, 0, Kind::symlink);
    t.file("Users/u/Library/Caches/big.db", 3 * MB);
    t.file("Users/u/Library/Logs/app.log", 4 * MB);
    t.file("home/l/Library/Caches/pip/x", 2 * MB); // this platform's homes count too
    t.finish();
    auto result = builtIn(t);
    // The 3 MB file leads, and the two 2 MB folders follow in the order they were found. small.db,
    // at half a megabyte, is under the minimum.
    EXPECT_EQ(itemsOf(result, CleanupKind::appCaches),
              (Paths{"/Users/u/Library/Caches/big.db", "/Users/u/Library/Caches/com.big",
                     "/home/l/Library/Caches/pip"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::logs), (Paths{"/Users/u/Library/Logs/app.log"}));
}

TEST(CleanupBuiltIn, ClaimedFoldersAreNeverEnteredEvenWhenTooSmall) {
    Tree t("/p");
    t.file("small/node_modules/node_modules/pkg/x", MB / 2);
    // With the nested half megabyte, the outer folder comes to MB - 1, one byte too small to be
    // offered.
    t.file("small/node_modules/y", MB / 2 - 1);
    // Both levels are large enough here. Only the outer folder is listed, because the walk claims
    // it and does not go on to the one inside.
    t.file("big/node_modules/node_modules/pkg/x", 2 * MB);
    t.finish();
    EXPECT_EQ(itemsOf(builtIn(t), CleanupKind::nodeModules), (Paths{"/p/big/node_modules"}));
}

TEST(CleanupBuiltIn, ItemsOfEqualSizeComeInTheOrderOfTheRecursiveWalk) {
    // "a" sorts first (largest): its nested find comes before its later sibling's.
    Tree t("/p");
    t.file("a/filler", 10 * MB);
    t.file("a/node_modules/x", 2 * MB);
    t.file("node_modules/x", 2 * MB);
    t.finish();
    // A walk that dealt with all children of a folder before going deeper would list these two the
    // other way round.
    EXPECT_EQ(itemsOf(builtIn(t), CleanupKind::nodeModules), (Paths{"/p/a/node_modules", "/p/node_modules"}));
}

TEST(CleanupBuiltIn, RootIsNeverClassified) {
    // The root's own path is that of a caches folder, yet its child app is not offered as a cache
    // entry. A child called node_modules is still recognised by its own name.
    Tree t("/Users/u/Library/Caches");
    t.file("app/x", 2 * MB);
    t.file("node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    EXPECT_TRUE(itemsOf(result, CleanupKind::appCaches).empty());
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules), (Paths{"/Users/u/Library/Caches/node_modules"}));
}

TEST(CleanupBuiltIn, MarkerFilesDecideEnvironmentsAndBuildOutputs) {
    Tree t("/p");
    t.file("plain/venv/node_modules/x", 2 * MB); // no pyvenv.cfg: entered
    t.file("py/venv/pyvenv.cfg", 1);
    t.file("py/venv/lib/x", 2 * MB);
    // No pyvenv.cfg is here: the dotted name is enough, whereas a plain "venv" needs the marker
    // inside it.
    t.file("py/.venv/x", 2 * MB);
    t.file("rust/Cargo.toml", 1);
    t.file("rust/target/x", 2 * MB);
    t.file("other/target/node_modules/x", 2 * MB); // no Cargo.toml: entered
    t.file("gradle/build.gradle.kts", 1);
    t.file("gradle/build/x", 2 * MB);
    t.file("swift/Package.swift", 1);
    t.file("swift/.build/x", 2 * MB);
    // Like .venv, this folder counts by name alone; the other build folders in this test depend on
    // a project file beside them.
    t.file("web/.next/x", 2 * MB);
    // The project file is recognised by its extension in any letter case, and its presence makes
    // the sibling Intermediate a cache.
    t.file("game/Game.UPROJECT", 1);
    t.file("game/Intermediate/x", 2 * MB);
    t.dir("fake/Game.uproject");
    t.file("fake/Intermediate/node_modules/x", 2 * MB); // a folder is no project file
    // The parent has to be called Xcode, and the items are the version folders inside. The same
    // name under Other is an ordinary folder and is entered.
    t.file("Xcode/iOS DeviceSupport/17.0/x", 2 * MB);
    t.file("Other/iOS DeviceSupport/node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    // venv comes first because its marker file makes it one byte larger than .venv.
    EXPECT_EQ(itemsOf(result, CleanupKind::pythonEnvironments), (Paths{"/p/py/venv", "/p/py/.venv"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::buildOutputs),
              (Paths{"/p/rust/target", "/p/gradle/build", "/p/swift/.build", "/p/web/.next"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::unrealCaches), (Paths{"/p/game/Intermediate"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::xcodeDeviceSupport), (Paths{"/p/Xcode/iOS DeviceSupport/17.0"}));
    // One each under plain, other, fake and Other: a folder that fails its marker or parent check
    // must be walked as usual, not skipped.
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules).size(), 4u);
}

TEST(CleanupBuiltIn, HiddenFoldersOnlyOnTheWayToPackageCaches) {
    Tree t;
    t.file("Users/u/.npm/_cacache/x", 2 * MB);
    t.file("Users/u/.npm/_logs/node_modules/x", 2 * MB); // not hidden: entered
    // Opening .npm does not open the hidden folders inside it.
    t.file("Users/u/.npm/.hidden/node_modules/x", 2 * MB);
    t.file("Users/u/.cache/x", 2 * MB);
    t.file("Users/u/.cargo/registry/x", 2 * MB);
    t.file("Users/u/.ssh/node_modules/x", 2 * MB);
    t.file("Users/u/p/.git/node_modules/x", 2 * MB);
    t.file("srv/.hidden/node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    // .cache is claimed whole, while .npm and .cargo are only passed through to reach the cache
    // folder inside them.
    EXPECT_EQ(itemsOf(result, CleanupKind::packageCaches),
              (Paths{"/Users/u/.npm/_cacache", "/Users/u/.cache", "/Users/u/.cargo/registry"}));
    // Of the five node_modules folders in this tree only this one is reached; the other four each
    // lie below a hidden folder that stays closed.
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules), (Paths{"/Users/u/.npm/_logs/node_modules"}));
}

TEST(CleanupBuiltIn, BundlesSystemRootsAndMostOfLibraryStayClosed) {
    Tree t;
    t.file("Applications/Foo.app/node_modules/x", 2 * MB);
    // The bundle extension is recognised in upper case too, so this folder is closed although
    // /work is not a system root.
    t.file("work/Foo.APP/node_modules/x", 2 * MB);
    t.file("usr/lib/node_modules/x", 2 * MB);
    t.file("etc/node_modules/x", 2 * MB); // this platform's system roots too
    t.file("Users/u/Library/Mail/node_modules/x", 2 * MB);
    t.file("Users/u/Library/Developer/Xcode/DerivedData/ProjA/x", 3 * MB);
    // One byte short of the minimum, so ProjA alone is offered.
    t.file("Users/u/Library/Developer/Xcode/DerivedData/ProjB/x", MB - 1);
    t.file("Users/u/Library/Developer/Xcode/Archives/node_modules/x", 2 * MB);
    t.file("Users/u/Library/Developer/CoreSimulator/Caches/x", 2 * MB);
    // Only the Caches folder of CoreSimulator is an item. Its sibling Devices is not searched, not
    // even for a node_modules folder.
    t.file("Users/u/Library/Developer/CoreSimulator/Devices/node_modules/x", 2 * MB);
    t.file("Users/u/Library/Application Support/Epic/UnrealEngine/Common/DerivedDataCache/x", 2 * MB);
    t.file("Users/u/Library/Application Support/Epic/UnrealEngine/Common/Zen/x", 2 * MB);
    // The way through Application Support is open only along the Unreal path; other folders there
    // are left unentered.
    t.file("Users/u/Library/Application Support/Other/node_modules/x", 2 * MB);
    t.file("Users/u/Documents/node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    // The other eight node_modules folders above are all large enough, so each one missing here
    // shows that the walk stayed out of the place around it.
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules), (Paths{"/Users/u/Documents/node_modules"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::xcodeDerivedData),
              (Paths{"/Users/u/Library/Developer/Xcode/DerivedData/ProjA"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::simulatorCaches),
              (Paths{"/Users/u/Library/Developer/CoreSimulator/Caches"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::unrealCaches).size(), 2u);

    // A scan rooted inside a system root examines it: only whole paths are compared.
    Tree inside("/Library/Caches");
    // /Library itself would be skipped in a scan from the top, but here no folder below the root
    // has a system root's full path.
    inside.file("node_modules/x", 2 * MB);
    inside.finish();
    EXPECT_EQ(itemsOf(builtIn(inside), CleanupKind::nodeModules), (Paths{"/Library/Caches/node_modules"}));
}

TEST(CleanupBuiltIn, HiddenSpaceIsNeverSuggested) {
    Tree t("/Users/u");
    FileNode* caches = t.dir("Library/Caches");
    t.file("Library/Caches/real", 2 * MB);
    t.finish();
    auto tree = std::make_shared<FileTree>();
    // At 5 MB and directly inside Caches it meets the conditions of a cache entry, and it would
    // even sort before "real". Nothing but its being hidden space keeps it out.
    caches->appendSyntheticChild(*tree, FileNode::hiddenSpaceName, 5 * MB);
    EXPECT_EQ(itemsOf(builtIn(t), CleanupKind::appCaches), (Paths{"/Users/u/Library/Caches/real"}));
}

TEST(CleanupBuiltIn, EqualTotalsKeepDeclarationOrder) {
    Tree t("/p");
    // This folder is added before the other 2 MB ones but is expected last, so the order among
    // equal totals cannot come from the order of adding.
    t.file("web/.next/x", 2 * MB);
    t.file("node_modules/x", 2 * MB);
    t.file("DerivedData/a/x", 2 * MB);
    t.file("bigger/.venv/x", 3 * MB);
    t.finish();
    EXPECT_EQ(idsOf(builtIn(t)), (Paths{"builtin.pythonEnvironments", "builtin.xcodeDerivedData",
                                        "builtin.nodeModules", "builtin.buildOutputs"}));
}

// ---- Long walks ----------------------------------------------------------------------------

TEST(CleanupWalks, DeepChainIsWalkedWithoutRecursion) {
    // A walk that called itself for every level would need 100,000 nested calls and could exhaust
    // the stack; the walks have to keep their own list of pending nodes.
    constexpr int depth = 100000;
    auto tree = std::make_shared<FileTree>();
    // The nodes are made by hand with their totals already filled in: each folder of the chain is
    // given 5 MB, the sum of the 3 MB log and the 2 MB node_modules at the bottom.
    FileNode* root = tree->makeNode("/Users/u", Kind::directory, 5 * MB, 2, std::string_view("/Users/u"));
    tree->setRoot(root);
    FileNode* parent = root;
    for (int i = 0; i < depth; ++i) {
        FileNode* child = tree->makeNode("d", Kind::directory, 5 * MB, 2);
        tree->setChildren(parent, std::vector<FileNode*>{child});
        parent = child;
    }
    FileNode* modules = tree->makeNode("node_modules", Kind::directory, 2 * MB, 1);
    FileNode* log = tree->makeNode("x.log", Kind::file, 3 * MB, 1);
    // Children are passed largest first, as a finished tree holds them.
    tree->setChildren(parent, std::vector<FileNode*>{log, modules});

    auto builtIn = CleanupAdvisor::suggestions(root, MB, "/Users/u");
    ASSERT_TRUE(builtIn);
    ASSERT_EQ(builtIn->size(), 1u);
    EXPECT_EQ((*builtIn)[0].items, std::vector<FileNode*>{modules});

    // The limit "~/d/d" is met on the second level, and the log lies far below it, so the walk
    // must carry the fact of being inside the limit down the whole chain. The second rule takes
    // node_modules by its prefix.
    std::vector<CleanupRule> rules{rule("logs", "*.LOG", Target::files, "~/d/d"), rule("all", "node*")};
    auto byRule = CleanupAdvisor::ruleSuggestions(root, rules, "/Users/u", someNow);
    ASSERT_TRUE(byRule);
    ASSERT_EQ(byRule->size(), 2u);
    EXPECT_EQ((*byRule)[0].items, std::vector<FileNode*>{log});
    auto all = CleanupAdvisor::suggestions(root, rules, MB, "/Users/u", someNow);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 2u); // node_modules claimed: only the log rule stays beside the built-in kind
}

TEST(CleanupWalks, StopConditionInterruptsEveryWalk) {
    auto tree = fx::syntheticTree({.nodeCount = 50000, .seed = 3, .rootPath = "/Users/u"});
    std::vector<CleanupRule> rules{rule("all", "*")};
    // Each stop condition has a counter of its own, which is why the lambda is mutable. It answers
    // false for the given number of calls and true from the next one on: stopAfter(0) stops at the
    // very first poll, stopAfter(2) at the third.
    auto stopAfter = [](int calls) { return [calls, n = 0]() mutable { return ++n > calls; }; };
    EXPECT_FALSE(CleanupAdvisor::suggestions(tree->root(), MB, "/Users/u", stopAfter(2)));
    EXPECT_FALSE(CleanupAdvisor::ruleSuggestions(tree->root(), rules, "/Users/u", someNow, stopAfter(0)));
    EXPECT_FALSE(CleanupAdvisor::suggestions(tree->root(), rules, MB, "/Users/u", someNow, stopAfter(5)));
    // The counterpart to the three above: with a condition that never stops, the same tree gives a
    // result, so their missing values come from the interruption. An interrupted walk hands back
    // no partial list.
    EXPECT_TRUE(
        CleanupAdvisor::suggestions(tree->root(), rules, MB, "/Users/u", someNow, [] { return false; }));
}

// ---- Trash folders by identity ------------------------------------------------------------

// A Trash folder is skipped by every way to it: bound under another name, through a bind mount
// of a folder above it, as the walk's root or as a folder the root lies in. A link to it is
// never followed anyway.
TEST(CleanupWalks, TrashFoldersAreSkippedThroughBindMounts) {
    fx::TempDir dir;
    const std::string share = dir / "home/.local/share";
    const std::string trash = share + "/Trash";
    // The Trash holds one find for the built-in walk and one for the rule walk, so both have to
    // keep out of it.
    fx::writeFile(trash + "/files/project/node_modules/big", 2 * MB);
    fx::writeFile(trash + "/files/disc.iso", 10);
    fx::writeFile(trash + "/info/disc.iso.trashinfo", 10);
    // Each scanned folder also has finds of its own. Without them, a walk that found nothing
    // anywhere would look like one that skips the Trash correctly.
    for (const std::string scan : {"bound", "above", "linked"}) {
        fx::writeFile(dir / (scan + "/own/node_modules/big"), 2 * MB);
        fx::writeFile(dir / (scan + "/own/a.iso"), 10);
    }
    // A bind mount needs an existing folder to be mounted on, so both are made before the mounts.
    fx::makeDirs(dir / "bound/trash-alias");
    fx::makeDirs(dir / "above/share-alias");
    fx::makeSymlink(share, dir / "linked/share-link");

    std::optional<std::string> out = fx::runInPrivateMounts([&]() -> std::string {
        // If either mount is refused, the test is skipped further down and does not fail.
        if (mount(trash.c_str(), (dir / "bound/trash-alias").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(share.c_str(), (dir / "above/share-alias").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        UserPlaces places(dir / "home");
        // Only the original path is listed. The aliases have other paths and must be recognised
        // through the mount points.
        places.trashFolders = {trash};
        // Read after the two mounts were made; a list taken earlier would not know the aliases,
        // and their contents would be offered.
        places.mountPoints = systemMountPoints();
        std::string text;
        // The last three roots lie behind a mount themselves: the Trash, a folder inside it, and
        // the folder above it, which contains nothing but the Trash.
        for (const std::string scan : {"bound", "above", "linked", "bound/trash-alias",
                                       "bound/trash-alias/files", "above/share-alias"}) {
            const std::string root = dir / scan;
            fx::ScanRun run = fx::scanWith(DiskScanner::Walk::parallel, root);
            auto found = CleanupAdvisor::suggestions(run.root(), std::vector{rule("isos", "*.iso")}, MB,
                                                     places, someNow);
            if (!found)
                return "interrupted";
            text += scan + ":";
            // The root and the slash after it are cut off, so the text does not depend on where
            // the temporary folder is.
            for (const std::string& path : itemsOf(*found, CleanupKind::nodeModules))
                text += " " + path.substr(root.size() + 1);
            for (const std::string& path : itemsOfRule(*found, "isos"))
                text += " " + path.substr(root.size() + 1);
            // The scan did go through the mount: only the walks keep out.
            text += run.root()->descendant(root + "/trash-alias/files/disc.iso") ||
                            run.root()->descendant(root + "/share-alias/Trash/files/disc.iso")
                        ? " (the alias was scanned)\n"
                        : "\n";
        }
        return text;
    });
    // An absent value means the private mounts could not be set up; only a real answer is
    // compared.
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    // The first two lines must carry the note that the alias was scanned, which proves that there
    // was something to skip. "linked" has no note because the scan does not follow the link, and
    // the last three have none because the paths looked up do not exist below those roots.
    EXPECT_EQ(*out, "bound: own/node_modules own/a.iso (the alias was scanned)\n"
                    "above: own/node_modules own/a.iso (the alias was scanned)\n"
                    "linked: own/node_modules own/a.iso\n"
                    "bound/trash-alias:\n"
                    "bound/trash-alias/files:\n"
                    "above/share-alias:\n");
}
