// The Trash inside btrfs subvolumes that are not mounted of their own, on a loop device in a
// private mount namespace.

#include "TrashFixture.h"

#include "TarvenikCore/CleanupWalkSupport.h"
#include "TarvenikCore/UserPlaces.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvenik;
using namespace tarvenik::trashtests;
using fixtures::TempDir;
using Kind = TrashItemKind;

// A btrfs subvolume that is not mounted of its own is a top directory: a rename cannot leave
// it, so its items go to its own Trash (the nearest one, for nested subvolumes; an
// administrator's sticky .Trash first) and come back from there; the home Trash still takes the
// items of its own subvolume, and the volume's other items go to the mount point's Trash. The
// subvolume itself goes to the Trash of its parent's place; one holding its own Trash stays, and
// a real mount point keeps its own reason.
TEST(Trash, ItemsInsideASubvolumeGoToItsTopDirectoryTrashAndComeBack) {
    if (!fixtures::runCommand("command -v mkfs.btrfs && command -v btrfs"))
        GTEST_SKIP() << "no btrfs-progs (scripts/setup installs them)";
    TempDir work(paths::dataFolder());
    const std::string image = work / "disk.img";
    const std::string mnt = work / "mnt";
    fixtures::makeDirs(mnt);
    if (!fixtures::runCommand("truncate -s 128M '" + image + "' && mkfs.btrfs -q '" + image + "'"))
        GTEST_SKIP() << "mkfs.btrfs could not make a file system";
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
