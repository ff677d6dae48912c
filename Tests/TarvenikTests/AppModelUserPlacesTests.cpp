// What the model tells the core about the running user's places: the home's user folders as
// QStandardPaths reads them from user-dirs.dirs (test mode off: in test mode that file is not
// read), and the Trash folders the cleanup walks keep out of.

#include "ModelTreeFixture.h"

#include "TarvenikCore/CleanupRules.h"

#include <QStandardPaths>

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
    QStandardPaths::setTestModeEnabled(false);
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

} // namespace
} // namespace tarvenik::testing
