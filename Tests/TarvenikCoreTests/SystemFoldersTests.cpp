// The protection policy: the reasons for the specified macOS paths and for this platform's
// own system areas, structural folders and homes.
#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/SystemFolders.h"

#include <gtest/gtest.h>

using namespace tarvenik;
using P = SystemFolders::Protection;

namespace {

struct Case {
    const char* path;
    std::optional<P> expected;
};

void expectAll(std::initializer_list<Case> cases, const char* home) {
    for (const Case& c : cases) {
        EXPECT_EQ(SystemFolders::protection(c.path, home), c.expected) << c.path << " with home " << home;
        EXPECT_EQ(SystemFolders::isProtected(c.path, home), c.expected.has_value()) << c.path;
    }
}

} // namespace

TEST(SystemFolders, SpecifiedPathsWithAMacHome) {
    expectAll(
        {
            {"/", P::containsSystemArea},
            {"/System/Volumes/Data", P::containsSystemArea},
            {"", P::containsSystemArea},
            {"/System", P::systemArea},
            {"/usr", P::systemArea},
            {"/usr/bin", P::systemArea},
            {"/var/log", P::systemArea},
            {"/tmp", P::systemArea},
            {"/private/var/db/x", P::systemArea},
            {"/Library/Keychains", P::systemArea},
            {"/System/Volumes/Data/private/etc", P::systemArea},
            {"/Users/u/Library/Keychains", P::systemArea},
            {"/Users/u/Library", P::containsSystemArea},
            {"/Users/u", P::containsSystemArea},
            {"/Users", P::containsSystemArea},
            {"/Users/other/Library/Keychains", P::systemArea},
            {"/Users/other/Desktop", P::structural},
            {"/Library", P::containsSystemArea},
            {"/private", P::containsSystemArea},
            {"/private/var", P::containsSystemArea},
            {"/Applications", P::structural},
            {"/Library/Caches", P::structural},
            {"/private/tmp", P::structural},
            {"/private/var/folders", P::structural},
            {"/Volumes", P::structural},
            {"/opt", P::structural},
            {"/cores", P::structural},
            {"/Users/Shared", P::structural},
            {"/usr/local", P::structural},
            {"/usr/local/bin", std::nullopt},
            {"/usr/local/lib/x", std::nullopt},
            {"/usr/localbin", P::systemArea},
            {"/Users/u/Documents", P::structural},
            {"/Users/u/Library/Application Support", P::structural},
            {"/Users/u/Library/Group Containers", P::structural},
            {"/Users/u/Applications", P::structural},
            {"/Users/u/Documents/x", std::nullopt},
            {"/Users/u/Library/Caches/x", std::nullopt},
            {"/Users/Shared/x", std::nullopt},
            {"/Applications/Foo.app", std::nullopt},
            {"/Volumes/Disk", std::nullopt},
            {"/LIBRARY/CACHES/", P::structural},
            {"/users/U/DOCUMENTS//", P::structural},
            {"/System/Volumes/Data/Users/u/Downloads", P::structural},
            {"/System/Volumes/Database", P::systemArea}, // inside /System, not the data volume
        },
        "/Users/u");
    // The given home with a trailing "/" or other letter case is the same home.
    EXPECT_EQ(SystemFolders::protection("/Users/u/Music", "/Users/u/"), P::structural);
    EXPECT_EQ(SystemFolders::protection("/Users/u/Music", "/USERS/U"), P::structural);
}

TEST(SystemFolders, ThisPlatformsSystemAreasHomesAndStandardFolders) {
    expectAll(
        {
            {"/boot", P::systemArea},
            {"/boot/grub", P::systemArea},
            {"/dev", P::systemArea},
            {"/proc/1", P::systemArea},
            {"/sys", P::systemArea},
            {"/run/user", P::systemArea},
            {"/lib", P::systemArea},
            {"/lib32", P::systemArea},
            {"/lib64/x", P::systemArea},
            {"/libx32", P::systemArea},
            {"/snap", P::systemArea},
            {"/efi", P::systemArea},
            {"/etc", P::systemArea},
            {"/libx", std::nullopt},
            {"/home", P::containsSystemArea}, // the given home's keychains lie inside it
            {"/home/u", P::containsSystemArea},
            {"/home/u/Documents", P::structural},
            {"/home/u/Downloads/", P::structural},
            {"/home/u/Documents/x", std::nullopt},
            {"/home/u/.cache", std::nullopt},
            {"/home/other/Desktop", P::structural},
            {"/home/other/Desktop/a", std::nullopt},
            {"/root", P::containsSystemArea},
            {"/root/Downloads", P::structural},
            {"/root/x", std::nullopt},
            {"/mnt", P::structural},
            {"/media", P::structural},
            {"/srv", P::structural},
            {"/mnt/usb", std::nullopt},
            {"/media/u/disk", std::nullopt},
            {"/srv/www", std::nullopt},
            {"/opt/app", std::nullopt},
            {"/Users", P::structural}, // no home below /Users is given here
            {"/Users/u", P::containsSystemArea},
            // Image-based systems keep the homes in /var/home: the rest of /var stays the system's.
            {"/var", P::systemArea},
            {"/var/lib", P::systemArea},
            {"/var/lib/x", P::systemArea},
            {"/var/homework", P::systemArea},
            {"/var/home", P::structural},
            {"/var/home/v", P::containsSystemArea}, // its own keychains, as for /home/<name>
            {"/var/home/v/Downloads", P::structural},
            {"/var/home/v/Downloads/x.deb", std::nullopt},
            {"/var/home/v/.cache", std::nullopt},
            {"/var/home/v/Library/Keychains", P::systemArea},
        },
        "/home/u");
    expectAll(
        {
            {"/var/home", P::containsSystemArea}, // as /home holds the given home
            {"/var/home/u", P::containsSystemArea},
            {"/var/home/u/Documents", P::structural},
            {"/var/home/u/Documents/report.txt", std::nullopt},
            {"/var/home/u/Library/Keychains/login", P::systemArea},
            {"/var/lib", P::systemArea},
        },
        "/var/home/u");
    // A home under /home with an empty home argument is still that user's.
    EXPECT_EQ(SystemFolders::protection("/home/x/Music", ""), P::structural);
    EXPECT_EQ(SystemFolders::protection("/mnt", "/"), P::structural);
}

// Removable drives: /run/media/<name>/… is no part of /run, and the folders per user are
// standard for any name; what lies on the drives is not protected.
TEST(SystemFolders, RemovableDrivesAreNotSystemFolders) {
    expectAll(
        {
            {"/run", P::systemArea},
            {"/run/user/1000", P::systemArea},
            {"/run/mediax", P::systemArea},
            {"/run/media", P::structural},
            {"/run/media/anna", P::structural},
            {"/run/media/anna/USB", std::nullopt},
            {"/run/media/anna/USB/node_modules", std::nullopt},
            {"/media/anna", P::structural},
            {"/media/anna/USB", std::nullopt},
            {"/media/anna/USB/x", std::nullopt},
        },
        "/home/u");
}

// A home's standard folders are also its user folders: the running user's as the platform
// names them (entries equal to the home or outside it ignored), the English defaults for other
// homes and when none are given.
TEST(SystemFolders, UserFoldersOfTheRunningUserAndOtherHomes) {
    const std::vector<std::string> named{"/home/u/T\u00e9l\u00e9chargements",
                                         "/home/u/Vid\u00e9os",
                                         "/home/u/Work/Mod\u00e8les",
                                         "/home/u",
                                         "/home/u/",
                                         "/srv/shared",
                                         "/home/uu/Desktop"};
    struct Case {
        const char* path;
        std::optional<P> expected;
    } cases[] = {
        {"/home/u/T\u00e9l\u00e9chargements", P::structural},
        {"/home/u/Te\u0301le\u0301chargements/", P::structural},
        {"/home/u/Vid\u00e9os", P::structural},
        {"/home/u/Work/Mod\u00e8les", P::structural},
        {"/home/u/Work", std::nullopt},
        {"/home/u/Videos", std::nullopt},     // not one of this user's folders
        {"/home/u/Downloads", P::structural}, // the built-in list stays
        {"/home/u/Vid\u00e9os/clip.mp4", std::nullopt},
        {"/srv/shared", std::nullopt},
        {"/home/uu/Desktop", P::structural}, // another home: the defaults
        {"/home/other/Videos", P::structural},
        {"/home/other/Templates", P::structural},
        {"/home/other/Vid\u00e9os", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemFolders::protection(c.path, "/home/u", named), c.expected) << c.path;
    // Nothing named inside the home: the defaults for the running user too.
    for (const std::vector<std::string>& none :
         {std::vector<std::string>{}, std::vector<std::string>{"/home/u"}}) {
        EXPECT_EQ(SystemFolders::protection("/home/u/Videos", "/home/u", none), P::structural);
        EXPECT_EQ(SystemFolders::protection("/home/u/Templates", "/home/u", none), P::structural);
    }
}

TEST(SystemFolders, ComparesLowerCasedComposedText) {
    expectAll(
        {
            {"/Users/\u00dc/Library/Keychains", P::systemArea},
            {"/USERS/U\u0308/DOCUMENTS", P::structural}, // decomposed Ü is the same user as composed
            {"/SYSTEM/VOLUMES/DATA/ETC/x", P::systemArea},
        },
        "/Users/\u00fc");
    EXPECT_EQ(SystemFolders::normalize("/System/Volumes/Data"), "/");
    EXPECT_EQ(SystemFolders::normalize("/System/Volumes/Data/Users/"), "/users");
    EXPECT_EQ(SystemFolders::normalize("///"), "/");
    EXPECT_EQ(SystemFolders::normalize("/\u0130"), "/i\u0307");
    EXPECT_EQ(SystemFolders::normalize("/STRA\u00dfE"), "/stra\u00dfe");
}

// The running user's home wherever it lies, also where a home by form holds it: the home, its
// standard folders and its user folders stay; a folder beside them does not, and a folder whose
// name only begins with the home's is no part of it.
TEST(SystemFolders, TheRunningUsersHomeWhereverItLies) {
    for (const std::string home : {"/home/bob", "/home/staff/alice", "/srv/homes/carol"}) {
        SCOPED_TRACE(home);
        const std::vector<std::string> userFolders{home + "/T\u00e9l\u00e9chargements"};
        const std::pair<std::string, std::optional<P>> rows[] = {
            {home, P::containsSystemArea}, // its own keychains lie inside it
            {home + "/", P::containsSystemArea},
            {home + "/Documents", P::structural},
            {home + "/Downloads", P::structural},
            {home + "/Desktop/", P::structural},
            {home + "/T\u00e9l\u00e9chargements", P::structural},
            {home + "/Library/Keychains/login", P::systemArea},
            {home + "/Documents/report.txt", std::nullopt},
            {home + "/Work", std::nullopt},
            {home + "x/T\u00e9l\u00e9chargements", std::nullopt},
        };
        for (const auto& [path, expected] : rows)
            EXPECT_EQ(SystemFolders::protection(path, home, userFolders), expected) << path;
    }
}

// Protection and the cleanup walks see one home for every path: the running user's first, by
// whole components, then the homes by form.
TEST(SystemFolders, FindsTheHomeTheCleanupWalksFind) {
    const char* homes[] = {"/home/staff/alice", "/srv/homes/carol",   "/home/bob", "/home",
                           "/var/home/v",       "/home/staff/alice/", "/",         ""};
    const char* paths[] = {"/home/staff/alice",
                           "/home/staff/alice/Documents",
                           "/home/staff/alicex/Documents",
                           "/home/staff/bob/Desktop",
                           "/home/staff",
                           "/home/bob/Downloads",
                           "/srv/homes/carol/Desktop",
                           "/srv/homes/carolx",
                           "/var/home/v/Music",
                           "/var/home",
                           "/srv"};
    for (const char* home : homes)
        for (const char* path : paths) {
            auto walks = CleanupAdvisor::homeRelative(path, home);
            const std::string policy = SystemFolders::homeOf(path, home);
            if (walks)
                EXPECT_EQ(policy, walks->home) << path << " with " << home;
            else // in no home: the running user's areas count
                EXPECT_EQ(policy, SystemFolders::normalize(home)) << path << " with " << home;
        }
}
