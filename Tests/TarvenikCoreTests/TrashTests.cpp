/*
 * Drives FreedesktopTrash against real files and folders, checking both what it returns and what
 * is then on disk. The usual path is moveToTrash with a path and the expected kind, then putBack
 * with the TrashedItem from its result, which links an entry in files/ to its .trashinfo record in
 * info/. Refused moves are checked for their failure or its message and for leaving the item in
 * place, several of them also for leaving no stray record. Tests that need mounts or a second file
 * system skip themselves where the machine offers none. TrashFixture supplies a work folder, a
 * home Trash and a trash object using it.
 */
#include "TrashFixture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

using namespace tarvenik;
using namespace tarvenik::trashtests;
using fixtures::TempDir;
using Kind = TrashItemKind;

TEST(Trash, PathIsPercentEncodedAndRecordIsWrittenFirst) {
    FreedesktopTrash trash; // the default: the Trash in the test's data folder
    EXPECT_EQ(trash.homeTrash(), paths::dataFolder() + "/Trash");
    TempDir work(paths::dataFolder());
    // The expected Path values below join this folder's path unescaped with an encoded name, so
    // the comparison holds only if the folder's path has no byte that gets escaped.
    ASSERT_EQ(
        work.path().find_first_not_of("/-_.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
        std::string::npos)
        << "the test folder's own path would need escapes";
    // Encoding goes byte by byte, not by character: é is the two bytes C3 A9 and becomes %C3%A9,
    // and bytes that are not valid UTF-8 are kept the same way, FF as %FF. The percent sign itself
    // must be escaped, 100% becoming 100%25, or decoding would be ambiguous.
    struct Case {
        std::string name;
        std::string encoded;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"with space", "with%20space"},
        {"100%", "100%25"},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},
        {"bad\xff\xfe\nline", "bad%FF%FE%0Aline"},
        {"keep-_.!~*'()", "keep-_.!~*'()"},
        {"a+b=c&d#e?f;g:h@i,j[k]l\\m\"n\tz", "a%2Bb%3Dc%26d%23e%3Ff%3Bg%3Ah%40i%2Cj%5Bk%5Dl%5Cm%22n%09z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fixtures::escapeBytes(c.name));
        std::string original = work / ("src/" + c.name);
        fixtures::writeFile(original, 10);
        TrashResult result = trash.moveToTrash({original, Kind::file});
        ASSERT_TRUE(result.moved()) << result.reason();
        EXPECT_FALSE(exists(original));
        EXPECT_EQ(result.item.originalPath, original);
        EXPECT_EQ(result.item.trashedPath, trash.homeTrash() + "/files/" + c.name);
        // The entry and its record carry the raw name, newline and invalid bytes included;
        // percent-encoding applies to the Path value inside the record.
        EXPECT_EQ(result.item.infoPath, trash.homeTrash() + "/info/" + c.name + ".trashinfo");
        EXPECT_TRUE(S_ISREG(modeOf(result.item.trashedPath)));
        // Masking with 07777 drops the file type bits, leaving the permissions: the record names
        // where private files were, so only its owner may read it.
        EXPECT_EQ(modeOf(result.item.infoPath) & 07777, 0600u);

        std::string info = readText(result.item.infoPath);
        // rfind with position 0 can match only at the start, so this is a starts-with test: the
        // group header has to be the first line and Path the second.
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
        EXPECT_EQ(infoValue(result.item.infoPath, "Path"), work.path() + "/src/" + c.encoded);
        // Local time (the test runs in UTC), seconds, no zone.
        std::string date = infoValue(result.item.infoPath, "DeletionDate");
        std::tm tm{};
        // strptime returns the first character it did not consume, so requiring the terminator
        // there rejects a trailing zone or fraction of a second.
        const char* end = strptime(date.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
        ASSERT_TRUE(end && *end == '\0') << date;
        // timegm reads the fields as UTC, which equals local time in this run; a minute either way
        // leaves room for a slow machine.
        EXPECT_LE(std::abs(std::difftime(std::time(nullptr), timegm(&tm))), 60.0) << date;
    }
    // The empty string stands for the Trash folder itself, checked along with its two subfolders.
    for (const char* folder : {"", "/files", "/info"})
        EXPECT_EQ(modeOf(trash.homeTrash() + folder) & 07777, 0700u) << folder;
}

TEST(Trash, CollidingNamesAreNumberedAndEachComesBackToItsOwnPlace) {
    TrashFixture f;
    std::vector<TrashedItem> items;
    // A leftover in files/ without its record must not be replaced either.
    fixtures::writeFile(f.home + "/files/same.4", 1);
    fixtures::makeDirs(f.home + "/info");
    for (const char* folder : {"a", "b", "c", "d"}) {
        std::string path = f.work / (std::string(folder) + "/same");
        fixtures::makeDirs(f.work / folder);
        // Each file holds the name of its own folder, so after the round trip a mix-up between the
        // equally named items would show in the content.
        writeText(path, folder);
        TrashResult result = f.trash.moveToTrash({path, Kind::file});
        ASSERT_TRUE(result.moved()) << result.reason();
        items.push_back(result.item);
    }
    std::vector<std::string> names;
    for (const TrashedItem& item : items)
        names.push_back(item.trashedPath.substr(item.trashedPath.rfind('/') + 1));
    // The first item keeps its name and numbering starts at 2. The fourth would be same.4, but
    // that name is taken in files/ although it has no record, so it moves on to same.5.
    EXPECT_EQ(names, (std::vector<std::string>{"same", "same.2", "same.3", "same.5"}));
    EXPECT_EQ(readText(f.home + "/files/same.3"), "c");
    EXPECT_EQ(infoValue(f.home + "/info/same.3.trashinfo", "Path"), f.work / "c/same");
    // The leftover still has the single byte it was made with, and no record was created that
    // would claim it as a trashed item.
    EXPECT_EQ(readText(f.home + "/files/same.4"), "x");
    EXPECT_FALSE(exists(f.home + "/info/same.4.trashinfo"));

    // Going backwards returns the numbered items before the one that kept the plain name, so each
    // must find its place from its own data and not from the order of trashing.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        PutBackResult back = f.trash.putBack(*it);
        ASSERT_TRUE(back.ok()) << back.reason();
    }
    for (const char* folder : {"a", "b", "c", "d"})
        EXPECT_EQ(readText(f.work / (std::string(folder) + "/same")), folder);
    // Putting an item back removes its record as well as its entry; what remains is the leftover,
    // which was never one of the items.
    EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{"same.4"}));
    EXPECT_EQ(entries(f.home + "/info"), (std::vector<std::string>{}));
}

TEST(Trash, EveryKindGoesAndComesBackWhole) {
    TrashFixture f;
    std::string folder = f.work / "src/folder";
    fixtures::writeFile(folder + "/inner/deep.bin", 5000);
    // The link has no target, so a step that followed it instead of handling the link itself would
    // find nothing to move.
    fixtures::makeSymlink("../nowhere", f.work / "src/dangling");
    fixtures::makeFifo(f.work / "src/pipe");
    fixtures::writeFile(f.work / "src/file", 300);
    // The type bits expected here are compared in the Trash and again after the return, so an item
    // recreated as something else would be caught both times.
    struct Case {
        const char* name;
        Kind kind;
        mode_t type;
    } cases[] = {
        {"folder", Kind::folder, S_IFDIR},
        {"dangling", Kind::symlink, S_IFLNK},
        {"pipe", Kind::other, S_IFIFO},
        {"file", Kind::file, S_IFREG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = f.work / (std::string("src/") + c.name);
        TrashResult result = f.trash.moveToTrash({path, c.kind});
        ASSERT_TRUE(result.moved()) << result.reason();
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(modeOf(result.item.trashedPath) & S_IFMT, c.type);
        PutBackResult back = f.trash.putBack(result.item);
        ASSERT_TRUE(back.ok()) << back.reason();
        EXPECT_EQ(modeOf(path) & S_IFMT, c.type);
        EXPECT_FALSE(exists(result.item.trashedPath));
        EXPECT_FALSE(exists(result.item.infoPath));
    }
    // The loop sees just the folder's own type; the size of a file two levels down shows that its
    // contents came back too.
    struct stat deep;
    ASSERT_EQ(stat((folder + "/inner/deep.bin").c_str(), &deep), 0);
    EXPECT_EQ(deep.st_size, 5000);
}

TEST(Trash, LongNamesAreShortenedOnlyInsideTheTrash) {
    TrashFixture f;
    std::string name;
    // The name fits the usual limit of 255 bytes by itself, but the record's name adds the ten
    // bytes of .trashinfo: 254 + 10 = 264 is too long, so the name in the Trash has to be cut.
    for (int i = 0; i < 127; ++i)
        name += "\xc3\xa9"; // 254 bytes of two-byte characters
    std::string path = f.work / name;
    fixtures::writeFile(path, 1);
    TrashResult result = f.trash.moveToTrash({path, Kind::file});
    ASSERT_TRUE(result.moved()) << result.reason();
    std::string trashName = result.item.trashedPath.substr(result.item.trashedPath.rfind('/') + 1);
    // Ten is the length of .trashinfo, which leaves at most 245 bytes for the name. Characters of
    // two bytes make that 244 at most, as a cut at 245 would split one.
    EXPECT_LE(trashName.size() + 10, 255u);
    EXPECT_EQ(name.rfind(trashName, 0), 0u); // a prefix, cut between characters
    EXPECT_EQ(trashName.size() % 2, 0u);
    std::string encoded;
    for (int i = 0; i < 127; ++i)
        encoded += "%C3%A9";
    // The record keeps the full name, here 127 times six characters, 762 in all. That is what lets
    // the item return under its long name though its entry in files/ is shorter.
    EXPECT_EQ(infoValue(result.item.infoPath, "Path"), f.work.path() + "/" + encoded);
    ASSERT_TRUE(f.trash.putBack(result.item).ok());
    EXPECT_TRUE(exists(path));
}

TEST(Trash, PutBackNeverReplacesWhatNowStandsThere) {
    TrashFixture f;
    struct Case {
        const char* name;
        Kind kind;
        // makeOld creates the item that goes to the Trash; makeNew then puts something else at the
        // same path before the return is tried.
        std::function<void(const std::string&)> makeOld;
        std::function<void(const std::string&)> makeNew;
    } cases[] = {
        {"file over file", Kind::file, [](const std::string& p) { writeText(p, "old"); },
         [](const std::string& p) { writeText(p, "new"); }},
        // A plain rename would silently replace an empty folder with the trashed one.
        {"folder over empty folder", Kind::folder,
         [](const std::string& p) {
             fixtures::makeDirs(p);
             writeText(p + "/kept", "old");
         },
         [](const std::string& p) { fixtures::makeDirs(p); }},
        {"file over symlink", Kind::file, [](const std::string& p) { writeText(p, "old"); },
         [](const std::string& p) { fixtures::makeSymlink("somewhere", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = f.work / c.name;
        c.makeOld(path);
        TrashResult result = f.trash.moveToTrash({path, c.kind});
        ASSERT_TRUE(result.moved()) << result.reason();
        // Both types are noted before the attempt, because an exchange of the two items would
        // leave something at each path and pass a mere check for existence.
        mode_t trashedType = modeOf(result.item.trashedPath) & S_IFMT;
        c.makeNew(path);
        mode_t newType = modeOf(path) & S_IFMT;

        PutBackResult back = f.trash.putBack(result.item);
        EXPECT_EQ(back.failure, TrashFailure::occupied);
        EXPECT_EQ(back.reason(), "An item with that name already exists at the original place.");
        EXPECT_EQ(modeOf(path) & S_IFMT, newType);
        EXPECT_EQ(modeOf(result.item.trashedPath) & S_IFMT, trashedType);
        EXPECT_TRUE(exists(result.item.infoPath));
        // Contents are compared where they can be read: the new folder must still be empty and the
        // trashed one still full. The symlink case has no branch here, since its target does not
        // exist; the type checks above cover it.
        if (c.kind == Kind::folder) {
            EXPECT_EQ(entries(path), (std::vector<std::string>{}));
            EXPECT_EQ(readText(result.item.trashedPath + "/kept"), "old");
        } else if (newType == S_IFREG) {
            EXPECT_EQ(readText(path), "new");
            EXPECT_EQ(readText(result.item.trashedPath), "old");
        }
    }
}

TEST(Trash, PutBackFailuresLeaveTheItemInTheTrash) {
    TrashFixture f;
    // EXPECT_TRUE is needed here, as ASSERT_TRUE returns without a value and would not compile in
    // a lambda that returns an item.
    auto trashed = [&](const std::string& relative) {
        std::string path = f.work / relative;
        fixtures::writeFile(path, 1);
        TrashResult result = f.trash.moveToTrash({path, Kind::file});
        EXPECT_TRUE(result.moved()) << result.reason();
        return result.item;
    };

    TrashedItem gone = trashed("gone/file");
    // This takes away the item's former parent folder, while the item itself is already in the
    // Trash and unaffected.
    fixtures::removeTree(f.work / "gone");
    PutBackResult back = f.trash.putBack(gone);
    EXPECT_EQ(back.failure, TrashFailure::originalFolderMissing);
    EXPECT_EQ(back.reason(), "The folder it came from no longer exists.");
    EXPECT_TRUE(exists(gone.trashedPath));
    EXPECT_TRUE(exists(gone.infoPath));
    // The missing parent is not created again for the item: the attempt fails and leaves the work
    // folder as it was.
    EXPECT_FALSE(exists(f.work / "gone"));

    // The old parent is now a link to another folder: the item does not land there.
    TrashedItem linked = trashed("linked/file");
    fixtures::removeTree(f.work / "linked");
    fixtures::makeDirs(f.work / "elsewhere");
    fixtures::makeSymlink(f.work / "elsewhere", f.work / "linked");
    // A check that merely asked whether the parent path leads to a folder would pass here, because
    // the link resolves to one; the failure has to come from not following it.
    back = f.trash.putBack(linked);
    EXPECT_EQ(back.failure, TrashFailure::parentChanged);
    EXPECT_EQ(entries(f.work / "elsewhere"), (std::vector<std::string>{}));
    EXPECT_TRUE(exists(linked.trashedPath));

    TrashedItem emptied = trashed("emptied/file");
    // Only the entry in files/ is deleted and its record stays, so a record alone must not count
    // as an item that can be put back.
    ASSERT_EQ(unlink(emptied.trashedPath.c_str()), 0);
    back = f.trash.putBack(emptied);
    EXPECT_EQ(back.failure, TrashFailure::notInTrash);
    EXPECT_EQ(back.reason(), "It is no longer in the Trash.");
    EXPECT_FALSE(exists(f.work / "emptied/file"));
}

TEST(Trash, ItemsThatChangedOrVanishedAreNotMoved) {
    TrashFixture f;
    std::string src = f.work / "src";
    fixtures::writeFile(src + "/file", 10);
    fixtures::makeDirs(src + "/folder");
    fixtures::makeSymlink("file", src + "/link-to-file");
    fixtures::makeDirs(f.work / "y");
    fixtures::writeFile(f.work / "y/file", 10);
    // This link has an absolute target and ylink below a relative one; y/file is a real file, so
    // following either link would find an item of the right kind and move it.
    fixtures::makeSymlink(f.work / "y", src + "/link-to-y");
    fixtures::makeSymlink("y", f.work / "ylink");
    // The kind is the caller's earlier knowledge of the item, and a mismatch means that something
    // else stands there now. A symlink to a file does not pass as a file. The last case is the
    // work folder, which holds the home Trash and so cannot be moved into it.
    struct Case {
        std::string path;
        Kind kind;
        TrashFailure expected;
    } cases[] = {
        {src + "/missing", Kind::file, TrashFailure::itemMissing},
        {src + "/missing-folder/file", Kind::file, TrashFailure::itemMissing},
        {src + "/file", Kind::folder, TrashFailure::kindChanged},
        {src + "/folder", Kind::file, TrashFailure::kindChanged},
        {src + "/link-to-file", Kind::file, TrashFailure::kindChanged},
        {src + "/file", Kind::other, TrashFailure::kindChanged},
        // Links in the parent path are never followed, wherever they stand.
        {src + "/link-to-y/file", Kind::file, TrashFailure::parentChanged},
        {f.work / "ylink/file", Kind::file, TrashFailure::parentChanged},
        {src + "/file/inside", Kind::file, TrashFailure::parentChanged},
        {"relative/file", Kind::file, TrashFailure::invalidPath},
        {src + "/../src/file", Kind::file, TrashFailure::invalidPath},
        {src + "/./file", Kind::file, TrashFailure::invalidPath},
        {"/", Kind::folder, TrashFailure::invalidPath},
        {f.work.path(), Kind::folder, TrashFailure::containsTrash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TrashResult result = f.trash.moveToTrash({c.path, c.kind});
        EXPECT_EQ(result.failure, c.expected) << result.reason();
        EXPECT_FALSE(result.reason().empty());
        EXPECT_TRUE(result.item.trashedPath.empty());
        // A refused move must leave neither an entry nor a record; a record without an entry would
        // list an item that was never trashed.
        EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{}));
        EXPECT_EQ(entries(f.home + "/info"), (std::vector<std::string>{}));
    }
    EXPECT_TRUE(S_ISREG(modeOf(src + "/file")));
    EXPECT_TRUE(S_ISDIR(modeOf(src + "/folder")));
    EXPECT_TRUE(S_ISLNK(modeOf(src + "/link-to-file")));
    EXPECT_TRUE(S_ISREG(modeOf(f.work / "y/file")));
    EXPECT_EQ(trashFailureKey(TrashFailure::itemMissing), "The item no longer exists.");
    EXPECT_EQ(trashFailureKey(TrashFailure::kindChanged),
              "A different kind of item now stands in its place.");

    // The link itself is an item like any other; its target stays.
    TrashResult link = f.trash.moveToTrash({src + "/link-to-y", Kind::symlink});
    ASSERT_TRUE(link.moved()) << link.reason();
    EXPECT_TRUE(S_ISLNK(modeOf(link.item.trashedPath)));
    EXPECT_TRUE(S_ISREG(modeOf(f.work / "y/file")));
}

TEST(Trash, AMountPointIsNotMoved) {
    std::string other = otherFileSystem();
    if (other.empty())
        GTEST_SKIP() << "no /dev/shm on its own file system";
    TrashFixture f;
    // The path is the top of the mounted file system itself, not something inside it: a rename
    // cannot move a mount point.
    TrashResult result = f.trash.moveToTrash({other, Kind::folder});
    EXPECT_EQ(result.failure, TrashFailure::mountPoint);
    EXPECT_TRUE(S_ISDIR(modeOf(other)));
}

// Nothing on a read-only mount can move, and the reason says so: a disk of its own (no Trash
// can be made there) and a read-only bind mount of the home Trash's file system alike.
TEST(Trash, AnItemOnAReadOnlyMountIsRefusedAsReadOnly) {
    TrashFixture f;
    fixtures::writeFile(f.work / "src/file", 10);
    fixtures::makeDirs(f.work / "disk");
    const std::string src = f.work / "src";
    const std::string disk = f.work / "disk";
    // The callback hands back its findings as text for the checks outside; the word unsupported
    // marks a mount that could not be made and leads to a skip, not a failure.
    std::optional<std::string> output = runInPrivateMounts([&]() -> std::string {
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
            return "unsupported";
        // The file has to be written before the remount, since nothing can be created on the disk
        // afterwards.
        writeText(disk + "/file", "data");
        // A bind mount takes two calls on Linux: the first ignores the read-only flag, and the
        // remount with MS_BIND then makes this one mount read-only without touching the file
        // system underneath.
        if (mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m") != 0 ||
            mount(src.c_str(), src.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, src.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return "unsupported";
        FreedesktopTrash trash(f.home);
        std::string out;
        for (const std::string& path : {disk + "/file", src + "/file"}) {
            TrashResult result = trash.moveToTrash({path, Kind::file});
            out += (result.moved() ? std::string("moved") : result.reason()) + "|";
        }
        // The content is read in here because the tmpfs exists only in the private namespace and
        // cannot be reached by the checks outside.
        return out + readText(disk + "/file");
    });
    if (!output || *output == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*output, "Its disk is read-only.|Its disk is read-only.|data");
    EXPECT_TRUE(S_ISREG(modeOf(src + "/file")));
    EXPECT_EQ(entries(f.home + "/info"), (std::vector<std::string>{}));
    EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{}));
}

TEST(Trash, NoPermissionMeansAFailureAndTheItemStays) {
    TempDir work(paths::dataFolder());
    std::string item = work / "locked/item";
    fixtures::writeFile(item, 10);
    ASSERT_EQ(chmod((work / "locked").c_str(), 0755), 0); // root's, not writable for the child
    // The Trash gets a place the unprivileged child can write to, so the refusal can come only
    // from the item's folder: renaming an entry out of a folder needs write permission on that
    // folder.
    fixtures::makeDirs(work / "open");
    ASSERT_EQ(chmod((work / "open").c_str(), 0777), 0);
    std::string home = work / "open/Trash";
    fixtures::ChildResult child = fixtures::runAsNobody([&] {
        FreedesktopTrash trash(home);
        TrashResult result = trash.moveToTrash({item, Kind::file});
        std::string out = result.moved() ? "moved" : result.reason();
        // The two counts show that a failed move leaves no record in info/ and no entry in files/.
        out += "|" + std::to_string(entries(home + "/info").size()) + "|" +
               std::to_string(entries(home + "/files").size());
        return out;
    });
    ASSERT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(child.output, "You don’t have permission to move it.|0|0");
    EXPECT_TRUE(S_ISREG(modeOf(item)));
}

TEST(Trash, AMoveAcrossMountsOfOneFileSystemIsAFailureNotACopy) {
    TrashFixture f;
    fixtures::writeFile(f.work / "src/file", 100);
    fixtures::makeDirs(f.work / "bound");
    std::string srcPath = f.work / "src";
    std::string boundPath = f.work / "bound";
    std::optional<std::string> output = runInPrivateMounts([&]() -> std::string {
        // The bound folder shows the same file system with the same device number, so comparing
        // devices finds no difference. The kernel still refuses a rename between two mounts, and
        // that refusal must be reported instead of being worked round with a copy.
        if (mount(srcPath.c_str(), boundPath.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        TrashResult result = f.trash.moveToTrash({boundPath + "/file", Kind::file});
        return result.moved() ? "moved" : result.reason();
    });
    if (!output)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*output, "It is on another disk than its Trash.");
    EXPECT_TRUE(S_ISREG(modeOf(f.work / "src/file")));
    EXPECT_EQ(entries(f.home + "/info"), (std::vector<std::string>{}));
    EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{}));
}

// The system's own mount table: an item on /dev/shm goes to the Trash of /dev/shm.
TEST(Trash, AnItemOnAnotherFileSystemGoesToItsTopDirectoryTrash) {
    std::string other = otherFileSystem();
    if (other.empty())
        GTEST_SKIP() << "no /dev/shm on its own file system";
    std::string uid = std::to_string(getuid());
    // This place is shared with the rest of the machine. An existing .Trash may be the one chosen,
    // so the exact path is checked only without it, and a .Trash-uid folder that was there before
    // must not be deleted at the end.
    bool hadShared = exists(other + "/.Trash");
    bool hadOwn = exists(other + "/.Trash-" + uid);
    TrashFixture f;
    TempDir work(other);
    fixtures::writeFile(work / "a name", 64);

    TrashResult result = f.trash.moveToTrash({work / "a name", Kind::file});
    ASSERT_TRUE(result.moved()) << result.reason();
    if (!hadShared) {
        EXPECT_EQ(result.item.trashedPath.rfind(other + "/.Trash-" + uid + "/files/", 0), 0u)
            << result.item.trashedPath;
    }
    // The same device number shows that the item stayed on its own file system.
    EXPECT_EQ(deviceOf(result.item.trashedPath), deviceOf(other));
    // In a top directory's Trash, Path is relative to that directory. The extra 1 skips the slash:
    // with other as /dev/shm and the work folder as /dev/shm/t, the value is t/a%20name.
    EXPECT_EQ(infoValue(result.item.infoPath, "Path"), work.path().substr(other.size() + 1) + "/a%20name");
    EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{}));

    PutBackResult back = f.trash.putBack(result.item);
    EXPECT_TRUE(back.ok()) << back.reason();
    EXPECT_TRUE(exists(work / "a name"));
    EXPECT_FALSE(exists(result.item.infoPath));
    if (!hadOwn)
        fixtures::removeTree(other + "/.Trash-" + uid);
}

// Which Trash of a top directory is used, and when none may be: a top directory of our own
// on the other file system, given as a mount point.
TEST(Trash, TopDirectoryTrashIsUsedOnlyWhenSafe) {
    std::string other = otherFileSystem();
    if (other.empty())
        GTEST_SKIP() << "no /dev/shm on its own file system";
    const std::string uid = std::to_string(getuid());
    TempDir scratch(other);
    // Several links below point to this folder, so anything written through one of them would turn
    // up here.
    fixtures::makeDirs(scratch / "elsewhere");
    struct Case {
        const char* name;
        std::function<void(const std::string& top)> prepare;
        // The capital U is a placeholder for the user's number, filled in by the loop below.
        const char* expectedTrash; // relative to the top directory; null: none may be used
    } cases[] = {
        {"nothing yet", [](const std::string&) {}, ".Trash-U"},
        {"shared sticky .Trash",
         [](const std::string& top) {
             fixtures::makeDirs(top + "/.Trash");
             chmod((top + "/.Trash").c_str(), 01777);
         },
         ".Trash/U"},
        {"shared .Trash without sticky bit",
         [](const std::string& top) {
             fixtures::makeDirs(top + "/.Trash");
             // Without the sticky bit any user could rename or delete the others' folders in
             // .Trash, so it is passed over and the user's own .Trash-uid is used.
             chmod((top + "/.Trash").c_str(), 0777);
         },
         ".Trash-U"},
        {"shared .Trash is a link",
         [&](const std::string& top) {
             fixtures::makeDirs(top + "/real");
             chmod((top + "/real").c_str(), 01777);
             fixtures::makeSymlink(top + "/real", top + "/.Trash");
         },
         ".Trash-U"},
        {"user folder in .Trash belongs to another user",
         [&](const std::string& top) {
             // The shared folder itself qualifies here; what rules it out is the owner of the
             // user's folder inside it, and the choice falls back to .Trash-uid.
             fixtures::makeDirs(top + "/.Trash/" + uid);
             chmod((top + "/.Trash").c_str(), 01777);
             chown((top + "/.Trash/" + uid).c_str(), 65534, 65534);
         },
         ".Trash-U"},
        {".Trash-uid is a file", [&](const std::string& top) { writeText(top + "/.Trash-" + uid, "keep"); },
         nullptr},
        {".Trash-uid is a link",
         [&](const std::string& top) {
             fixtures::makeSymlink(scratch / "elsewhere", top + "/.Trash-" + uid);
         },
         nullptr},
        {".Trash-uid belongs to another user",
         [&](const std::string& top) {
             // After .Trash-uid there is no further place to fall back to, so a wrong owner here
             // means that no Trash can be used, unlike in the case of .Trash above.
             fixtures::makeDirs(top + "/.Trash-" + uid);
             chown((top + "/.Trash-" + uid).c_str(), 65534, 65534);
         },
         nullptr},
        {".Trash-uid/files is a link",
         [&](const std::string& top) {
             fixtures::makeDirs(top + "/.Trash-" + uid);
             // The outer folder is a real one of our own, so checking it alone would pass; the
             // subfolder that receives the items has to be checked as well.
             fixtures::makeSymlink(scratch / "elsewhere", top + "/.Trash-" + uid + "/files");
         },
         nullptr},
    };
    TrashFixture f;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string top = scratch / ("top" + std::to_string(index++));
        fixtures::makeDirs(top + "/sub");
        fixtures::writeFile(top + "/sub/item", 10);
        c.prepare(top);
        // The table names top as a mount point although it is a plain folder on the other file
        // system, which lets each case have a top directory of its own without mounting anything.
        // The function refers to top, so the trash must not be used beyond this round of the loop.
        FreedesktopTrash trash(f.home, [&] { return MountTable::fromMountPoints({"/", "/dev", top}); });
        TrashResult result = trash.moveToTrash({top + "/sub/item", Kind::file});
        if (c.expectedTrash) {
            std::string expected = c.expectedTrash;
            // For user 1000, .Trash/U becomes .Trash/1000 and .Trash-U becomes .Trash-1000; the
            // first capital U is the placeholder, as nothing before it contains one.
            expected.replace(expected.find('U'), 1, uid);
            ASSERT_TRUE(result.moved()) << result.reason();
            EXPECT_EQ(result.item.trashedPath, top + "/" + expected + "/files/item");
            EXPECT_EQ(result.item.infoPath, top + "/" + expected + "/info/item.trashinfo");
            EXPECT_EQ(infoValue(result.item.infoPath, "Path"), "sub/item");
            EXPECT_EQ(modeOf(top + "/" + expected + "/files") & 07777, 0700u);
            EXPECT_FALSE(exists(top + "/sub/item"));
            // Putting the item back lets the check after the branches hold in both: the item is at
            // its old place whether it was moved and returned or refused.
            ASSERT_TRUE(trash.putBack(result.item).ok());
        } else {
            EXPECT_EQ(result.failure, TrashFailure::noTrash);
            EXPECT_EQ(result.reason(), "Its disk has no Trash that can be used.");
        }
        EXPECT_TRUE(S_ISREG(modeOf(top + "/sub/item")));
        EXPECT_EQ(entries(scratch / "elsewhere"), (std::vector<std::string>{}));
        EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{}));
    }
    // The number is the position in the list counted from 0: top5 belongs to the case where
    // .Trash-uid is a file. Inserting or reordering cases before it means changing this number.
    std::string fileTrash = scratch / "top5/.Trash-" + uid;
    EXPECT_EQ(readText(fileTrash), "keep");

    // A mount table without the item's file system: its top directory is still told by the
    // device that changes on the way to it.
    const bool hadOwn = exists(other + "/.Trash-" + uid);
    fixtures::writeFile(scratch / "lost/item", 1);
    FreedesktopTrash blind(f.home, [] { return MountTable::fromMountPoints({"/"}); });
    TrashResult lost = blind.moveToTrash({scratch / "lost/item", Kind::file});
    ASSERT_TRUE(lost.moved()) << lost.reason();
    // If the machine already has a .Trash there, the item may rightly land in it, so the exact
    // place is checked only when there is none.
    if (!exists(other + "/.Trash")) {
        EXPECT_EQ(lost.item.trashedPath.rfind(other + "/.Trash-" + uid + "/files/", 0), 0u)
            << lost.item.trashedPath;
    }
    EXPECT_TRUE(blind.putBack(lost.item).ok());
    EXPECT_TRUE(exists(scratch / "lost/item"));
    if (!hadOwn)
        fixtures::removeTree(other + "/.Trash-" + uid);
}

// The list comes from the running system, so the root is the one entry that can be expected on any
// machine.
TEST(Trash, SystemMountTableListsTheRoot) {
    std::vector<std::string> mounts = systemMountPoints();
    EXPECT_NE(std::find(mounts.begin(), mounts.end(), "/"), mounts.end());
}
