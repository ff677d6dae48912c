/*
 * Checks how a folder path or tree node is matched to a topic. Lookups come in layers: the path's
 * own entry from fixed tables and name rules, then what the folder contains, then a share-of-bytes
 * summary or the nearest recognised ancestor. Most cases are table-driven: each result is
 * flattened to text by describe, and the expected text is built by topic through the same
 * function, so the two sides cannot drift apart in format. Tests on contents build a small tree
 * with TreeBuilder, call finish once it is complete, and only then query its nodes.
 */
#include "Support/Fixtures.h"
#include "TarvenikCore/FolderGuide.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tarvenik;
using tarvenik::fixtures::TreeBuilder;
using T = FolderTopic;
using Kind = FileNode::Kind;

namespace {

// "topic owner=… inside=… share=…" or "none": readable failures for table-driven cases.
std::string describe(const std::optional<FolderGuideEntry>& e) {
    // A missing entry becomes a plain word, so a table row can expect "no match" as an ordinary
    // string instead of needing a separate assertion.
    if (!e)
        return "none";
    std::string out(rawValue(e->topic));
    // Each optional field is printed when it is present, even if it holds an empty string. An
    // entry with an empty owner therefore reads " owner=" and fails against an expectation that
    // has no owner.
    if (e->owner)
        out += " owner=" + fixtures::escapeBytes(*e->owner);
    if (e->inside)
        out += " inside=" + fixtures::escapeBytes(*e->inside);
    if (e->share)
        out += " share=" + std::to_string(*e->share);
    return out;
}

// An empty owner or inside means the field is absent, so rows can skip owner with {} and still
// give a path. For example, topic(T::documents, {}, "/Users/u/Documents") yields "documents
// inside=/Users/u/Documents". The cost is that a field that is present but empty cannot be
// expected through this helper.
std::string topic(T t, std::string owner = {}, std::string inside = {},
                  std::optional<std::int64_t> share = {}) {
    FolderGuideEntry e{t, std::nullopt, std::nullopt, share};
    if (!owner.empty())
        e.owner = owner;
    if (!inside.empty())
        e.inside = inside;
    return describe(e);
}

// Must stay equal to the text describe returns for an empty optional, because rows compare against
// it directly.
const std::string none = "none";

} // namespace

// ---- Vocabulary --------------------------------------------------------------------------

TEST(FolderGuideVocabulary, TopicsAndRolesRoundTripThroughTheirNames) {
    ASSERT_EQ(allFolderTopics().size(), 87u);
    ASSERT_EQ(allFolderRoles().size(), 8u);
    // A set drops repeats, so the size check after the loop fails if two topics share a name; the
    // reverse lookup could then return only one of them.
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < allFolderTopics().size(); ++i) {
        T t = allFolderTopics()[i];
        // Each topic's enum value must equal its place in the list, with no gaps from 0 to 86. The
        // role test below casts plain numbers to topics and depends on this, so inserting a topic
        // in the middle shifts the numbers after it.
        EXPECT_EQ(static_cast<std::size_t>(t), i);
        names.insert(rawValue(t));
        EXPECT_EQ(folderTopicFromRawValue(rawValue(t)), t);
    }
    EXPECT_EQ(names.size(), 87u);
    EXPECT_EQ(rawValue(T::xcodeDerivedData), "xcodeDerivedData");
    EXPECT_EQ(rawValue(T::macOSSystem), "macOSSystem");
    EXPECT_EQ(rawValue(T::trash), "trash");
    for (FolderRole r : allFolderRoles())
        EXPECT_EQ(folderRoleFromRawValue(rawValue(r)), r);
    // Pins the order of the roles as well as their names: appData has to stay at index 2.
    EXPECT_EQ(rawValue(allFolderRoles()[2]), "appData");
    // Name lookup is exact. Different letter case, a trailing space, an inner space or an empty
    // string must give no value instead of the closest match.
    for (const char* bad : {"", "Trash", "trash ", "app data", "mostlyvideos", "appdata"}) {
        EXPECT_FALSE(folderTopicFromRawValue(bad)) << bad;
        EXPECT_FALSE(folderRoleFromRawValue(bad)) << bad;
    }
}

TEST(FolderGuideVocabulary, EveryTopicHasTheRoleOfItsGroup) {
    // The role column, one line per role, as topic numbers.
    const std::map<FolderRole, std::vector<int>> groups = {
        {FolderRole::system, {0, 1, 2, 3, 5, 7, 8, 9, 70, 71, 73}},
        {FolderRole::apps, {10, 11, 12, 13, 54, 55, 62, 63, 65, 67, 76}},
        {FolderRole::appData, {6, 27, 30, 31, 32, 33, 34, 35, 36, 38, 39, 53, 69, 75}},
        {FolderRole::cache, {4, 28, 29, 37, 58, 64, 68}},
        {FolderRole::rebuildable, {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 57, 59, 61}},
        {FolderRole::personal, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 56,
                                60, 66, 72, 74, 77, 78, 79, 80, 81, 82, 83, 84, 85}},
        {FolderRole::cloud, {40, 41}},
        {FolderRole::trash, {86}},
    };
    std::set<int> seen;
    for (const auto& [role, numbers] : groups) {
        for (int n : numbers) {
            // insert reports false for a number already seen, so a topic listed under two roles
            // fails here even if one of the two is right.
            EXPECT_TRUE(seen.insert(n).second) << n;
            EXPECT_EQ(roleOf(static_cast<T>(n)), role) << rawValue(static_cast<T>(n));
        }
    }
    // With repeats ruled out above, 87 distinct numbers from 0 to 86 mean every topic has been
    // assigned a role. A new topic has to be added to one of the groups and to this count.
    EXPECT_EQ(seen.size(), 87u);
    // The entry is given no role of its own: role() works it out from the topic, and the owner "x"
    // plays no part in it.
    FolderGuideEntry e{T::appCache, "x", std::nullopt, std::nullopt};
    EXPECT_EQ(e.role(), FolderRole::cache);
}

TEST(FolderGuideVocabulary, TablesHaveTheirSizes) {
    // Built maps with unique keys: a duplicate key would make a table smaller.
    auto s = FolderGuide::tableSizes();
    // These counts have to change together with the tables. A mismatch after adding a row can mean
    // that its key was already there and the row was swallowed.
    EXPECT_EQ(s.exact, 29u);
    EXPECT_EQ(s.inHome, 75u);
    EXPECT_EQ(s.byName, 10u);
    EXPECT_EQ(s.perAppIn, 4u);
    EXPECT_EQ(s.perAppAbsolute, 2u);
    EXPECT_EQ(s.projectMarkers, 16u);
    EXPECT_EQ(s.projectSuffixes, 4u);
    EXPECT_EQ(s.buildOutputMarkers, 7u);
    EXPECT_EQ(s.fileKinds, 87u);
    EXPECT_EQ(s.unrealGenerated, 3u);
    EXPECT_EQ(s.unityGenerated, 4u);
}

// ---- One path by itself ------------------------------------------------------------------

TEST(FolderGuidePaths, OwnEntryOfOnePath) {
    // The home folder is part of each case because the same path can mean different things under
    // different homes: "/Users/u/Desktop" has no entry when home is empty.
    struct Case {
        std::string path;
        bool isDirectory;
        std::string home;
        std::string expected;
    };
    const std::string u = "/Users/u";
    // Normalisation happens before any table is consulted. "/System/Volumes/Data/System" loses its
    // prefix, becomes "/System" and matches macOSSystem, while the bare prefix leaves nothing to
    // match and gives none. The home argument gets the same treatment, so either side may carry
    // the prefix, a trailing slash, other letter case or a decomposed accent. Owners, by contrast,
    // keep the spelling found in the path.
    const std::vector<Case> cases = {
        // Normalisation: trailing "/" and the system data volume's prefix.
        {"/Users/u/Library/Caches/", true, u, topic(T::caches)},
        {"/System/Volumes/Data/Users/u/Library/Caches", true, u, topic(T::caches)},
        {"/Users/u/Library/Caches", true, "/System/Volumes/Data/Users/u/", topic(T::caches)},
        {"/System/Volumes/Data", true, u, none},
        {"/System/Volumes/Data/", true, u, none},
        {"/System/Volumes/Data/System", true, u, topic(T::macOSSystem)},
        {"/", true, u, none},
        {"", true, u, none},
        // Canonical form on both sides: letter case and composed / decomposed accents.
        {"/users/ANN/LIBRARY/caches", true, "/Users/Ann", topic(T::caches)},
        {"/Users/Jos\xc3\xa9/Documents", true, "/Users/Jose\xcc\x81", topic(T::documents)},
        {"/Users/Jose\xcc\x81/Documents", true, "/Users/JOS\xc3\x89", topic(T::documents)},
        {"/USR", true, u, topic(T::unixSystem)},
        {"/usr/local", true, u, topic(T::homebrew)},
        {"/Users/u", true, u, topic(T::home)},
        {"/Users/u/", true, u, topic(T::home)},
        {"/Users", true, u, topic(T::usersFolder)},
        {"/Users/other/Documents", true, u, none},
        {"/Users/u2/Documents", true, u, none},
        // Per-application folders: only folders, owner as found on disk.
        {"/Users/u/Library/Containers/xq.vendor.Notes", true, u, topic(T::appContainer, "xq.vendor.Notes")},
        {"/Users/u/Library/Containers/xq.vendor.Notes", false, u, none},
        {"/Users/u/Library/Group Containers/ABCDE12345.xq.suite", true, u,
         topic(T::groupContainer, "ABCDE12345.xq.suite")},
        {"/Users/u/library/application support/Notes", true, u, topic(T::appSupportFolder, "Notes")},
        {"/Library/Caches/xq.vendor.Agent", true, u, topic(T::appCache, "xq.vendor.Agent")},
        {"/Library/Application Support/Tool", true, u, topic(T::appSupportFolder, "Tool")},
        {"/Users/u/Library/Caches/bad\xff", true, u, topic(T::appCache, "bad\xff")},
        // Fixed tables win over per-application rules, which win over the name rules.
        {"/Users/u/Library/Containers/com.docker.docker", true, u, topic(T::docker)},
        {"/Users/u/Library/Caches/Homebrew", true, u, topic(T::packageCache)},
        {"/Library/Application Support/Logic", true, u, topic(T::soundLibrary)},
        {"/Users/u/Library/Caches/node_modules", true, u, topic(T::appCache, "node_modules")},
        {"/Users/u/Library/Caches/Thing.app", true, u, topic(T::appCache, "Thing.app")},
        {"/Users/u/Library/Caches/node_modules", false, u, topic(T::nodeModules)},
        // Unreal Engine versions.
        {"/Users/Shared/Epic Games/UE_5.4", true, u, topic(T::unrealEngine, "5.4")},
        {"/users/shared/EPIC GAMES/ue_5.3", true, u, topic(T::unrealEngine, "5.3")},
        {"/Users/Shared/Epic Games/UE_5.4", false, u, none},
        {"/Users/Shared/Epic Games/Fortnite", true, u, none},
        {"/Users/Shared/Epic Games", true, u, topic(T::epicGames)},
        {"/Users/Shared/Epic Games/UE_\xcc\x81x", true, u, none}, // the accent joins the "_"
        // Names and name endings, folders and files alike.
        {"/srv/app/venv", false, u, topic(T::pythonEnvironment)},
        {"/srv/app/Pods", false, u, topic(T::cocoaPods)},
        {"/srv/app/.GIT", true, u, topic(T::gitRepository)},
        {"/Volumes/Disk/.Spotlight-V100", true, u, topic(T::spotlightIndex)},
        {"/Applications/Safari.APP", true, u, topic(T::appBundle)},
        {"/x/Family.photoslibrary", true, u, topic(T::photosLibrary)},
        {"/x/Film.fcpbundle", true, u, topic(T::videoLibrary)},
        {"/x/Trip.iMovieLibrary", true, u, topic(T::videoLibrary)},
        {"/x/app", true, u, none},
        {"/x/Safari.app.zip", false, u, none},
        // Home tables need a home; the Linux Trash has a rule of its own.
        {"/home/u/.local/share/Trash", true, "/home/u", topic(T::trash)},
        {"/home/u/.local/share", true, "/home/u", none},
        {"/home/u/.local", true, "/home/u", topic(T::configFiles)},
        {"/home/u/.Trash", true, "/home/u", topic(T::trash)},
        {"/srv/.local/share/Trash", true, "/home/u", none},
        {"/Desktop", true, "", none},
        {"/Users/u/Desktop", true, "", none},
        {"/Users/u/Documents", true, "/", none},
    };
    // The path is escaped in the failure message because one case holds the byte 0xff, which is
    // not valid UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(describe(FolderGuide::ownEntry(c.path, c.isDirectory, c.home)), c.expected)
            << fixtures::escapeBytes(c.path) << " (home " << c.home << ")";
}

// The path is tried as it is, then parent by parent. For "/Users/u/Documents/Taxes/2024", neither
// 2024 nor Taxes matches, so Documents supplies the topic, and inside records where it came from.
// A direct match leaves inside empty. An inherited entry also keeps the owner of the ancestor, as
// the deep path under Caches shows.
TEST(FolderGuidePaths, EntryInheritsFromTheNearestRecognisedAncestor) {
    struct Case {
        std::string path;
        bool isDirectory;
        std::string expected;
    };
    const std::string u = "/Users/u";
    // The inside value is the normalised path with the data volume's prefix removed, but its
    // letter case stays as given: "/Users/U/DOCUMENTS/x" reports "/Users/U/DOCUMENTS". The node
    // overload tested further down keeps the prefix.
    const std::vector<Case> cases = {
        {"/Users/u/Documents/Taxes/2024", true, topic(T::documents, {}, "/Users/u/Documents")},
        {"/Users/u/Documents/Taxes/2024/", true, topic(T::documents, {}, "/Users/u/Documents")},
        {"/Users/u/Documents", true, topic(T::documents)},
        {"/Users/u/Notes/a.txt", false, none}, // the home folder is not handed down
        {"/Users/someone/Documents/a", true, none},
        {"/opt/homebrew/Cellar/git", true, topic(T::homebrew, {}, "/opt/homebrew")},
        {"/System/Volumes/Data/Users/u/Documents/x", false, topic(T::documents, {}, "/Users/u/Documents")},
        {"/Users/U/DOCUMENTS/x", false, topic(T::documents, {}, "/Users/U/DOCUMENTS")},
        {"/Users/u/Library/Caches/xq.vendor.App/a/b", true,
         topic(T::appCache, "xq.vendor.App", "/Users/u/Library/Caches/xq.vendor.App")},
        {"/home/u/.local/share/Trash/files/x", false, topic(T::trash, {}, "/home/u/.local/share/Trash")},
        {"/srv/data/x", true, none},
        {"/", true, none},
        {"", true, none},
        {"relative/path", true, none},
    };
    for (const auto& c : cases) {
        // Linux-style rows need a home under /home for the Trash rule to apply; everything else,
        // including the empty and relative paths, is looked up with the macOS-style home.
        std::string home = c.path.starts_with("/home/") ? "/home/u" : u;
        EXPECT_EQ(describe(FolderGuide::entry(c.path, c.isDirectory, home)), c.expected) << c.path;
    }
}

// ---- Contents ----------------------------------------------------------------------------

TEST(FolderGuideContents, CodeProjectKindMarkersBeforeSuffixesBeforeGit) {
    // The size matters because children are ordered by it, and that order decides between
    // competing suffixes.
    struct Child {
        const char* name;
        Kind kind;
        std::int64_t size;
    };
    struct Case {
        std::vector<Child> children;
        std::optional<std::string> expected;
    };
    const Kind d = Kind::directory, f = Kind::file;
    // Fixed marker names are checked in the order of their own table, whatever the sizes:
    // package.json at 10 bytes still loses to Cargo.toml at 5. A marker also beats a larger suffix
    // match, so Package.swift wins over a 9000-byte App.xcodeproj. A .git folder counts last, even
    // at 5000 bytes beside a 5-byte Tool.csproj.
    const std::vector<Case> cases = {
        {{{"App.xcodeproj", d, 9000}, {"Package.swift", f, 10}}, "Swift"},
        {{{"App.xcodeproj", d, 10}}, "Xcode"},
        {{{"Tool.sln", f, 10}}, ".NET"},
        {{{".git", d, 10}}, "Git"},
        {{}, std::nullopt},
        {{{"README.md", f, 10}}, std::nullopt},
        {{{"package.json", f, 10}, {"Cargo.toml", f, 5}}, "Rust"},
        {{{"PACKAGE.JSON", f, 10}}, "Node.js"},
        {{{"CMakeLists.txt", f, 10}, {".git", d, 5000}}, "CMake"},
        {{{".git", d, 5000}, {"Tool.csproj", f, 5}}, ".NET"},
        // Suffixes: the first child in children order (largest first) decides.
        {{{"A.xcworkspace", d, 100}, {"B.csproj", f, 10}}, "Xcode"},
        {{{"A.xcworkspace", d, 10}, {"B.csproj", f, 100}}, ".NET"},
        // Any kind of child counts (a symbolic link named go.mod too).
        {{{"go.mod", Kind::symlink, 1}}, "Go"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A fresh tree for each case keeps children of one case from acting as markers in the
        // next.
        TreeBuilder b("/p", "p");
        FileNode* project = b.folder(b.root(), "project");
        for (const auto& c : cases[i].children) {
            if (c.kind == Kind::directory)
                b.folder(project, c.name, c.size);
            else
                b.file(project, c.name, c.size, 0, c.kind);
        }
        b.finish();
        // The project kind is checked twice: as the direct answer, and as the owner of the
        // codeProject entry that contentEntry builds from the same children.
        EXPECT_EQ(FolderGuide::codeProjectKind(*project), cases[i].expected) << "case " << i;
        EXPECT_EQ(describe(FolderGuide::contentEntry(*project)),
                  cases[i].expected ? topic(T::codeProject, *cases[i].expected) : none)
            << "case " << i;
    }
}

TEST(FolderGuideContents, BuildOutputNeedsItsMarkerBeside) {
    struct Case {
        const char* folder;
        std::vector<const char*> siblings;
        bool expected;
    };
    // Folder name and marker have to match as a pair. "target" counts beside Cargo.toml or pom.xml
    // but not beside package.json, and "out" is not recognised even next to Cargo.toml. Both names
    // are compared without regard to letter case, as "Build" beside "cmakelists.TXT" shows.
    const std::vector<Case> cases = {
        {"target", {"Cargo.toml"}, true},
        {"target", {"pom.xml"}, true},
        {"target", {}, false},
        {"target", {"package.json"}, false},
        {"build", {"CMakeLists.txt"}, true},
        {"Build", {"cmakelists.TXT"}, true},
        {"build", {"package.json"}, false},
        {".gradle", {"settings.gradle.kts"}, true},
        {".next", {"package.json"}, true},
        {".nuxt", {"package.json"}, true},
        {".build", {"Package.swift"}, true},
        {".dart_tool", {"pubspec.yaml"}, true},
        {"out", {"Cargo.toml"}, false},
    };
    for (const auto& c : cases) {
        TreeBuilder b("/p", "p");
        // The folder under test stays empty and the markers go into its parent, so the answer can
        // come only from its siblings.
        FileNode* out = b.folder(b.root(), c.folder);
        for (const char* s : c.siblings)
            b.file(b.root(), s, 10);
        b.finish();
        EXPECT_EQ(describe(FolderGuide::contentEntry(*out)), c.expected ? topic(T::buildOutput) : none)
            << c.folder << " beside " << (c.siblings.empty() ? "nothing" : c.siblings[0]);
    }
}

TEST(FolderGuideContents, GameEngineProjectsAndTheirGeneratedFolders) {
    TreeBuilder b("/Users/u/Work", "Work");
    FileNode* game = b.folder(b.root(), "Game");
    // One file ending in .uproject is enough to make the parent an Unreal project. It is added
    // first and is the only child given a size, which is why the last check of this test can reach
    // it as children()[0].
    b.file(game, "Game.uproject", 10);
    FileNode* intermediate = b.folder(game, "Intermediate");
    FileNode* saved = b.folder(game, "Saved");
    FileNode* content = b.folder(game, "Content");
    FileNode* ddc = b.folder(game, "DerivedDataCache");
    FileNode* notUnreal = b.folder(b.root(), "NotUnreal");
    b.folder(notUnreal, "Fake.uproject"); // a folder, not a file
    // Has the same name as a generated folder, but its parent is not an Unreal project, so the
    // name by itself must not be enough.
    FileNode* notUnrealSaved = b.folder(notUnreal, "Saved");

    FileNode* unity = b.folder(b.root(), "Unity");
    // Unity has no single marker file here: the project is recognised by the folders Assets and
    // ProjectSettings together. Library and Temp are then judged by looking at their parent.
    b.folder(unity, "Assets");
    b.folder(unity, "ProjectSettings");
    FileNode* library = b.folder(unity, "Library");
    FileNode* temp = b.folder(unity, "Temp");
    FileNode* packages = b.folder(unity, "Packages");
    FileNode* half = b.folder(b.root(), "Half");
    b.file(half, "Assets", 10); // a file named Assets does not make a Unity project
    b.folder(half, "ProjectSettings");
    FileNode* halfLibrary = b.folder(half, "Library");
    b.finish();

    const std::string home = "/Users/u";
    EXPECT_EQ(describe(FolderGuide::contentEntry(*game)), topic(T::unrealProject));
    EXPECT_EQ(describe(FolderGuide::contentEntry(*intermediate)), topic(T::unrealBuild));
    EXPECT_EQ(describe(FolderGuide::contentEntry(*saved)), topic(T::unrealSaved));
    // Content is not one of the generated folders, so contents alone say nothing about it. The
    // full lookup that follows goes on to the parent and inherits unrealProject from Game.
    EXPECT_EQ(describe(FolderGuide::contentEntry(*content)), none);
    EXPECT_EQ(describe(FolderGuide::entry(*content, home, false)),
              topic(T::unrealProject, {}, "/Users/u/Work/Game"));
    // DerivedDataCache is also a name rule: the own entry comes first, same topic.
    EXPECT_EQ(describe(FolderGuide::entry(*ddc, home, false)), topic(T::unrealBuild));
    EXPECT_EQ(describe(FolderGuide::contentEntry(*notUnreal)), none);
    EXPECT_EQ(describe(FolderGuide::contentEntry(*notUnrealSaved)), none);

    EXPECT_EQ(describe(FolderGuide::contentEntry(*unity)), topic(T::unityProject));
    EXPECT_EQ(describe(FolderGuide::contentEntry(*library)), topic(T::unityGenerated));
    EXPECT_EQ(describe(FolderGuide::contentEntry(*temp)), topic(T::unityGenerated));
    EXPECT_EQ(describe(FolderGuide::entry(*packages, home, false)),
              topic(T::unityProject, {}, "/Users/u/Work/Unity"));
    // One real folder and one file of the right name do not add up to a project, and without a
    // project Library beside them is not generated data either.
    EXPECT_EQ(describe(FolderGuide::contentEntry(*half)), none);
    EXPECT_EQ(describe(FolderGuide::contentEntry(*halfLibrary)), none);
    // Files are never recognised by contents.
    EXPECT_EQ(describe(FolderGuide::contentEntry(*game->children()[0])), none);
}

// ---- Entry of a node ---------------------------------------------------------------------

TEST(FolderGuideNodes, OwnPathThenContentsThenAncestors) {
    // The tree starts at "/", so node paths are the same as real absolute paths and the fixed
    // tables apply to them.
    TreeBuilder b("/", "Disk");
    FileNode* users = b.folder(b.root(), "Users");
    FileNode* me = b.folder(users, "u");
    FileNode* docs = b.folder(me, "Documents");
    // Lies inside Documents on purpose: contents say codeProject and the ancestor says documents,
    // which shows which of the two comes first. Its src and components folders then inherit from
    // site, the nearer match, and not from Documents.
    FileNode* project = b.folder(docs, "site");
    b.file(project, "package.json", 10);
    FileNode* src = b.folder(project, "src");
    FileNode* deep = b.folder(src, "components");
    FileNode* taxes = b.folder(docs, "Taxes");
    FileNode* stuff = b.folder(me, "Stuff");
    FileNode* caches = b.folder(b.folder(me, "Library"), "Caches");
    FileNode* appCache = b.folder(caches, "xq.vendor.App");
    FileNode* inCache = b.folder(appCache, "blobs");
    // Large enough, at 5,000,000 bytes, to make blobs count as mostly videos. The case that asks
    // for a summary of blobs still expects the inherited appCache, so size is not what holds the
    // summary back.
    FileNode* movies = b.file(inCache, "clip.mov", 5'000'000);
    // Sized well above the 1,000,000-byte minimum for a summary, so the expected none comes from
    // the kind of node and not from a lack of bytes.
    FileNode* hidden = b.file(b.root(), std::string(FileNode::hiddenSpaceName), 9'000'000, 0, Kind::hidden);
    FileNode* note = b.file(stuff, "note.txt", 10);
    b.finish();
    (void)movies;

    const std::string home = "/Users/u";
    struct Case {
        const FileNode* node;
        bool summarize;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {b.root(), false, none},
        {users, false, topic(T::usersFolder)},
        {me, false, topic(T::home)},
        {docs, false, topic(T::documents)},
        {project, false, topic(T::codeProject, "Node.js")}, // contents before ancestors
        {src, false, topic(T::codeProject, "Node.js", "/Users/u/Documents/site")},
        {deep, false, topic(T::codeProject, "Node.js", "/Users/u/Documents/site")},
        {taxes, false, topic(T::documents, {}, "/Users/u/Documents")},
        {stuff, false, none},
        {stuff, true, none}, // too small for a summary
        {note, true, none},
        {appCache, false, topic(T::appCache, "xq.vendor.App")},
        // Inherited non-personal entries are never summarised.
        {inCache, true, topic(T::appCache, "xq.vendor.App", "/Users/u/Library/Caches/xq.vendor.App")},
        {hidden, false, none},
        {hidden, true, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(FolderGuide::entry(*c.node, home, c.summarize)), c.expected)
            << fixtures::escapeBytes(c.node->path()) << (c.summarize ? " (summarised)" : "");
}

TEST(FolderGuideNodes, SummaryWinsOverInheritedPersonalEntry) {
    TreeBuilder b("/Users/u", "u");
    FileNode* docs = b.folder(b.root(), "Documents");
    FileNode* videos = b.folder(docs, "Clips");
    // Clips holds 1,300,000 bytes of video out of 2,000,000, which is 65 percent and above the 60
    // percent threshold. The upper-case extension still counts as video.
    b.file(videos, "a.MOV", 1'300'000);
    b.file(videos, "notes.bin", 700'000);
    FileNode* loose = b.folder(b.root(), "Loose");
    // Together with Clips this makes 3,300,000 of the home folder's 4,000,000 bytes video, or 82.5
    // percent. Home would qualify for a summary, so the last check really tests that its own entry
    // comes first.
    b.file(loose, "b.mp4", 2'000'000);
    b.finish();
    const std::string home = "/Users/u";
    // Without the summary flag, Clips falls back to the entry inherited from Documents. With it,
    // the more specific mostlyVideos replaces that entry, and inside disappears because the answer
    // is now about Clips itself.
    EXPECT_EQ(describe(FolderGuide::entry(*videos, home, false)),
              topic(T::documents, {}, "/Users/u/Documents"));
    EXPECT_EQ(describe(FolderGuide::entry(*videos, home, true)), topic(T::mostlyVideos, {}, {}, 65));
    // A folder directly inside the home folder: none, or its summary.
    EXPECT_EQ(describe(FolderGuide::entry(*loose, home, false)), none);
    EXPECT_EQ(describe(FolderGuide::entry(*loose, home, true)), topic(T::mostlyVideos, {}, {}, 100));
    // The home folder's own entry wins over any summary.
    EXPECT_EQ(describe(FolderGuide::entry(*b.root(), home, true)), topic(T::home));
}

TEST(FolderGuideNodes, InsideIsTheAncestorsTreePathWhileMatchingIsNormalised) {
    TreeBuilder b("/System/Volumes/Data", "Data");
    // The folder name uses "e" followed by a combining accent, while home below has the single
    // composed character. The bytes differ, so a plain string comparison would miss the match.
    FileNode* docs = b.folder(b.folder(b.folder(b.root(), "Users"), "Jose\xcc\x81"), "Documents");
    FileNode* inner = b.folder(docs, "x");
    b.finish();
    // Home in composed form, the tree's name decomposed.
    const std::string home = "/Users/Jos\xc3\xa9";
    // Documents matches after the prefix is removed and the accents are brought to one form. For
    // its child, inside must be the ancestor's untouched tree path, with prefix and decomposed
    // accent, so that it still names a node of this tree.
    EXPECT_EQ(describe(FolderGuide::entry(*docs, home, false)), topic(T::documents));
    EXPECT_EQ(describe(FolderGuide::entry(*inner, home, false)),
              topic(T::documents, {}, "/System/Volumes/Data/Users/Jose\xcc\x81/Documents"));
    EXPECT_EQ(describe(FolderGuide::entry(*b.root(), home, false)), none);
}

TEST(FolderGuideNodes, DeepChainsAreWalkedWithoutRecursion) {
    TreeBuilder b("/Users/u", "u");
    FileNode* docs = b.folder(b.root(), "Documents");
    FileNode* top = b.folder(docs, "chain");
    FileNode* node = top;
    // Twenty thousand nested folders are enough to risk exhausting the stack if a walk used one
    // call per level. The first check climbs 20,001 parents from the deepest folder to Documents;
    // the second goes down the whole chain to the film.
    for (int i = 0; i < 20000; ++i)
        node = b.folder(node, "d");
    b.file(node, "film.mkv", 3'000'000);
    b.finish();
    EXPECT_EQ(describe(FolderGuide::entry(*node, "/Users/u", false)),
              topic(T::documents, {}, "/Users/u/Documents"));
    // The pass examines 20,000 folders and one file below chain, so summaryBudget has to be at
    // least 20,001 for this answer to appear.
    EXPECT_EQ(describe(FolderGuide::contentSummary(*top, FolderGuide::summaryBudget)),
              topic(T::mostlyVideos, {}, {}, 100));
}

// ---- Content summary ---------------------------------------------------------------------

TEST(FolderGuideSummary, ThresholdsAndRounding) {
    struct File {
        const char* name;
        std::int64_t size;
        Kind kind = Kind::file;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        std::string expected;
    };
    // The total must reach 1,000,000 bytes and one kind must hold at least 60 percent of it. The
    // threshold applies to the exact share: 59.5 percent would round to 60 but gives none.
    // Rounding is for the reported number only, so 62.5 becomes 63. Files with unknown extensions
    // still count in the total. In the last row the sum of 3e18 fits in 64 bits, but multiplying a
    // size by 100 would not.
    const std::vector<Case> cases = {
        {"65 percent", {{"a.mov", 650'000}, {"b.bin", 350'000}}, topic(T::mostlyVideos, {}, {}, 65)},
        {"59.5 percent", {{"a.mov", 595'000}, {"b.bin", 405'000}}, none},
        {"exactly 60 percent", {{"a.mov", 600'000}, {"b.bin", 400'000}}, topic(T::mostlyVideos, {}, {}, 60)},
        {"half rounds away from zero",
         {{"a.pdf", 625'000}, {"b.bin", 375'000}},
         topic(T::mostlyDocuments, {}, {}, 63)},
        {"one byte too small", {{"a.mov", 999'999}}, none},
        {"just large enough", {{"a.mov", 1'000'000}}, topic(T::mostlyVideos, {}, {}, 100)},
        {"no known extension", {{"a.bin", 2'000'000}}, none},
        {"only empty files", {{"a.mov", 0}, {"b", 0, Kind::symlink}}, none},
        {"links count nothing towards the total",
         {{"a.jpg", 1'000'000}, {"big", 5'000'000, Kind::symlink}},
         topic(T::mostlyPhotos, {}, {}, 100)},
        {"extensions lower-cased, last one counts",
         {{"A.TAR.GZ", 700'000}, {"photo.jpeg", 300'000}},
         topic(T::mostlyArchives, {}, {}, 70)},
        {"dmg and iso are archives",
         {{"a.dmg", 600'000}, {"b.iso", 600'000}},
         topic(T::mostlyArchives, {}, {}, 100)},
        {"disk images", {{"vm.qcow2", 2'000'000}}, topic(T::mostlyDiskImages, {}, {}, 100)},
        {"a leading dot is no extension", {{".mov", 2'000'000}}, none},
        {"a trailing dot is no extension", {{"a.mov.", 2'000'000}}, none},
        {"dotted İ is not i", {{"disk.\xc4\xb0MG", 2'000'000}}, none},
        {"sums over kinds",
         {{"a.mp3", 400'000}, {"b.flac", 400'000}, {"c.jpg", 200'000}},
         topic(T::mostlyAudio, {}, {}, 80)},
        {"two kinds at half each", {{"a.png", 500'000}, {"b.mov", 500'000}}, none},
        {"huge sizes do not overflow",
         {{"a.mov", 2'000'000'000'000'000'000}, {"b.bin", 1'000'000'000'000'000'000}},
         topic(T::mostlyVideos, {}, {}, 67)},
    };
    for (const auto& c : cases) {
        TreeBuilder b("/x", "x");
        FileNode* folder = b.folder(b.root(), "f");
        FileNode* sub = b.folder(folder, "sub");
        // Files alternate between the folder and its subfolder, so the second file of a case sits
        // one level down. A summary that looked only at direct children would get most shares
        // wrong.
        for (std::size_t i = 0; i < c.files.size(); ++i)
            b.file(i % 2 ? sub : folder, c.files[i].name, c.files[i].size, 0, c.files[i].kind);
        b.finish();
        EXPECT_EQ(describe(FolderGuide::contentSummary(*folder, FolderGuide::summaryBudget)), c.expected)
            << c.what;
    }
}

TEST(FolderGuideSummary, BudgetCountsEveryChildExamined) {
    // 3 folders, 4 files, 2 links below the node: 9 children examined in all.
    TreeBuilder b("/x", "x");
    // The node itself is not counted. Its own children are a, b, 1.mov and l1, which makes four; a
    // adds c and 2.mov; c adds 3.mov, 4.txt and l2.
    FileNode* folder = b.folder(b.root(), "f");
    FileNode* a = b.folder(folder, "a");
    FileNode* c = b.folder(a, "c");
    b.folder(folder, "b");
    b.file(folder, "1.mov", 500'000);
    b.file(a, "2.mov", 500'000);
    b.file(c, "3.mov", 500'000);
    b.file(c, "4.txt", 1);
    // Links use up budget like any other child although their size is left out of the total.
    b.file(folder, "l1", 10, 0, Kind::symlink);
    b.file(c, "l2", 10, 0, Kind::symlink);
    b.finish();
    // A budget of exactly nine is enough. One less gives none, although more than enough video may
    // have been seen by then: a partial pass must not be reported as if it covered the whole
    // folder. The one-byte text file leaves the video share just under 100 percent, which rounds
    // to 100.
    EXPECT_EQ(describe(FolderGuide::contentSummary(*folder, 9)), topic(T::mostlyVideos, {}, {}, 100));
    EXPECT_EQ(describe(FolderGuide::contentSummary(*folder, 8)), none);
    EXPECT_EQ(describe(FolderGuide::contentSummary(*folder, 0)), none);
}

TEST(FolderGuideSummary, StopCheckInterruptsLongPasses) {
    TreeBuilder b("/x", "x");
    FileNode* folder = b.folder(b.root(), "f");
    for (int i = 0; i < 10000; ++i)
        b.file(folder, "v" + std::to_string(i) + ".mov", 1000);
    b.finish();
    // Counts the calls, to show that the pass ends at the first true and does not ask again. It is
    // compared before the next lookup, because the same check is passed there and raises the count
    // further.
    int polls = 0;
    StopCheck stopAtOnce = [&] {
        ++polls;
        return true;
    };
    auto answer = FolderGuide::contentSummary(*folder, FolderGuide::summaryBudget, stopAtOnce);
    // The interrupted flag lets a caller tell a pass that was cut short from a finished one that
    // found nothing.
    EXPECT_TRUE(answer.interrupted);
    EXPECT_EQ(polls, 1);
    // Nothing on the path /x/f is recognised under this home, so the lookup gets as far as the
    // summary, and the interruption has to be passed up through entry.
    auto viaEntry = FolderGuide::entry(*folder, "/home/u", true, stopAtOnce);
    EXPECT_TRUE(viaEntry.interrupted);

    StopCheck never = [] { return false; };
    auto done = FolderGuide::contentSummary(*folder, FolderGuide::summaryBudget, never);
    EXPECT_FALSE(done.interrupted);
    EXPECT_EQ(describe(done.entry), topic(T::mostlyVideos, {}, {}, 100));
    // A check that never asks to stop must not change the result: the full lookup returns the same
    // entry as the direct summary.
    EXPECT_EQ(FolderGuide::entry(*folder, "/home/u", true, never).entry, done.entry);
}
