// The Trash inside btrfs subvolumes that are not mounted of their own, on a loop device in a
// private mount namespace.

#include "Support/ScanSupport.h"
#include "TarvenikCore/DiskScanner.h"
#include "TrashFixture.h"

#include "TarvenikCore/CleanupWalkSupport.h"
#include "TarvenikCore/UserPlaces.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvenik;
using namespace tarvenik::trashtests;
using fixtures::TempDir;
using Kind = TrashItemKind;

namespace {

// A fresh btrfs image in `work` and a folder to mount it on, or what is missing for one.
struct BtrfsImage {
    std::string image;
    std::string mnt;
    std::string missing;
};

BtrfsImage btrfsImage(const TempDir& work) {
    BtrfsImage made{work / "disk.img", work / "mnt", {}};
    fixtures::makeDirs(made.mnt);
    if (!fixtures::runCommand("command -v mkfs.btrfs && command -v btrfs && command -v losetup"))
        made.missing = "no btrfs-progs (scripts/setup installs them)";
    else if (!fixtures::runCommand("truncate -s 128M '" + made.image + "' && mkfs.btrfs -q '" + made.image +
                                   "'"))
        made.missing = "mkfs.btrfs could not make a file system";
    return made;
}

} // namespace

// A btrfs subvolume that is not mounted of its own is a top directory: a rename cannot leave
// it, so its items go to its own Trash (the nearest one, for nested subvolumes; an
// administrator's sticky .Trash first) and come back from there; the home Trash still takes the
// items of its own subvolume, and the volume's other items go to the mount point's Trash. The
// subvolume itself goes to the Trash of its parent's place; one holding its own Trash stays, and
// a real mount point keeps its own reason.
TEST(Trash, ItemsInsideASubvolumeGoToItsTopDirectoryTrashAndComeBack) {
    TempDir work(paths::dataFolder());
    const BtrfsImage disk = btrfsImage(work);
    if (!disk.missing.empty())
        GTEST_SKIP() << disk.missing;
    const std::string& image = disk.image;
    const std::string& mnt = disk.mnt;
    const std::string uid = std::to_string(getuid());
    std::optional<std::string> output = runInPrivateMounts([&]() -> std::string {
        if (!fixtures::runCommand("mount -o loop '" + image + "' '" + mnt + "'"))
            return "unsupported";
        auto subvolume = [&](const std::string& path) {
            return fixtures::runCommand("btrfs subvolume create '" + path + "'");
        };
        if (!subvolume(mnt + "/projects") || !subvolume(mnt + "/projects/inner") ||
            !subvolume(mnt + "/projects/whole") || !subvolume(mnt + "/shared") || !subvolume(mnt + "/home") ||
            ::mkdir((mnt + "/disk").c_str(), 0755) != 0 ||
            mount("tmpfs", (mnt + "/disk").c_str(), "tmpfs", 0, "size=1m") != 0) {
            umount2(mnt.c_str(), MNT_DETACH);
            return "unsupported";
        }
        writeText(mnt + "/projects/app/src/main.c", "main");
        writeText(mnt + "/projects/inner/build/out.o", "obj");
        writeText(mnt + "/projects/whole/notes", "notes");
        writeText(mnt + "/shared/cache/blob", "blob");
        writeText(mnt + "/top-file", "top");
        writeText(mnt + "/home/doc", "doc");
        ::mkdir((mnt + "/shared/.Trash").c_str(), 0777);
        ::chmod((mnt + "/shared/.Trash").c_str(), 01777);
        FreedesktopTrash trash(mnt + "/home/Trash");
        std::ostringstream out;
        struct Move {
            std::string path;
            Kind kind;
        };
        const std::vector<Move> moves = {
            {mnt + "/projects/app", Kind::folder}, {mnt + "/projects/inner/build", Kind::folder},
            {mnt + "/shared/cache", Kind::folder}, {mnt + "/top-file", Kind::file},
            {mnt + "/home/doc", Kind::file},       {mnt + "/projects/whole", Kind::folder},
            {mnt + "/projects", Kind::folder},     {mnt + "/disk", Kind::folder}};
        std::vector<TrashedItem> moved;
        for (const Move& move : moves) {
            TrashResult result = trash.moveToTrash({move.path, move.kind});
            out << move.path.substr(mnt.size()) << " -> ";
            if (!result.moved()) {
                out << result.reason() << "\n";
                continue;
            }
            out << result.item.trashedPath.substr(mnt.size())
                << " Path=" << infoValue(result.item.infoPath, "Path")
                << (exists(move.path) ? " (still there)" : "") << "\n";
            moved.push_back(result.item);
        }
        // The cleanup walks keep out of a subvolume's Trash as out of a mount point's.
        UserPlaces places;
        places.trashFolders = trash.trashFolders();
        const cleanup_walk::TrashFolders walls(places, mnt);
        out << "walks skip: " << walls.holdsRoot(mnt + "/projects/.Trash-" + uid + "/files/app")
            << walls.holdsRoot(mnt + "/projects/inner") << "\n";
        for (const TrashedItem& item : moved) {
            PutBackResult back = trash.putBack(item);
            out << "back " << item.originalPath.substr(mnt.size()) << ": "
                << (back.ok() ? std::string("ok") : back.reason())
                << (exists(item.infoPath) ? " (record left)" : "") << "\n";
        }
        out << readText(mnt + "/projects/app/src/main.c") << readText(mnt + "/projects/inner/build/out.o")
            << readText(mnt + "/projects/whole/notes") << readText(mnt + "/shared/cache/blob")
            << readText(mnt + "/top-file") << readText(mnt + "/home/doc");
        umount2((mnt + "/disk").c_str(), MNT_DETACH);
        umount2(mnt.c_str(), MNT_DETACH);
        return out.str();
    });
    if (!output || *output == "unsupported")
        GTEST_SKIP() << "no loop device, btrfs or private mount namespace here";
    EXPECT_EQ(*output, "/projects/app -> /projects/.Trash-" + uid + "/files/app Path=app\n" +
                           "/projects/inner/build -> /projects/inner/.Trash-" + uid +
                           "/files/build Path=build\n" + "/shared/cache -> /shared/.Trash/" + uid +
                           "/files/cache Path=cache\n" + "/top-file -> /.Trash-" + uid +
                           "/files/top-file Path=top-file\n" + "/home/doc -> /home/Trash/files/doc Path=" +
                           mnt + "/home/doc\n" + "/projects/whole -> /projects/.Trash-" + uid +
                           "/files/whole Path=whole\n" + "/projects -> It contains its own Trash.\n" +
                           "/disk -> Another disk is mounted there.\n" + "walks skip: 10\n" +
                           "back /projects/app: ok\nback /projects/inner/build: ok\nback /shared/cache: ok\n"
                           "back /top-file: ok\nback /home/doc: ok\nback /projects/whole: ok\n"
                           "mainobjnotesblobtopdoc");
}

// The top folder of every btrfs subvolume has the same inode: a subvolume below the scanned
// folder deleted and made again under its name, or replaced by a snapshot of itself (born when
// its origin was), holds items with the scanned paths, kinds and lengths that the scan never
// saw, and they stay, whichever walk scanned. Subvolumes left as they were keep their items
// movable, and themselves, also once the file system is mounted again through another loop
// device and they have other device numbers.
TEST(Trash, ASubvolumeMadeAgainSinceTheScanKeepsItsItems) {
    TempDir work(paths::dataFolder());
    const BtrfsImage disk = btrfsImage(work);
    if (!disk.missing.empty())
        GTEST_SKIP() << disk.missing;
    const std::string& image = disk.image;
    const std::string& mnt = disk.mnt;
    std::optional<std::string> output = runInPrivateMounts([&]() -> std::string {
        std::vector<std::string> loops;
        auto mount = [&] {
            std::string loop;
            if (!fixtures::runCommand("losetup --find --show '" + image + "'", &loop))
                return false;
            loops.push_back(loop.substr(0, loop.find_last_not_of('\n') + 1));
            return fixtures::runCommand("mount '" + loops.back() + "' '" + mnt + "'");
        };
        auto detach = [&] {
            umount2(mnt.c_str(), MNT_DETACH);
            for (const std::string& loop : loops)
                fixtures::runCommand("losetup --detach '" + loop + "'");
        };
        const std::string place = mnt + "/scan";
        auto btrfs = [&](const std::string& command) { return fixtures::runCommand("btrfs -q " + command); };
        if (!mount() || ::mkdir(place.c_str(), 0755) != 0) {
            detach();
            return "unsupported";
        }
        for (const char* name : {"sub", "snapped", "swapped", "kept", "whole"})
            if (!btrfs("subvolume create '" + place + "/" + name + "'")) {
                detach();
                return "unsupported";
            }
        writeText(place + "/sub/a.bin", std::string(1000, 'a'));
        writeText(place + "/snapped/c.bin", std::string(1000, 'c'));
        writeText(place + "/swapped/d.bin", "d");
        writeText(place + "/kept/b.bin", "b");
        writeText(place + "/kept/f.bin", "f");
        writeText(place + "/whole/e.bin", "e");

        std::ostringstream out;
        const FolderPlace root = folderPlace(place);
        fixtures::ScanRun parallel = fixtures::scanWith(DiskScanner::Walk::parallel, place);
        fixtures::ScanRun fts = fixtures::scanWith(DiskScanner::Walk::fts, place);
        auto request = [&](fixtures::ScanRun& run, const std::string& relative) {
            return requestFor(*run.tree, place, root, relative);
        };
        const std::vector<std::string> items = {"sub/a.bin",  "snapped/c.bin", "swapped",
                                                "kept/b.bin", "whole",         "kept/f.bin"};
        bool agree = true;
        for (const std::string& item : items) {
            const TrashRequest one = request(parallel, item);
            const TrashRequest other = request(fts, item);
            agree = agree && one.scanned && other.scanned && one.scanned->folders == other.scanned->folders &&
                    one.scanned->folder == other.scanned->folder;
        }
        out << (agree ? "the walks agree" : "the walks differ") << "\n";

        // Made again: a new subvolume, and a snapshot of the old one with its file rewritten.
        const bool remade = btrfs("subvolume delete '" + place + "/sub'") &&
                            btrfs("subvolume create '" + place + "/sub'") &&
                            btrfs("subvolume snapshot '" + place + "/snapped' '" + place + "/snapped.new'") &&
                            btrfs("subvolume delete '" + place + "/snapped'") &&
                            ::rename((place + "/snapped.new").c_str(), (place + "/snapped").c_str()) == 0 &&
                            btrfs("subvolume delete '" + place + "/swapped'") &&
                            btrfs("subvolume create '" + place + "/swapped'");
        if (!remade) {
            detach();
            return "cannot remake the subvolumes";
        }
        writeText(place + "/sub/a.bin", std::string(1000, 'A'));
        writeText(place + "/snapped/c.bin", std::string(1000, 'C'));
        writeText(place + "/swapped/d.bin", "D");

        FreedesktopTrash trash(work / "home/Trash");
        auto move = [&](fixtures::ScanRun& run, const std::string& relative) {
            TrashResult result = trash.moveToTrash(request(run, relative));
            out << relative << ": " << (result.moved() ? std::string("moved") : result.reason())
                << (exists(place + "/" + relative) ? " (still there)" : "") << "\n";
        };
        for (fixtures::ScanRun* run : {&parallel, &fts})
            for (const char* relative : {"sub/a.bin", "snapped/c.bin", "swapped"})
                move(*run, relative);
        move(parallel, "kept/b.bin");

        // Mounted again through another loop device. A subvolume's device number comes with
        // the first look at it: the one looked at first now gets the lowest.
        struct stat before {};
        struct stat placeBefore {};
        ::lstat((place + "/kept").c_str(), &before);
        ::lstat(place.c_str(), &placeBefore);
        // Other mounts take the numbers the file system had, as other disks plugged in meanwhile
        // would. Mounts elsewhere on the machine come and go too, so hold one more each time the
        // numbers come back the same.
        struct stat after {};
        struct stat placeAfter {};
        for (int holds = 0; holds < 16; ++holds) {
            umount2(mnt.c_str(), 0);
            const std::string hold = work / ("hold" + std::to_string(holds));
            fixtures::makeDirs(hold);
            fixtures::runCommand("mount -t tmpfs tarvenik-hold '" + hold + "'");
            if (!mount()) {
                detach();
                return "no second mount";
            }
            ::lstat((place + "/kept").c_str(), &after);
            ::lstat(place.c_str(), &placeAfter);
            if (after.st_dev != before.st_dev && placeAfter.st_dev != placeBefore.st_dev)
                break;
        }
        out << (after.st_dev != before.st_dev ? "kept: another device number"
                                              : "kept: the same device number")
            << "\n";
        out << (placeAfter.st_dev != placeBefore.st_dev ? "the scanned folder: another device number"
                                                        : "the scanned folder: the same device number")
            << "\n";
        move(fts, "whole");
        move(fts, "kept/f.bin");
        move(parallel, "sub/a.bin");
        out << readText(place + "/sub/a.bin").substr(0, 1) << readText(place + "/snapped/c.bin").substr(0, 1)
            << readText(place + "/swapped/d.bin");
        detach();
        return out.str();
    });
    if (!output || *output == "unsupported")
        GTEST_SKIP() << "no loop device, btrfs or private mount namespace here";
    const std::string changed = "It has changed since the scan. (still there)\n";
    // The scanned folder itself is known by its subvolume's UUID and its inode under whatever
    // device number it comes back with.
    EXPECT_EQ(*output, "the walks agree\n" + ("sub/a.bin: " + changed) + "snapped/c.bin: " + changed +
                           "swapped: " + changed + "sub/a.bin: " + changed + "snapped/c.bin: " + changed +
                           "swapped: " + changed + "kept/b.bin: moved\nkept: another device number\n" +
                           "the scanned folder: another device number\n" +
                           "whole: moved\nkept/f.bin: moved\nsub/a.bin: " + changed + "ACD");
}
