// The running user's home however $HOME spells it, in a private mount namespace: a real path,
// a nested one, a link, a path through a linked folder above it, a trailing "/", doubled
// slashes, a "." and a bind mount's other name. A scan of the home by its real path and by the
// spelling locks its standard and user folders alike, the confirmation warns of them, a folder
// beside them stays open, and the cleanup walks find the same home (its caches, the installers
// of its download folder, a rule limited to a folder of the home). The home's folders are also
// known at their own real places: links to another disk, user-dirs entries through a link or
// with "..".

#include "AppModelTrashFixture.h"

#include "Support/PrivateMounts.h"
#include "Tarvenik/Platform/PlatformServices.h"
#include "TarvenikCore/CleanupRules.h"

#include <sys/mount.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace tarvenik::testing {
namespace {

class HomeSpellingsTest : public TrashModelTest {
protected:
    // A home's content: its standard folders, a user folder from user-dirs (the download
    // folder), a folder of the user's own, a cache and an installer.
    static void fillHome(const std::string& at) {
        for (const char* folder : {"Documents", "Downloads", "Desktop", "Pictures", "Work"})
            fixtures::writeFile(at + "/" + folder + "/x", 10);
        fixtures::writeFile(at + "/Work/app.log", 10);
        fixtures::writeFile(at + "/T\u00e9l\u00e9chargements/setup.deb", 1'200'000);
        fixtures::writeFile(at + "/.cache/pkg/blob", 1'200'000);
    }

    // The model of a user whose $HOME is `home` and whose user-dirs.dirs says `userDirs`, both
    // taken as the program takes them from its environment, over the real Trash of the test's
    // data folder. Call in a child: it changes the environment.
    AppModel&
    makeModel(const std::string& home,
              const std::string& userDirs = "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n") {
        const std::string config = dir / ("config-" + std::to_string(++configs));
        fixtures::makeDirs(config);
        std::ofstream(config + "/user-dirs.dirs") << userDirs;
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const AppFolders entered = AppFolders::fromEnvironment();
        platform.folders.home = entered.home;
        platform.folders.userFolders = entered.userFolders;
        platform.folders.downloads = entered.downloads;
        model.reset();
        makeRealModel();
        if (model->cleanupRules().empty())
            model->saveCleanupRule(CleanupRule(Uuid::random(), "Logs", "*.log", CleanupRule::Target::files,
                                               "~/Work", 0, 0, true));
        return *model;
    }

    FileNode* child(std::string_view name) const {
        for (FileNode* c : model->root()->children())
            if (c->name() == name)
                return c;
        return nullptr;
    }

    // What a scan of the home at `path` shows: which folders are locked, whether listing them
    // makes the confirmation warn, and what the walks offer (relative to the home).
    std::string scanOfHome(const std::string& path) {
        AppModel& m = *model;
        scanAndWait(ScanTarget{path, "home", std::nullopt, false});
        if (!m.root())
            return "no scan\n";
        // A walk never follows the link it starts at (a folder added as a link opens at its real
        // path): the home is then scanned by its real path only.
        if (m.root()->kind() == FileNode::Kind::symlink)
            return "the link itself\n";
        std::string text = "locked";
        std::string open = "; open";
        for (const char* name :
             {"Desktop", "Documents", "Downloads", "Pictures", "T\u00e9l\u00e9chargements", "Work"}) {
            FileNode* n = child(name);
            if (!n)
                return std::string("missing ") + name + "\n";
            (m.isProtected(n) ? text : open) += std::string(" ") + name;
        }
        text += open;
        // Listed while system folders may go: the confirmation warns of a standard or user
        // folder, not of the folder beside them.
        allowSystemFolders(true);
        text += "; warns";
        for (const char* name : {"Documents", "T\u00e9l\u00e9chargements", "Work"}) {
            m.clearCollector();
            m.addToCollector(child(name), false);
            text += std::string(" ") + name + "=" + std::to_string(m.collectorHasSystemFolders());
        }
        m.clearCollector();
        allowSystemFolders(false);
        std::vector<std::string> offered;
        const std::string root = m.root()->path();
        for (const CleanupCategory& category : m.cleanup())
            for (const FileNode* item : category.items)
                offered.push_back(item->path().substr(root.size()));
        std::sort(offered.begin(), offered.end());
        text += "; offered";
        for (const std::string& item : offered)
            text += " " + item;
        return text + "\n";
    }

    // What a scan of `path` shows of its children `names`: which are locked, and whether listing
    // each makes the confirmation warn.
    std::string locksIn(const std::string& path, std::initializer_list<const char*> names) {
        AppModel& m = *model;
        scanAndWait(ScanTarget{path, "scanned", std::nullopt, false});
        if (!m.root())
            return "no scan";
        std::string text = "locked";
        std::string open = "; open";
        std::string warns = "; warns";
        allowSystemFolders(true);
        for (const char* name : names) {
            FileNode* n = child(name);
            if (!n)
                return std::string("missing ") + name;
            allowSystemFolders(false);
            (m.isProtected(n) ? text : open) += std::string(" ") + name;
            allowSystemFolders(true);
            m.clearCollector();
            m.addToCollector(n, false);
            warns += std::string(" ") + name + "=" + std::to_string(m.collectorHasSystemFolders());
        }
        m.clearCollector();
        allowSystemFolders(false);
        return text + open + warns;
    }

    int configs = 0;
};

struct HomeRow {
    const char* label;
    std::string home; // $HOME
    std::string real; // where it really is
    std::function<bool()> make;
};

TEST_F(HomeSpellingsTest, TheHomeIsKnownByItsRealPlaceAndByItsSpelling) {
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        for (const char* at : {"/home", "/srv"})
            if (mount("tarvenik-test", at, "tmpfs", 0, "size=64m") != 0)
                return "unsupported";
        const HomeRow rows[] = {
            {"real", "/home/ann", "/home/ann", [] { return true; }},
            {"nested", "/home/staff/alice", "/home/staff/alice", [] { return true; }},
            {"link", "/home/carol", "/srv/homes/carol",
             [] {
                 fixtures::makeSymlink("/srv/homes/carol", "/home/carol");
                 return true;
             }},
            {"linked parent", "/home/site/erin", "/srv/var/home/erin",
             [] {
                 fixtures::makeSymlink("/srv/var/home", "/home/site");
                 return true;
             }},
            {"trailing slash", "/srv/homes/frank/", "/srv/homes/frank", [] { return true; }},
            {"doubled slash", "/home//alice", "/home/alice", [] { return true; }},
            {"leading doubled slash", "//home/alice", "/home/alice", [] { return true; }},
            {"trailing dot", "/home/alice/.", "/home/alice", [] { return true; }},
            {"bind alias", "/home/dave", "/srv/homes/dave",
             [] {
                 fixtures::makeDirs("/home/dave");
                 return mount("/srv/homes/dave", "/home/dave", nullptr, MS_BIND, nullptr) == 0;
             }},
        };
        std::string text;
        for (const HomeRow& row : rows) {
            fillHome(row.real);
            if (!row.make())
                return "unsupported";
            makeModel(row.home);
            text += std::string(row.label) + " by its real path: " + scanOfHome(row.real);
            // The program scans folders by the paths it knows (saved folders, disks, picks),
            // never by $HOME's own text: by the home as it took it in.
            text += std::string(row.label) + " as spelled: " + scanOfHome(platform.folders.home);
        }
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    const std::string same =
        "locked Desktop Documents Downloads Pictures T\u00e9l\u00e9chargements; open Work; warns Documents=1 "
        "T\u00e9l\u00e9chargements=1 Work=0; offered /.cache /T\u00e9l\u00e9chargements/setup.deb "
        "/Work/app.log\n";
    std::string expected;
    for (const char* label : {"real", "nested", "link", "linked parent", "trailing slash", "doubled slash",
                              "leading doubled slash", "trailing dot", "bind alias"})
        expected += std::string(label) + " by its real path: " + same + label + " as spelled: " +
                    (std::string(label) == "link" ? std::string("the link itself\n") : same);
    EXPECT_EQ(*out, expected);
}

// Each folder of the home at its own real place, on another disk (/srv): folders that are links
// there, a user-dirs entry through a link, one with ".." through a link (stepping up from the
// link's real place, never by the text). Scanned there, the folders are locked and the
// confirmation warns; a folder beside them is not locked.
TEST_F(HomeSpellingsTest, TheHomesFoldersAreKnownAtTheirOwnRealPlaces) {
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        for (const char* at : {"/home", "/srv"})
            if (mount("tarvenik-test", at, "tmpfs", 0, "size=64m") != 0)
                return "unsupported";
        std::string text;
        for (const char* name : {"Documents", "Photos", "Other"})
            fixtures::writeFile(std::string("/srv/gina/") + name + "/x", 10);
        fixtures::makeDirs("/home/gina");
        fixtures::makeSymlink("/srv/gina/Documents", "/home/gina/Documents");
        fixtures::makeSymlink("/srv/gina/Photos", "/home/gina/Pictures");
        makeModel("/home/gina", "");
        text += "links to another disk: " + locksIn("/srv/gina", {"Documents", "Photos", "Other"}) + "\n";

        for (const char* name : {"Real", "Documents", "Other"})
            fixtures::writeFile(std::string("/srv/hugo/") + name + "/x", 10);
        fixtures::makeDirs("/home/hugo");
        fixtures::makeSymlink("/srv/hugo/Real", "/home/hugo/Docs");
        makeModel("/home/hugo", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        text += "user-dirs through a link: " + locksIn("/srv/hugo", {"Real", "Other"}) + "\n";

        for (const char* name : {"MyDocs", "Other"})
            fixtures::writeFile(std::string("/srv/ivy/deep/store/") + name + "/x", 10);
        fixtures::writeFile("/srv/ivy/deep/Decoy/x", 10);
        fixtures::makeDirs("/home/ivy");
        fixtures::makeSymlink("/srv/ivy/deep/store", "/home/ivy/store");
        fixtures::writeFile("/home/ivy/MyDocs/x", 10); // where the text alone would step
        makeModel("/home/ivy", "XDG_DOCUMENTS_DIR=\"$HOME/store/../store/MyDocs\"\n"
                               "XDG_MUSIC_DIR=\"$HOME/store/../Decoy\"\n");
        text += "user-dirs with \"..\": " + locksIn("/srv/ivy/deep/store", {"MyDocs", "Other"}) + "; " +
                locksIn("/srv/ivy/deep", {"Decoy"}) + "; " + locksIn("/home/ivy", {"MyDocs"}) + "\n";
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*out, "links to another disk: locked Documents Photos; open Other; warns Documents=1 Photos=1 "
                    "Other=0\n"
                    "user-dirs through a link: locked Real; open Other; warns Real=1 Other=0\n"
                    "user-dirs with \"..\": locked MyDocs; open Other; warns MyDocs=1 Other=0; locked Decoy; "
                    "open; warns Decoy=1; locked; open MyDocs; warns MyDocs=0\n");
}

} // namespace
} // namespace tarvenik::testing
