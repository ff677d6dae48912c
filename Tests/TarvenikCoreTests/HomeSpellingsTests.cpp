// The running user's home under two spellings (as given and at its real place) in the
// protection policy and the cleanup walks, and what the mount table tells of the Trash and of
// the program's data folder without touching the disk.

#include "CleanupAdvisorFixture.h"

#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/Platform/EnteredPaths.h"
#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/Platform/TrashLimits.h"
#include "TarvenikCore/Platform/Uuid.h"
#include "TarvenikCore/SystemFolders.h"

#include "Support/Fixtures.h"

#include <algorithm>

using namespace tarvenik;
using namespace tarvenik::cleanuptests;

namespace {

UserPlaces carol() {
    UserPlaces places("/home/carol/");
    places.realHome = "/srv/homes/carol";
    places.standardFolders = {"/home/carol/T\u00e9l\u00e9chargements", "/home/carol/Desktop", "/srv/music"};
    places.downloads = "/home/carol/T\u00e9l\u00e9chargements";
    return places;
}

} // namespace

TEST(HomeSpellings, ProtectionAsksTheHomeAsGivenAndAtItsRealPlace) {
    using P = SystemFolders::Protection;
    const UserPlaces places = carol();
    const std::pair<const char*, std::optional<P>> cases[] = {
        {"/home/carol", P::containsSystemArea},
        {"/srv/homes/carol", P::containsSystemArea},
        {"/srv/homes", P::containsSystemArea}, // holds the home's keychains as /home does
        {"/srv/homes/carol/T\u00e9l\u00e9chargements", P::structural},
        {"/home/carol/T\u00e9l\u00e9chargements", P::structural},
        {"/srv/homes/carol/Documents", P::structural},
        {"/srv/homes/carol/Desktop/", P::structural},
        {"/srv/homes/carol/Work", std::nullopt},
        {"/srv/homes/carol/T\u00e9l\u00e9chargements/x", std::nullopt},
        {"/srv/homes/carolx/Documents", std::nullopt},
        {"/srv/music", std::nullopt}, // a user folder outside the home is ignored
        {"/srv/homes/other/Documents", std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(SystemFolders::protectionForPlaces(path, places), expected) << path;
    // Without the real place, the home is known by its spelling only.
    UserPlaces spelled = places;
    spelled.realHome.clear();
    EXPECT_EQ(SystemFolders::protectionForPlaces("/srv/homes/carol/Documents", spelled), std::nullopt);
}

TEST(HomeSpellings, TheWalksFindTheHomeByEitherSpelling) {
    using HR = CleanupAdvisor::HomeRelative;
    EXPECT_EQ(CleanupAdvisor::homeRelative("/srv/homes/carol/.cache", "/home/carol", "/srv/homes/carol"),
              (HR{"/srv/homes/carol", ".cache"}));
    EXPECT_EQ(CleanupAdvisor::homeRelative("/home/carol/.cache", "/home/carol", "/srv/homes/carol"),
              (HR{"/home/carol", ".cache"}));
    EXPECT_EQ(CleanupAdvisor::homeRelative("/srv/homes/carolx/.cache", "/home/carol", "/srv/homes/carol"),
              std::nullopt);
    EXPECT_EQ(CleanupAdvisor::homeRelative("/srv/homes/carol/.cache", "/home/carol"), std::nullopt);

    // The installers of the user-dirs download folder, and a rule limited to "~/Work", under the
    // real spelling; the same home by its given spelling in the same scan of "/".
    Tree t;
    for (const char* home : {"srv/homes/carol", "home/carol"}) {
        t.file(std::string(home) + "/T\u00e9l\u00e9chargements/setup.deb", 3 * MB);
        t.file(std::string(home) + "/Work/app.log", 10);
        t.file(std::string(home) + "/Other/app.log", 10);
    }
    t.finish();
    const UserPlaces places = carol();
    std::vector<std::string> found;
    const CleanupRule rule(Uuid::random(), "Logs", "*.log", CleanupRule::Target::files, "~/Work", 0, 0, true);
    const auto builtIn = CleanupAdvisor::suggestions(t.root(), MB, places);
    const auto fromRule =
        CleanupAdvisor::ruleSuggestions(t.root(), std::span(&rule, 1), places, CleanupAdvisor::Clock::now());
    ASSERT_TRUE(builtIn && fromRule);
    for (const auto* categories : {&*builtIn, &*fromRule})
        for (const CleanupCategory& category : *categories)
            for (const FileNode* item : category.items)
                found.push_back(item->path());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"/home/carol/T\u00e9l\u00e9chargements/setup.deb",
                                               "/home/carol/Work/app.log",
                                               "/srv/homes/carol/T\u00e9l\u00e9chargements/setup.deb",
                                               "/srv/homes/carol/Work/app.log"}));
}

// Mounts of the home's Trash, of its files/ and of a folder inside it, wherever they are mounted,
// are inside the Trash; a mount of a folder beside it, or of the same path on another disk, is not.
TEST(HomeSpellings, MountsShowingATrashFolderAreInsideTheTrash) {
    const MountTable table({
        MountEntry{1, 0, 8, 1, "/", "/", "rw", {}, "ext4", "/dev/sda1", "rw"},
        MountEntry{2, 1, 8, 2, "/", "/data", "rw", {}, "ext4", "/dev/sda2", "rw"},
        MountEntry{
            3, 1, 8, 1, "/home/u/.local/share/Trash/files", "/mnt/a", "rw", {}, "ext4", "/dev/sda1", "rw"},
        MountEntry{
            4, 1, 8, 1, "/home/u/.local/share/Trash/files/p", "/mnt/b", "rw", {}, "ext4", "/dev/sda1", "rw"},
        MountEntry{5, 1, 8, 1, "/home/u/.local/share/Trashed", "/mnt/c", "rw", {}, "ext4", "/dev/sda1", "rw"},
        MountEntry{6, 1, 8, 2, "/home/u/.local/share/Trash", "/mnt/d", "rw", {}, "ext4", "/dev/sda2", "rw"},
        MountEntry{7, 1, 8, 2, "/.Trash-1000/files", "/mnt/e", "rw", {}, "ext4", "/dev/sda2", "rw"},
    });
    EXPECT_EQ(trashMountPoints(table, {"/home/u/.local/share/Trash", "/data/.Trash-1000"}),
              (std::vector<std::string>{"/mnt/a", "/mnt/b", "/mnt/e"}));

    // The Delete List says the same of what lies there, and refuses the data folder by the place
    // it shows as well as by its path.
    TrashLimits limits(table, {"/home/u/.local/share/Trash", "/data/.Trash-1000"});
    limits.setProgramFolders({"/home/u/.local/share/Tarvenik"});
    EXPECT_EQ(limits.refusal("/mnt/b/x"), TrashFailure::inTrash);
    EXPECT_EQ(limits.refusal("/mnt/c/x"), TrashFailure::none);
    EXPECT_EQ(limits.refusal("/home/u/.local/share/Tarvenik"), TrashFailure::programData);
    EXPECT_EQ(limits.refusal("/home/u/.local/share/Tarvenik/Scans/a"), TrashFailure::programData);
    EXPECT_EQ(limits.refusal("/home/u/.local/share/Tarvenikx"), TrashFailure::none);
    EXPECT_EQ(limits.refusal("/home/u/.local/share"), TrashFailure::none); // refused at the move
    const TrashLimits bound(
        MountTable(
            {MountEntry{1, 0, 8, 1, "/", "/", "rw", {}, "ext4", "/dev/sda1", "rw"},
             MountEntry{
                 2, 1, 8, 1, "/home/u/.local/share", "/srv/share", "rw", {}, "ext4", "/dev/sda1", "rw"}}),
        {});
    TrashLimits boundData = bound;
    boundData.setProgramFolders({"/home/u/.local/share/Tarvenik"});
    EXPECT_EQ(boundData.refusal("/srv/share/Tarvenik/lock"), TrashFailure::programData);
    EXPECT_EQ(boundData.refusal("/srv/share/Other"), TrashFailure::none);
}

// A path from outside takes one form: "//", "/./" and a trailing "/" go, a ".." steps up from
// the real place of what precedes it (a link's target's parent), and one with no real place to
// step from stays; bytes that are not UTF-8 stay as they are.
TEST(HomeSpellings, APathEntersInOneNormalForm) {
    tarvenik::fixtures::TempDir dir;
    tarvenik::fixtures::makeDirs(dir / "deep/store/MyDocs");
    tarvenik::fixtures::makeSymlink(dir / "deep/store", dir / "store");
    const std::string base = dir.path();
    const std::pair<std::string, std::string> cases[] = {
        {"/home//alice", "/home/alice"},
        {"//home/alice", "/home/alice"},
        {"/home/alice/.", "/home/alice"},
        {"/home/./alice//", "/home/alice"},
        {"/", "/"},
        {"//", "/"},
        {"/..", "/"},
        {base + "/store/../store/MyDocs", base + "/deep/store/MyDocs"},
        {base + "/x/../y", base + "/x/../y"}, // x does not exist
        {base + "/store/./../store/", base + "/deep/store"},
        {"/data\xe9//x/", "/data\xe9/x"},
        {"rel//./a/../b", "rel/a/../b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(paths::enteredPath(in), out) << in;
}

// user-dirs.dirs as the freedesktop readers take it: "$HOME" and absolute entries, quotes and
// escapes, the defaults for what it does not name; the home's bytes are kept.
TEST(HomeSpellings, UserDirsNameTheHomesFolders) {
    const std::string home = "/home/\xe9va";
    const paths::UserDirs dirs = paths::parseUserDirs("# comment\n"
                                                      "XDG_DESKTOP_DIR=\"$HOME/\"\n"
                                                      "  XDG_DOCUMENTS_DIR = \"$HOME//My \\\"Docs\\\"/\"\n"
                                                      "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n"
                                                      "XDG_MUSIC_DIR=\"/srv/./music\"\n"
                                                      "XDG_PICTURES_DIR=\"relative\"\n"
                                                      "XDG_VIDEOS_DIR=$HOMEx/v\n",
                                                      home);
    EXPECT_EQ(dirs.folders,
              (std::vector<std::string>{home, home + "/My \"Docs\"", home + "/T\u00e9l\u00e9chargements",
                                        "/srv/music", home + "/Pictures", home + "/Public",
                                        home + "/Templates", home + "/Videos"}));
    EXPECT_EQ(dirs.downloads, home + "/T\u00e9l\u00e9chargements");
}

// The home's folders at their real places elsewhere count there, whatever the home's spelling;
// one at the home, above it or "/" is ignored.
TEST(HomeSpellings, FoldersLedElsewhereCountAtTheirRealPlace) {
    using P = SystemFolders::Protection;
    UserPlaces places = carol();
    places.realFolders = {"/data/Documents",  "/data/Photos/", "/",         "/home",
                          "/srv/homes/carol", "/home/carol",   "/srv/homes"};
    const std::vector<HomeSpelling> spellings = homeSpellings(places);
    ASSERT_EQ(spellings.size(), 2u);
    EXPECT_EQ(spellings[0].foldersElsewhere, (std::vector<std::string>{"/data/Documents", "/data/Photos/"}));
    EXPECT_EQ(spellings[1].foldersElsewhere, spellings[0].foldersElsewhere);
    const std::pair<const char*, std::optional<P>> cases[] = {
        {"/data/Documents", P::structural},
        {"/data//Photos/", P::structural},
        {"/data/Documents/report.odt", std::nullopt},
        {"/data/Other", std::nullopt},
        {"/data", std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(SystemFolders::protectionForPlaces(path, places), expected) << path;
        EXPECT_EQ(SystemFolders::protectionForSpellings(path, spellings), expected) << path;
    }
}
