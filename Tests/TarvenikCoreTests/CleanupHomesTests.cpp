// Where the cleanup engine finds homes: by the form of the path under /Users, /home and
// /var/home, or as the running user's own; the installers of a home's Downloads; and the same
// suggestions for one home wherever it is recognised.
#include "CleanupAdvisorFixture.h"

using namespace tarvenik;
using namespace tarvenik::cleanuptests;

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

// The running user's download folder as the platform names it holds installers too; one equal
// to the home or outside it is ignored, and the walk keeps out of the Trash folders.
TEST(CleanupBuiltIn, InstallersAlsoInTheUsersDownloadFolder) {
    Tree t;
    t.file("home/u/T\u00e9l\u00e9chargements/setup.deb", 3 * MB);
    t.file("home/u/T\u00e9l\u00e9chargements/sub/deeper.deb", 3 * MB);
    t.file("home/u/Downloads/old.iso", 4 * MB);
    t.file("home/u/top.deb", 5 * MB);
    t.file("home/other/T\u00e9l\u00e9chargements/theirs.deb", 3 * MB);
    t.file("srv/dl/outside.deb", 3 * MB);
    t.file("home/u/trash/node_modules/x", 2 * MB);
    t.file("home/u/project/node_modules/x", 2 * MB);
    t.finish();
    auto installers = [&](std::string downloads) {
        UserPlaces places("/home/u");
        places.downloads = std::move(downloads);
        places.trashFolders = {"/home/u/trash"};
        auto result = CleanupAdvisor::suggestions(t.root(), MB, places);
        EXPECT_TRUE(result);
        EXPECT_EQ(itemsOf(*result, CleanupKind::nodeModules), (Paths{"/home/u/project/node_modules"}));
        return itemsOf(*result, CleanupKind::installers);
    };
    EXPECT_EQ(installers("/home/u/T\u00e9l\u00e9chargements"),
              (Paths{"/home/u/Downloads/old.iso", "/home/u/T\u00e9l\u00e9chargements/setup.deb"}));
    for (const char* ignored : {"/home/u", "/home/u/", "/srv/dl", ""})
        EXPECT_EQ(installers(ignored), (Paths{"/home/u/Downloads/old.iso"})) << ignored;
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
