// What the model tells the core about the running user's places: the home's user folders as
// the program reads them from user-dirs.dirs, and the Trash folders the cleanup walks keep out of.

#include "AppModelTrashFixture.h"

#include "Support/PrivateMounts.h"
#include "TarvenikCore/CleanupRules.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tarvenik::testing {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::vector<std::string> installersOf(const AppModel& m) {
    std::vector<std::string> out;
    for (const CleanupCategory& category : m.cleanup())
        if (category.kind == CleanupKind::installers)
            for (const FileNode* item : category.items)
                out.push_back(item->path());
    return out;
}

// The home lies outside the test's folder (below /tmp, a system area by its path): the tree
// is hand-made and stored, so nothing of it needs to exist.
TEST_F(TreeModelTest, UserFoldersFromUserDirsReachProtectionAndTheInstallers) {
    const std::string home = "/srv/tarvenik-home";
    const std::string config = dir / "config";
    fixtures::makeDirs(config);
    {
        std::ofstream out(config + "/user-dirs.dirs");
        out << "# written by a test\n"
               "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n"
               "XDG_VIDEOS_DIR=\"$HOME/Vid\u00e9os\"\n"
               "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
               "XDG_MUSIC_DIR=\"/srv/music\"\n";
    }
    ScopedEnv homeVariable("HOME", home);
    ScopedEnv configVariable("XDG_CONFIG_HOME", config);
    AppFolders folders = AppFolders::fromEnvironment();
    EXPECT_EQ(folders.home, home);
    EXPECT_EQ(folders.downloads, home + "/T\u00e9l\u00e9chargements");
    for (const std::string& expected :
         {home + "/Vid\u00e9os", home + "/Desktop", home + "/T\u00e9l\u00e9chargements"})
        EXPECT_NE(std::find(folders.userFolders.begin(), folders.userFolders.end(), expected),
                  folders.userFolders.end())
            << expected;
    folders.data = platform.folders.data;
    platform.folders = folders;

    fixtures::TreeBuilder b(home, "home");
    for (const char* name : {"Vid\u00e9os", "Videos", "Templates", "Desktop", "Work"})
        b.file(b.folder(b.root(), name), "x", 10);
    b.file(b.folder(b.root(), "T\u00e9l\u00e9chargements"), "setup.deb", 3'000'000);
    b.file(b.folder(b.root(), "Downloads"), "old.iso", 4'000'000);
    makeTrashModel();
    openTree(b.finish());
    AppModel& m = *model;
    for (const auto& [name, locked] :
         std::vector<std::pair<std::string, bool>>{{"Vid\u00e9os", true},
                                                   {"T\u00e9l\u00e9chargements", true},
                                                   {"Desktop", true},
                                                   {"Downloads", true},
                                                   {"Videos", false},
                                                   {"Templates", false},
                                                   {"Work", false}})
        EXPECT_EQ(m.isProtected(node(name)), locked) << name;
    EXPECT_EQ(installersOf(m), (std::vector<std::string>{home + "/Downloads/old.iso",
                                                         home + "/T\u00e9l\u00e9chargements/setup.deb"}));
}

// The walks keep out of the Trash folders the model's Trash knows; a folder named so elsewhere
// is walked.
TEST_F(TreeModelTest, RulesOfferNothingFromTheTrash) {
    const std::string home = "/srv/tarvenik-home";
    platform.folders.home = home;
    model = std::make_unique<AppModel>(platform.services(),
                                       std::make_shared<FreedesktopTrash>(home + "/.local/share/Trash", [] {
                                           return MountTable::fromMountPoints({"/", "/srv/disk"});
                                       }));
    model->saveCleanupRule(
        CleanupRule(Uuid::random(), "Images", "*.iso", CleanupRule::Target::files, "", 0, 0, true));
    fixtures::TreeBuilder b("/srv", "srv");
    FileNode* h = b.folder(b.root(), "tarvenik-home");
    b.file(b.folder(b.folder(b.folder(b.folder(h, ".local"), "share"), "Trash"), "files"), "a.iso", 10);
    b.file(b.folder(h, "Trash"), "b.iso", 10);
    FileNode* disk = b.folder(b.root(), "disk");
    b.file(b.folder(b.folder(disk, ".Trash-" + std::to_string(getuid())), "files"), "c.iso", 10);
    b.file(b.folder(b.folder(b.folder(disk, ".Trash"), std::to_string(getuid())), "files"), "d.iso", 10);
    b.file(disk, "e.iso", 10);
    openTree(b.finish());
    std::vector<std::string> offered;
    for (const CleanupCategory& category : model->cleanup())
        for (const FileNode* item : category.items)
            offered.push_back(item->path());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"/srv/disk/e.iso", "/srv/tarvenik-home/Trash/b.iso"}));
}

// The running user's home wherever it lies, in a scan of the folder that holds it: the home, its
// standard folders and its user folders are locked, and listed while system folders may go they
// make the confirmation warn; a folder beside them is neither, nor the user folder's namesake in
// a folder whose name only begins with the home's.
TEST_F(TrashModelTest, TheRunningUsersHomeIsLockedWhereverItLies) {
    for (const std::string home : {"/home/bob", "/home/staff/alice", "/srv/homes/carol"}) {
        SCOPED_TRACE(home);
        const std::string parent = home.substr(0, home.rfind('/'));
        const std::string name = home.substr(home.rfind('/') + 1);
        platform.folders.home = home;
        platform.folders.userFolders = {home + "/T\u00e9l\u00e9chargements", home + "/Desktop"};
        fixtures::TreeBuilder b(parent, parent.substr(parent.rfind('/') + 1));
        FileNode* h = b.folder(b.root(), name);
        for (const char* folder : {"Documents", "Downloads", "Desktop", "T\u00e9l\u00e9chargements", "Work"})
            b.file(b.folder(h, folder), "x", 10);
        b.file(b.folder(b.folder(b.root(), name + "x"), "T\u00e9l\u00e9chargements"), "x", 10);
        AppModel& m = makeTrashModel();
        openTree(b.finish());
        const std::pair<std::string, bool> rows[] = {
            {name, true},
            {name + "/Documents", true},
            {name + "/Downloads", true},
            {name + "/Desktop", true},
            {name + "/T\u00e9l\u00e9chargements", true},
            {name + "/Work", false},
            {name + "/Documents/x", false},
            {name + "x/T\u00e9l\u00e9chargements", false},
        };
        for (const auto& [relative, locked] : rows) {
            SCOPED_TRACE(relative);
            FileNode* n = node(relative);
            ASSERT_TRUE(n);
            allowSystemFolders(false);
            m.clearCollector();
            EXPECT_EQ(m.isProtected(n), locked);
            EXPECT_EQ(m.collectBlockReason(n).has_value(), locked);
            m.addToCollector(n, false);
            EXPECT_EQ(m.isCollected(n), !locked);
            allowSystemFolders(true);
            m.addToCollector(n, false);
            EXPECT_TRUE(m.isCollected(n));
            EXPECT_EQ(m.collectorHasSystemFolders(), locked);
        }
        m.clearCollector();
        allowSystemFolders(false);
    }
}

// The home's Trash reached through a bind mount inside the scanned folder (the data folder bound
// elsewhere, as ~/.local/share may be): neither the built-in walk nor a rule offers from it.
TEST_F(TrashModelTest, NothingIsOfferedFromTheTrashThroughABindMount) {
    const std::string trash = fillDataTrash();
    const std::string scan = dir / "scan";
    fixtures::writeFile(scan + "/own/node_modules/big", 2'000'000);
    fixtures::writeFile(scan + "/own/a.iso", 10);
    fixtures::makeDirs(scan + "/data-alias");
    fixtures::makeDirs(scan + "/trash-alias");
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        if (mount(platform.folders.data.c_str(), (scan + "/data-alias").c_str(), nullptr, MS_BIND, nullptr) !=
                0 ||
            mount(trash.c_str(), (scan + "/trash-alias").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        makeRealModel(trash);
        model->saveCleanupRule(
            CleanupRule(Uuid::random(), "Images", "*.iso", CleanupRule::Target::files, "", 0, 0, true));
        std::string text;
        for (const std::string& root : {scan, scan + "/data-alias", scan + "/trash-alias"}) {
            scanAndWait(folderTarget(root));
            text += root.substr(scan.size()) + ":" + offered(scan);
            // The scan did see the Trash through the mount: only the walks keep out.
            const FileNode* seen = nullptr;
            for (const char* below : {"/data-alias/Trash/files/disc.iso", "/trash-alias/files/disc.iso",
                                      "/Trash/files/disc.iso", "/files/disc.iso"})
                seen = seen ? seen : model->root()->descendant(root + below);
            text += seen ? " (Trash scanned)\n" : "\n";
        }
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*out, ": /own/a.iso /own/node_modules (Trash scanned)\n/data-alias: (Trash scanned)\n"
                    "/trash-alias: (Trash scanned)\n");
}

} // namespace
} // namespace tarvenik::testing
