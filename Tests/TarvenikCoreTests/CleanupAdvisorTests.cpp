// The cleanup engine: kinds and categories, the built-in walk, rule matching and the merged
// list, on small hand-made trees (and a 100,000-deep chain for both walks).
#include "Support/Fixtures.h"
#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;
using Kind = FileNode::Kind;
using Target = CleanupRule::Target;

namespace {

constexpr std::int64_t MB = 1'000'000;

// A tree given by paths below its root; missing folders are made on the way.
class Tree {
public:
    explicit Tree(std::string rootPath = "/") : builder_(rootPath, rootPath) {}

    FileNode* dir(std::string_view relative, std::int64_t ownSize = 0, std::int64_t modified = 0) {
        return node(relative, [&](FileNode* parent, std::string_view name) {
            return builder_.folder(parent, name, ownSize, modified);
        });
    }
    FileNode* file(std::string_view relative, std::int64_t size, std::int64_t modified = 0,
                   Kind kind = Kind::file) {
        return node(relative, [&](FileNode* parent, std::string_view name) {
            return builder_.file(parent, name, size, modified, kind);
        });
    }
    FileNode* operator[](const std::string& relative) const { return nodes_.at(relative); }
    FileNode* root() const { return builder_.root(); }
    // Sums and sorts every folder; call once, after the last addition.
    Tree& finish() {
        tree_ = builder_.finish();
        return *this;
    }

private:
    template <typename Make> FileNode* node(std::string_view relative, Make make) {
        auto slash = relative.rfind('/');
        FileNode* parent = slash == std::string_view::npos ? root() : dir(relative.substr(0, slash));
        std::string name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
        auto [it, added] = nodes_.emplace(std::string(relative), nullptr);
        if (added)
            it->second = make(parent, name);
        return it->second;
    }

    fx::TreeBuilder builder_;
    std::shared_ptr<FileTree> tree_;
    std::map<std::string, FileNode*> nodes_;
};

std::vector<std::string> pathsOf(const CleanupCategory& category) {
    std::vector<std::string> out;
    for (const FileNode* item : category.items)
        out.push_back(item->path());
    return out;
}

// The items of a built-in kind, by path, in category order; empty when the kind found nothing.
std::vector<std::string> itemsOf(const CleanupAdvisor::Categories& categories, CleanupKind kind) {
    for (const CleanupCategory& c : categories)
        if (c.kind == kind)
            return pathsOf(c);
    return {};
}

std::vector<std::string> itemsOfRule(const CleanupAdvisor::Categories& categories,
                                     std::string_view ruleName) {
    for (const CleanupCategory& c : categories)
        if (c.rule && c.rule->name == ruleName)
            return pathsOf(c);
    return {};
}

CleanupAdvisor::Categories builtIn(const Tree& tree, std::int64_t minimumSize = MB,
                                   std::string_view home = {}) {
    auto result = CleanupAdvisor::suggestions(tree.root(), minimumSize, home);
    EXPECT_TRUE(result);
    return result.value_or(CleanupAdvisor::Categories{});
}

CleanupRule rule(std::string name, std::string pattern, Target target = Target::any, std::string folder = "",
                 std::int64_t minimumSize = 0, std::int64_t olderThanDays = 0) {
    return CleanupRule(Uuid::random(), std::move(name), std::move(pattern), target, std::move(folder),
                       minimumSize, olderThanDays, true);
}

const CleanupAdvisor::Clock::time_point someNow = CleanupAdvisor::Clock::from_time_t(1'700'000'000);

CleanupAdvisor::Categories byRules(const Tree& tree, std::vector<CleanupRule> rules,
                                   std::string home = "/Users/u",
                                   CleanupAdvisor::Clock::time_point now = someNow) {
    auto result = CleanupAdvisor::ruleSuggestions(tree.root(), rules, home, now);
    EXPECT_TRUE(result);
    return result.value_or(CleanupAdvisor::Categories{});
}

CleanupAdvisor::Categories merged(const Tree& tree, std::vector<CleanupRule> rules) {
    auto result = CleanupAdvisor::suggestions(tree.root(), rules, MB, "/Users/u", someNow);
    EXPECT_TRUE(result);
    return result.value_or(CleanupAdvisor::Categories{});
}

std::vector<std::string> idsOf(const CleanupAdvisor::Categories& categories) {
    std::vector<std::string> out;
    for (const auto& c : categories)
        out.push_back(c.id());
    return out;
}

using Paths = std::vector<std::string>;

} // namespace

// ---- Kinds and categories ----------------------------------------------------------------

TEST(CleanupKind, StoredTextsAreTheExactCaseNames) {
    EXPECT_EQ(cleanupKindFromRawValue("nodeModules"), CleanupKind::nodeModules);
    EXPECT_EQ(cleanupKindFromRawValue("NodeModules"), std::nullopt);
    EXPECT_EQ(cleanupKindFromRawValue("node_modules"), std::nullopt);
    EXPECT_EQ(allCleanupKinds.size(), 11u);
    for (CleanupKind kind : allCleanupKinds)
        EXPECT_EQ(cleanupKindFromRawValue(rawValue(kind)), kind);
    EXPECT_EQ(rawValue(allCleanupKinds.front()), "xcodeDerivedData");
    EXPECT_EQ(rawValue(allCleanupKinds.back()), "unrealCaches");
}

TEST(CleanupCategory, ItemsLargestFirstInFoundOrderAndIds) {
    Tree t("/r");
    FileNode* three = t.file("three", 3);
    FileNode* sevenA = t.file("sevenA", 7);
    FileNode* sevenB = t.file("sevenB", 7);
    t.finish();
    CleanupCategory c(CleanupKind::nodeModules, std::nullopt, {three, sevenB, sevenA});
    EXPECT_EQ(c.items, (std::vector<FileNode*>{sevenB, sevenA, three}));
    EXPECT_EQ(c.totalSize, 17);
    EXPECT_EQ(c.id(), "builtin.nodeModules");

    auto list = CleanupRuleList::decode(R"({"rules":[{"id":"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3"}]})");
    ASSERT_TRUE(list);
    CleanupCategory r(std::nullopt, list->rules[0], {three});
    EXPECT_EQ(r.id(), "rule.0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    EXPECT_EQ(CleanupCategory(std::nullopt, std::nullopt, {}).id(), "rule.");
}

TEST(CleanupCategory, TotalsHoldAtTheLimitInsteadOfOverflowing) {
    Tree t("/r");
    FileNode* a = t.file("a", INT64_MAX - 5);
    FileNode* b = t.file("b", 10);
    CleanupCategory c(CleanupKind::logs, std::nullopt, {a, b});
    EXPECT_EQ(c.totalSize, INT64_MAX);
    EXPECT_EQ(CleanupAdvisor::total(std::vector<CleanupCategory>{c}), INT64_MAX);
}

TEST(CleanupAdvisorTotal, CountsNestedAndRepeatedItemsOnce) {
    Tree t("/r");
    FileNode* folder = t.dir("folder", 600);
    FileNode* inner = t.file("folder/inner", 300);
    FileNode* other = t.file("other", 50);
    FileNode* gone = t.file("gone", 40);
    t.finish();
    ASSERT_EQ(folder->size(), 900);
    using Cats = std::vector<CleanupCategory>;
    EXPECT_EQ(CleanupAdvisor::total(Cats{}), 0);
    EXPECT_EQ(CleanupAdvisor::total(Cats{CleanupCategory(CleanupKind::logs, std::nullopt, {})}), 0);
    EXPECT_EQ(CleanupAdvisor::total(Cats{CleanupCategory(CleanupKind::logs, std::nullopt, {inner}),
                                         CleanupCategory(CleanupKind::appCaches, std::nullopt, {folder})}),
              900);
    EXPECT_EQ(
        CleanupAdvisor::total(Cats{CleanupCategory(CleanupKind::logs, std::nullopt, {other}),
                                   CleanupCategory(CleanupKind::appCaches, std::nullopt, {other, inner})}),
        350);
    // A node that left the tree has no ancestors and counts with its own size.
    ASSERT_TRUE(gone->removeFromParent());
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
    CleanupAdvisor::sortCategories(list);
    EXPECT_EQ(idsOf(list), (Paths{"builtin.installers", "builtin.logs", "builtin.appCaches"}));
}

TEST(CleanupAdvisorHome, RecognisesHomesByTheFormOfThePathAndTheUsersOwn) {
    using HR = CleanupAdvisor::HomeRelative;
    struct Case {
        const char* path;
        std::optional<HR> expected;
        const char* userHome = "";
    } cases[] = {
        {"/Users/u", HR{"/Users/u", ""}},
        {"/Users/u/Library/Caches", HR{"/Users/u", "Library/Caches"}},
        {"/Users//u///Library//Caches/", HR{"/Users/u", "Library/Caches"}},
        {"/Users/Shared/Downloads", std::nullopt},
        {"/Users", std::nullopt},
        {"/Users/", std::nullopt},
        {"//Users/u", std::nullopt},
        {"/users/u", std::nullopt},
        {"/home/u/Downloads", HR{"/home/u", "Downloads"}},
        {"/home/Shared/x", HR{"/home/Shared", "x"}},
        {"/home", std::nullopt},
        {"/usr/local", std::nullopt},
        {"/var/home/u/.cache/pip", HR{"/var/home/u", ".cache/pip"}},
        {"/var/home", std::nullopt},
        {"/var/lib/u", std::nullopt},
        {"/var/homes/u", std::nullopt},
        // The running user's own home wherever it lies; where it nests in a home by form, it decides.
        {"/root/.cache", std::nullopt},
        {"/root/.cache", HR{"/root", ".cache"}, "/root"},
        {"/data/me//Downloads", HR{"/data/me", "Downloads"}, "/data/me/"},
        {"/data/me", HR{"/data/me", ""}, "/data/me"},
        {"/data/meme", std::nullopt, "/data/me"},
        {"/data", std::nullopt, "/data/me"},
        {"/home/staff/me/.npm", HR{"/home/staff/me", ".npm"}, "/home/staff/me"},
        {"/home/staff/you/.npm", HR{"/home/staff", "you/.npm"}, "/home/staff/me"},
        {"/home/u/x", HR{"/home/u", "x"}, "/data/me"},
        {"/srv/x", std::nullopt, "/"},
        {"/srv/x", std::nullopt, "srv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanupAdvisor::homeRelative(c.path, c.userHome), c.expected)
            << c.path << " with " << c.userHome;
}

// ---- The built-in walk ------------------------------------------------------------------

TEST(CleanupBuiltIn, LibraryCachesAndLogsOfferTheirEntries) {
    Tree t;
    t.file("Users/u/Library/Caches/com.big/data", 2 * MB);
    t.file("Users/u/Library/Caches/small.db", MB / 2);
    t.file("Users/u/Library/Caches/link", 5 * MB, 0, Kind::symlink);
    t.file("Users/u/Library/Caches/big.db", 3 * MB);
    t.file("Users/u/Library/Logs/app.log", 4 * MB);
    t.file("home/l/Library/Caches/pip/x", 2 * MB); // this platform's homes count too
    t.finish();
    auto result = builtIn(t);
    EXPECT_EQ(itemsOf(result, CleanupKind::appCaches),
              (Paths{"/Users/u/Library/Caches/big.db", "/Users/u/Library/Caches/com.big",
                     "/home/l/Library/Caches/pip"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::logs), (Paths{"/Users/u/Library/Logs/app.log"}));
}

TEST(CleanupBuiltIn, ClaimedFoldersAreNeverEnteredEvenWhenTooSmall) {
    Tree t("/p");
    t.file("small/node_modules/node_modules/pkg/x", MB / 2);
    t.file("small/node_modules/y", MB / 2 - 1);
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
    EXPECT_EQ(itemsOf(builtIn(t), CleanupKind::nodeModules), (Paths{"/p/a/node_modules", "/p/node_modules"}));
}

TEST(CleanupBuiltIn, RootIsNeverClassified) {
    Tree t("/Users/u/Library/Caches");
    t.file("app/x", 2 * MB);
    t.file("node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    EXPECT_TRUE(itemsOf(result, CleanupKind::appCaches).empty());
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules), (Paths{"/Users/u/Library/Caches/node_modules"}));
}

TEST(CleanupBuiltIn, InstallersOnlyDirectlyInAHomesDownloads) {
    Tree t;
    t.file("Users/u/Downloads/Setup.DMG", 3 * MB);
    t.file("Users/u/Downloads/tool.pkg", MB - 1);
    t.file("Users/u/Downloads/x.pkg/inner", 3 * MB);
    t.file("Users/u/Downloads/sub/y.dmg", 3 * MB);
    t.file("Users/u/Downloads/notes.txt", 3 * MB);
    t.file("Users/u/Downloads/disk.iso", 4 * MB, 0, Kind::symlink);
    t.file("Users/Shared/Downloads/z.dmg", 3 * MB);
    t.file("home/l/Downloads/ubuntu.iso", 5 * MB);
    // This platform's packages; an AppImage is an application, run from where it lies.
    t.file("home/l/Downloads/tool.deb", 9 * MB);
    t.file("home/l/Downloads/tool.RPM", 8 * MB);
    t.file("home/l/Downloads/app.flatpakref", 7 * MB);
    t.file("home/l/Downloads/app.flatpak", 6 * MB);
    t.file("home/l/Downloads/app.snap", 5 * MB);
    t.file("home/l/Downloads/App.AppImage", 20 * MB);
    t.file("home/l/Downloads/app.snapshot", 20 * MB);
    t.finish();
    EXPECT_EQ(
        itemsOf(builtIn(t), CleanupKind::installers),
        (Paths{"/home/l/Downloads/tool.deb", "/home/l/Downloads/tool.RPM", "/home/l/Downloads/app.flatpakref",
               "/home/l/Downloads/app.flatpak", "/home/l/Downloads/ubuntu.iso", "/home/l/Downloads/app.snap",
               "/Users/u/Downloads/Setup.DMG"}));
}

TEST(CleanupBuiltIn, MarkerFilesDecideEnvironmentsAndBuildOutputs) {
    Tree t("/p");
    t.file("plain/venv/node_modules/x", 2 * MB); // no pyvenv.cfg: entered
    t.file("py/venv/pyvenv.cfg", 1);
    t.file("py/venv/lib/x", 2 * MB);
    t.file("py/.venv/x", 2 * MB);
    t.file("rust/Cargo.toml", 1);
    t.file("rust/target/x", 2 * MB);
    t.file("other/target/node_modules/x", 2 * MB); // no Cargo.toml: entered
    t.file("gradle/build.gradle.kts", 1);
    t.file("gradle/build/x", 2 * MB);
    t.file("swift/Package.swift", 1);
    t.file("swift/.build/x", 2 * MB);
    t.file("web/.next/x", 2 * MB);
    t.file("game/Game.UPROJECT", 1);
    t.file("game/Intermediate/x", 2 * MB);
    t.dir("fake/Game.uproject");
    t.file("fake/Intermediate/node_modules/x", 2 * MB); // a folder is no project file
    t.file("Xcode/iOS DeviceSupport/17.0/x", 2 * MB);
    t.file("Other/iOS DeviceSupport/node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    EXPECT_EQ(itemsOf(result, CleanupKind::pythonEnvironments), (Paths{"/p/py/venv", "/p/py/.venv"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::buildOutputs),
              (Paths{"/p/rust/target", "/p/gradle/build", "/p/swift/.build", "/p/web/.next"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::unrealCaches), (Paths{"/p/game/Intermediate"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::xcodeDeviceSupport), (Paths{"/p/Xcode/iOS DeviceSupport/17.0"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules).size(), 4u);
}

TEST(CleanupBuiltIn, HiddenFoldersOnlyOnTheWayToPackageCaches) {
    Tree t;
    t.file("Users/u/.npm/_cacache/x", 2 * MB);
    t.file("Users/u/.npm/_logs/node_modules/x", 2 * MB); // not hidden: entered
    t.file("Users/u/.npm/.hidden/node_modules/x", 2 * MB);
    t.file("Users/u/.cache/x", 2 * MB);
    t.file("Users/u/.cargo/registry/x", 2 * MB);
    t.file("Users/u/.ssh/node_modules/x", 2 * MB);
    t.file("Users/u/p/.git/node_modules/x", 2 * MB);
    t.file("srv/.hidden/node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    EXPECT_EQ(itemsOf(result, CleanupKind::packageCaches),
              (Paths{"/Users/u/.npm/_cacache", "/Users/u/.cache", "/Users/u/.cargo/registry"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules), (Paths{"/Users/u/.npm/_logs/node_modules"}));
}

TEST(CleanupBuiltIn, BundlesSystemRootsAndMostOfLibraryStayClosed) {
    Tree t;
    t.file("Applications/Foo.app/node_modules/x", 2 * MB);
    t.file("work/Foo.APP/node_modules/x", 2 * MB);
    t.file("usr/lib/node_modules/x", 2 * MB);
    t.file("etc/node_modules/x", 2 * MB); // this platform's system roots too
    t.file("Users/u/Library/Mail/node_modules/x", 2 * MB);
    t.file("Users/u/Library/Developer/Xcode/DerivedData/ProjA/x", 3 * MB);
    t.file("Users/u/Library/Developer/Xcode/DerivedData/ProjB/x", MB - 1);
    t.file("Users/u/Library/Developer/Xcode/Archives/node_modules/x", 2 * MB);
    t.file("Users/u/Library/Developer/CoreSimulator/Caches/x", 2 * MB);
    t.file("Users/u/Library/Developer/CoreSimulator/Devices/node_modules/x", 2 * MB);
    t.file("Users/u/Library/Application Support/Epic/UnrealEngine/Common/DerivedDataCache/x", 2 * MB);
    t.file("Users/u/Library/Application Support/Epic/UnrealEngine/Common/Zen/x", 2 * MB);
    t.file("Users/u/Library/Application Support/Other/node_modules/x", 2 * MB);
    t.file("Users/u/Documents/node_modules/x", 2 * MB);
    t.finish();
    auto result = builtIn(t);
    EXPECT_EQ(itemsOf(result, CleanupKind::nodeModules), (Paths{"/Users/u/Documents/node_modules"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::xcodeDerivedData),
              (Paths{"/Users/u/Library/Developer/Xcode/DerivedData/ProjA"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::simulatorCaches),
              (Paths{"/Users/u/Library/Developer/CoreSimulator/Caches"}));
    EXPECT_EQ(itemsOf(result, CleanupKind::unrealCaches).size(), 2u);

    // A scan rooted inside a system root examines it: only whole paths are compared.
    Tree inside("/Library/Caches");
    inside.file("node_modules/x", 2 * MB);
    inside.finish();
    EXPECT_EQ(itemsOf(builtIn(inside), CleanupKind::nodeModules), (Paths{"/Library/Caches/node_modules"}));
}

TEST(CleanupBuiltIn, HomesAreRecognisedFromAnyRootAboveThem) {
    for (const char* rootPath : {"/", "/Users", "/Users/", "/Users/u", "/home", "/home/u/"}) {
        SCOPED_TRACE(rootPath);
        std::string prefix = rootPath;
        Tree t(rootPath);
        std::string below = prefix == "/"                               ? "Users/u/"
                            : prefix == "/Users" || prefix == "/Users/" ? "u/"
                            : prefix == "/home"                         ? "u/"
                                                                        : "";
        t.file(below + "Library/Caches/c/x", 2 * MB);
        t.file(below + "Library/Mail/node_modules/x", 2 * MB);
        t.finish();
        auto result = builtIn(t);
        EXPECT_EQ(itemsOf(result, CleanupKind::appCaches).size(), 1u);
        EXPECT_TRUE(itemsOf(result, CleanupKind::nodeModules).empty());
    }
    // No home below /Users/Shared or on a data volume's mount point.
    for (const char* rootPath : {"/Users/Shared", "/System/Volumes/Data"}) {
        Tree t(rootPath);
        t.file("Users/u/Library/Caches/c/x", 2 * MB);
        t.file("Library/Caches/c/x", 2 * MB);
        t.finish();
        EXPECT_TRUE(itemsOf(builtIn(t), CleanupKind::appCaches).empty()) << rootPath;
    }
}

TEST(CleanupBuiltIn, OneHomeGivesTheSameSuggestionsWhereverItIsRecognised) {
    // One home's clutter, placed below "/" where homes lie on this platform, or anywhere as
    // the running user's own home; elsewhere only what needs no home is suggested.
    auto place = [](const std::string& home, std::string_view userHome) {
        Tree t;
        const std::string h = home.substr(1) + "/";
        t.file(h + ".cache/pip/x", 5 * MB);
        t.file(h + ".npm/_cacache/x", 4 * MB);
        t.file(h + "Downloads/tool.deb", 3 * MB);
        t.file(h + "Downloads/tool.rpm", 3 * MB);
        t.file(h + "Downloads/App.AppImage", 30 * MB);
        t.file(h + "web/node_modules/x", 2 * MB);
        t.file(h + "rust/Cargo.toml", 1);
        t.file(h + "rust/target/x", 2 * MB);
        // A system root's own stays closed, beside the homes inside it.
        t.file("var/lib/node_modules/x", 2 * MB);
        t.file("var/cache/.cache/x", 2 * MB);
        t.file("usr/lib/node_modules/x", 2 * MB);
        t.finish();
        std::map<std::string, Paths> byCategory;
        for (const CleanupCategory& category : builtIn(t, MB, userHome))
            for (const std::string& path : pathsOf(category))
                byCategory[category.id()].push_back(path.substr(home.size()));
        return byCategory;
    };
    const std::map<std::string, Paths> everything{
        {"builtin.packageCaches", {"/.cache", "/.npm/_cacache"}},
        {"builtin.installers", {"/Downloads/tool.deb", "/Downloads/tool.rpm"}},
        {"builtin.nodeModules", {"/web/node_modules"}},
        {"builtin.buildOutputs", {"/rust/target"}},
    };
    EXPECT_EQ(place("/home/me", "/home/other"), everything);
    EXPECT_EQ(place("/var/home/me", "/home/other"), everything);
    EXPECT_EQ(place("/data/people/me", "/data/people/me"), everything);
    EXPECT_EQ(place("/root", "/root"), everything);
    EXPECT_EQ(place("/var/lib/service", "/var/lib/service/"), everything);
    const std::map<std::string, Paths> withoutAHome{
        {"builtin.nodeModules", {"/web/node_modules"}},
        {"builtin.buildOutputs", {"/rust/target"}},
    };
    EXPECT_EQ(place("/data/people/me", "/home/other"), withoutAHome);
    EXPECT_EQ(place("/root", ""), withoutAHome);
    // Inside a system root nothing but the way to the home is walked.
    EXPECT_EQ(place("/var/lib/service", "/home/other"), (std::map<std::string, Paths>{}));

    // A scan of the home itself, or of the folder of homes.
    for (const char* rootPath : {"/var/home/me", "/var/home", "/var"}) {
        Tree t(rootPath);
        std::string below = std::string("/var/home/me").substr(std::string(rootPath).size());
        if (!below.empty())
            below = below.substr(1) + "/";
        t.file(below + ".cache/x", 2 * MB);
        t.file(below + "Downloads/a.deb", 2 * MB);
        t.finish();
        auto result = builtIn(t);
        EXPECT_EQ(itemsOf(result, CleanupKind::packageCaches), (Paths{"/var/home/me/.cache"})) << rootPath;
        EXPECT_EQ(itemsOf(result, CleanupKind::installers), (Paths{"/var/home/me/Downloads/a.deb"}))
            << rootPath;
    }
}

TEST(CleanupBuiltIn, HiddenSpaceIsNeverSuggested) {
    Tree t("/Users/u");
    FileNode* caches = t.dir("Library/Caches");
    t.file("Library/Caches/real", 2 * MB);
    t.finish();
    auto tree = std::make_shared<FileTree>();
    caches->appendSyntheticChild(*tree, FileNode::hiddenSpaceName, 5 * MB);
    EXPECT_EQ(itemsOf(builtIn(t), CleanupKind::appCaches), (Paths{"/Users/u/Library/Caches/real"}));
}

TEST(CleanupBuiltIn, EqualTotalsKeepDeclarationOrder) {
    Tree t("/p");
    t.file("web/.next/x", 2 * MB);
    t.file("node_modules/x", 2 * MB);
    t.file("DerivedData/a/x", 2 * MB);
    t.file("bigger/.venv/x", 3 * MB);
    t.finish();
    EXPECT_EQ(idsOf(builtIn(t)), (Paths{"builtin.pythonEnvironments", "builtin.xcodeDerivedData",
                                        "builtin.nodeModules", "builtin.buildOutputs"}));
}

// ---- Rules ---------------------------------------------------------------------------------

TEST(CleanupRules, NoUsableRulesGiveNothingAndTheBuiltInList) {
    Tree t("/Users/u");
    t.file("node_modules/x", 2 * MB);
    t.file("a.log", 10);
    t.finish();
    CleanupRule disabled = rule("off", "*.log");
    disabled.isEnabled = false;
    EXPECT_TRUE(byRules(t, {}).empty());
    EXPECT_TRUE(byRules(t, {disabled, rule("invalid", "a/b"), rule("empty", " , ")}).empty());
    EXPECT_EQ(idsOf(merged(t, {disabled})), idsOf(builtIn(t)));
}

TEST(CleanupRules, NamesMatchFoldedAndComposed) {
    Tree t("/Users/u");
    t.file("x.log", 10);
    t.file("cafe\u0301.txt", 20);
    t.file("STRASSE", 30);
    t.file("\u0130stanbul", 40);
    t.finish();
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("logs", "*.LOG")}), "logs"), (Paths{"/Users/u/x.log"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("cafe", "CAF\u00c9.*")}), "cafe"),
              (Paths{"/Users/u/cafe\u0301.txt"}));
    EXPECT_TRUE(byRules(t, {rule("sharp s", "stra\u00dfe")}).empty()); // lower-casing, not case folding
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("dotted", "i\u0307stanbul")}), "dotted"),
              (Paths{"/Users/u/\u0130stanbul"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("q", "?stanbul")}), "q").size(),
              1u); // i + U+0307 is one character
}

TEST(CleanupRules, NameMatchingAgreesWithTheMatcherOnFoldedText) {
    // The walk's shortcuts for literal, prefix, suffix and infix patterns must give what the
    // character matcher gives on canonically composed, lower-cased text.
    const std::vector<std::string> patterns = {
        "*.log", "*.LOG", "build", "build*",  "*cache*", "a*b",      "*",
        "**",    "?",     "*x",    "x*",      "*.k",     "\u212a*",  "caf\u00e9*",
        "*.t?p", "",      "*\r\n", "e\u0301", "\u00e9",  "J\u030c*", "\u01f0"};
    const std::vector<std::string> names = {"x.log",
                                            "X.LOG",
                                            "x.log.gz",
                                            ".log",
                                            "log",
                                            "build",
                                            "BUILD",
                                            "builds",
                                            "rebuild",
                                            "my-cache-dir",
                                            "ab",
                                            "a*b",
                                            "*b",
                                            "*yx",
                                            "*x",
                                            "x*",
                                            "x**",
                                            "x",
                                            "",
                                            "a.k",
                                            "a.\u212a",
                                            "\u212aelvin",
                                            "kelvin",
                                            "Caf\u00e9 au lait",
                                            "Cafe\u0301 au lait",
                                            "\u0600.log",
                                            "x.lo\u0301g",
                                            "a.tmp",
                                            "a.tXp",
                                            "line\r\n",
                                            "\r\n",
                                            "e\u0301",
                                            "\u00e9",
                                            "\xff.log",
                                            "bad\xfe",
                                            "\u0130.log",
                                            "t\u0130",
                                            "\u01f0x",
                                            "J\u030c"};
    Tree t("/r");
    std::vector<FileNode*> files;
    for (std::size_t i = 0; i < names.size(); ++i)
        files.push_back(t.file("d" + std::to_string(i) + "/" + names[i], 1));
    t.finish();
    for (const std::string& pattern : patterns) {
        CleanupRule r = rule("r", pattern, Target::files);
        if (!r.isValid())
            continue;
        auto found = byRules(t, {r});
        for (std::size_t i = 0; i < names.size(); ++i) {
            bool expected = false;
            for (const std::string& p : r.patternList())
                expected = expected ||
                           CleanupRule::globMatches(unicode::lowercased(p), unicode::lowercased(names[i]));
            bool actual =
                !found.empty() && std::count(found[0].items.begin(), found[0].items.end(), files[i]) == 1;
            EXPECT_EQ(actual, expected)
                << "pattern " << fx::escapeBytes(pattern) << " name " << fx::escapeBytes(names[i]);
        }
    }
}

TEST(CleanupRules, FolderLimitMatchesStrictlyInsideAtAnyDepth) {
    Tree t;
    t.file("Users/u/Downloads/a.zip", 10);
    t.file("Users/u/Downloads/deep/er/b.zip", 10);
    t.file("Users/u/Documents/c.zip", 10);
    t.file("Users/u/Downloads.zip", 10);
    t.dir("Users/u/Downloads/sub.zip");
    t.finish();
    Paths inside{"/Users/u/Downloads/a.zip", "/Users/u/Downloads/deep/er/b.zip",
                 "/Users/u/Downloads/sub.zip"};
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("zips", "*.zip", Target::any, "~/Downloads")}), "zips"), inside);
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("zips", "*.zip", Target::any, " ~/DOWNLOADS/ ")}), "zips"),
              inside);
    EXPECT_EQ(
        itemsOfRule(byRules(t, {rule("zips", "*.zip", Target::any, "~/Downloads")}, "/Users/u/"), "zips"),
        inside);
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("zips", "*", Target::any, "/Users/u/Downloads/deep")}), "zips"),
              (Paths{"/Users/u/Downloads/deep/er"}));
    EXPECT_TRUE(byRules(t, {rule("rel", "*", Target::any, "Downloads")}).empty());
}

TEST(CleanupRules, FolderLimitsKeepTheWalkOutOfOtherFolders) {
    Tree t("/Users/u");
    for (int i = 0; i < 50000; ++i)
        t.file("Documents/f" + std::to_string(i), 1);
    t.file("Downloads/x", 1);
    t.finish();
    auto pollsFor = [&](std::string folder) {
        int polls = 0;
        auto result =
            CleanupAdvisor::ruleSuggestions(t.root(), std::vector{rule("r", "x", Target::any, folder)},
                                            "/Users/u", someNow, [&] { return ++polls, false; });
        EXPECT_TRUE(result);
        return polls;
    };
    // Polled once per few thousand visited nodes (and a few times at the end): the limited
    // walk never visits Documents.
    EXPECT_LE(pollsFor("~/Downloads"), 4);
    EXPECT_GE(pollsFor(""), 12);
}

TEST(CleanupRules, FirstMatchingRuleTakesTheNodeAndMatchedFoldersAreNotEntered) {
    Tree t("/Users/u");
    t.file("a.log", 10);
    t.file("logs/b.log", 10);
    t.file("logs/c.tmp", 10);
    t.file("link.log", 10, 0, Kind::symlink);
    t.file("pipe.log", 10, 0, Kind::other);
    t.finish();
    auto result = byRules(t, {rule("folders", "logs", Target::folders), rule("first", "*.log", Target::files),
                              rule("second", "*.log, *.tmp")});
    EXPECT_EQ(itemsOfRule(result, "folders"), (Paths{"/Users/u/logs"}));
    EXPECT_EQ(itemsOfRule(result, "first"), (Paths{"/Users/u/a.log"}));
    EXPECT_TRUE(itemsOfRule(result, "second").empty());
    EXPECT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].rule->name, "folders"); // rule order, not size order
    // `any` never matches links or other entries; `files` never folders.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("any", "*.log")}), "any"),
              (Paths{"/Users/u/logs/b.log", "/Users/u/a.log"}));
    EXPECT_TRUE(byRules(t, {rule("files", "logs", Target::files)}).empty());
}

TEST(CleanupRules, SizeAndAgeLimits) {
    const std::int64_t T = 1'700'000'000;
    const std::int64_t cutoff = T - 30 * 86400;
    Tree t("/r");
    t.file("old", 1, cutoff);
    t.file("newer", 1, cutoff + 1);
    t.file("unknown", 1, 0);
    t.file("empty", 0, T);
    t.finish();
    auto now = CleanupAdvisor::Clock::from_time_t(T) + std::chrono::milliseconds(900); // fraction dropped
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("age", "*", Target::any, "", 0, 30)}, "/h", now), "age"),
              (Paths{"/r/old"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("all", "*")}, "/h", now), "all").size(), 4u);
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("size", "*", Target::any, "", 1)}, "/h", now), "size").size(), 3u);
    // Ages beyond the signed 64-bit range match nothing.
    EXPECT_TRUE(byRules(t, {rule("huge", "*", Target::any, "", 0, INT64_MAX)}, "/h", now).empty());
    EXPECT_TRUE(
        byRules(t, {rule("huge", "*", Target::any, "", 0, INT64_MAX / 86400 + 1)}, "/h", now).empty());
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("big", "*", Target::any, "", 0, 10000)}, "/h", now), "big").size(),
              0u);
}

TEST(CleanupRules, BundlesMatchWholeAndSystemRootsAreSkipped) {
    Tree t;
    t.file("Applications/Foo.app/Contents/Info.plist", 10);
    t.file("work/Bar.app/Contents/Info.plist", 10);
    t.file("work/x.plist", 10);
    t.file("usr/share/y.plist", 10);
    t.file("proc/z.plist", 10);
    t.file("Users/u/Library/Mail/m.plist", 10); // the rule walk has no Library restrictions
    t.file("Users/u/.config/c.plist", 10);
    t.file("var/lib/d.plist", 10);        // a system root
    t.file("var/home/v/e.plist", 10);     // but for the homes inside it
    t.file("var/home/f.plist", 10);       // and only they
    t.file("opt/svc/.cache/g.plist", 10); // and the user's own, given
    t.file("opt/other/h.plist", 10);
    t.finish();
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("apps", "*.app")}), "apps"), (Paths{"/work/Bar.app"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("plists", "*.plist")}), "plists"),
              (Paths{"/var/home/v/e.plist", "/work/x.plist", "/Users/u/Library/Mail/m.plist",
                     "/Users/u/.config/c.plist"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("plists", "*.plist")}, "/opt/svc"), "plists"),
              (Paths{"/var/home/v/e.plist", "/work/x.plist", "/Users/u/Library/Mail/m.plist",
                     "/Users/u/.config/c.plist", "/opt/svc/.cache/g.plist"}));
    // Nothing of /usr and /proc, though "*" takes every other child of the root; of /var only
    // the homes.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("all", "*")}), "all"), (Paths{"/work", "/Users", "/var/home/v"}));
}

TEST(CleanupMerged, RuleItemsInsideBuiltInItemsAreLeftOut) {
    Tree t;
    t.file("Users/u/Library/Caches/X/inside.log", 2 * MB);
    t.file("Users/u/Library/Caches/small.log", 10);
    t.file("Users/u/p/node_modules/a.tmp", 2 * MB);
    t.file("Users/u/p/node_modules/b.tmp", 2 * MB);
    t.finish();
    auto result = merged(t, {rule("logs", "*.log"), rule("tmps", "*.tmp"), rule("whole", "p")});
    EXPECT_EQ(itemsOfRule(result, "logs"), (Paths{"/Users/u/Library/Caches/small.log"}));
    EXPECT_TRUE(itemsOfRule(result, "tmps").empty()); // all claimed: the category is dropped
    // A rule item around built-in items stays.
    EXPECT_EQ(itemsOfRule(result, "whole"), (Paths{"/Users/u/p"}));
    EXPECT_EQ(idsOf(result).size(), 4u); // nodeModules, appCaches, whole, logs
    for (const auto& c : result) {
        if (c.rule && c.rule->name == "logs") {
            EXPECT_EQ(c.totalSize, 10); // of the items that stayed
        }
    }
    // The unmerged rule list still has them.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("tmps", "*.tmp")}), "tmps").size(), 2u);
}

TEST(CleanupMerged, EqualTotalsBuiltInFirstThenRulesInOrder) {
    Tree t("/p");
    t.file("node_modules/x", 2 * MB);
    t.file("a.bin", 2 * MB);
    t.file("b.dat", 2 * MB);
    t.finish();
    CleanupRule second = rule("second", "*.dat");
    CleanupRule first = rule("first", "*.bin");
    auto result = merged(t, {second, first});
    EXPECT_EQ(idsOf(result),
              (Paths{"builtin.nodeModules", "rule." + second.id.text(), "rule." + first.id.text()}));
}

// ---- Long walks ----------------------------------------------------------------------------

TEST(CleanupWalks, DeepChainIsWalkedWithoutRecursion) {
    constexpr int depth = 100000;
    auto tree = std::make_shared<FileTree>();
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
    tree->setChildren(parent, std::vector<FileNode*>{log, modules});

    auto builtIn = CleanupAdvisor::suggestions(root, MB, "/Users/u");
    ASSERT_TRUE(builtIn);
    ASSERT_EQ(builtIn->size(), 1u);
    EXPECT_EQ((*builtIn)[0].items, std::vector<FileNode*>{modules});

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
    auto stopAfter = [](int calls) { return [calls, n = 0]() mutable { return ++n > calls; }; };
    EXPECT_FALSE(CleanupAdvisor::suggestions(tree->root(), MB, "/Users/u", stopAfter(2)));
    EXPECT_FALSE(CleanupAdvisor::ruleSuggestions(tree->root(), rules, "/Users/u", someNow, stopAfter(0)));
    EXPECT_FALSE(CleanupAdvisor::suggestions(tree->root(), rules, MB, "/Users/u", someNow, stopAfter(5)));
    EXPECT_TRUE(
        CleanupAdvisor::suggestions(tree->root(), rules, MB, "/Users/u", someNow, [] { return false; }));
}
