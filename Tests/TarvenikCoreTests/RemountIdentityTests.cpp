// What a scan knows of its items outlives a mount where the file system keeps it: a card
// plugged in again (exFAT through FUSE, whose inode numbers are made up at each lookup) keeps
// its folders, known by their volume, path and entries, and what was moved from it comes back
// from its Trash, while another card in the slot does not; a file whose blocks changed but whose length did
// not (XFS trimming preallocation at unmount) is still the one scanned. Each mount is made in a child's
// private mount namespace.

#include "Support/ScanSupport.h"
#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanCache.h"
#include "TrashFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace tarvenik;
using namespace tarvenik::trashtests;
namespace fx = tarvenik::fixtures;

namespace {

std::string outcome(const TrashResult& result) {
    return result.moved() ? "moved" : result.reason();
}

ScanPlace scanPlaceOf(const FolderPlace& place) {
    return ScanPlace{place.identity.device, place.identity.inode, ScanCache::bootId(), place.mark};
}

std::uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool makeImage(const std::string& image, long long bytes) {
    int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, bytes) == 0;
    ::close(fd);
    return sized;
}

} // namespace

TEST(RemountIdentity, AnExfatCardPluggedInAgainKeepsItsFoldersAndAnotherCardInTheSlotDoesNot) {
    TempDir dir{paths::dataFolder()};
    const std::string card1 = dir / "card1.img", card2 = dir / "card2.img", slot = dir / "EOS_DIGITAL";
    fx::makeDirs(slot);
    // Two cards have two serials. mkfs.exfat makes its serial from the clock, with so few bits
    // left that two images made in one second can share it: each card gets its own.
    for (const auto& [image, serial] : {std::pair{card1, "0x5A1E0001"}, std::pair{card2, "0x5A1E0002"}})
        if (!makeImage(image, 32ll << 20) ||
            !fx::runCommand("mkfs.exfat -L EOS_DIGITAL '" + image + "' >/dev/null && tune.exfat -I " +
                            serial + " '" + image + "' >/dev/null"))
            GTEST_SKIP() << "mkfs.exfat and tune.exfat (exfatprogs) cannot make a file system here";
    FreedesktopTrash trash(dir / "home/Trash");
    const std::optional<std::string> out = runInPrivateMounts([&]() -> std::string {
        // A card reader: the image on a loop device, mounted by the FUSE driver (which wants a
        // block device); taken out again whole.
        std::string loop;
        const auto mount = [&](const std::string& image) {
            loop.clear();
            if (!fx::runCommand("losetup --find --show '" + image + "'", &loop))
                return false;
            loop.erase(loop.find_last_not_of('\n') + 1);
            return fx::runCommand("mount.exfat-fuse -o noatime '" + loop + "' '" + slot + "'");
        };
        const auto unmount = [&] {
            fx::runCommand("umount '" + slot + "'");
            return fx::runCommand("losetup --detach '" + loop + "'");
        };
        // Both cards hold the same photos under the same names.
        for (const std::string& image : {card1, card2}) {
            if (!mount(image))
                return "no exfat mount";
            for (const char* photo : {"DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0002.JPG",
                                      "DCIM/101CANON/IMG_0100.JPG", "DCIM/101CANON/IMG_0101.JPG"})
                writeText(slot + "/" + photo, std::string(3000, 'p'));
            unmount();
        }
        std::string said;
        mount(card1);
        fx::ScanRun run = fx::scanWith(DiskScanner::Walk::parallel, slot);
        const FolderPlace place = folderPlace(slot);
        said += place.mark.lastingInodes ? "inodes kept" : "inodes not kept";
        said += place.mark.volume.empty() ? ", no volume id" : ", volume id";
        const std::uint64_t photosBefore = inodeOf(slot + "/DCIM/100CANON");
        const TrashRequest photos = requestFor(*run.tree, slot, place, "DCIM/100CANON");
        const TrashRequest photo = requestFor(*run.tree, slot, place, "DCIM/101CANON/IMG_0100.JPG");
        const TrashRequest other = requestFor(*run.tree, slot, place, "DCIM/101CANON/IMG_0101.JPG");
        unmount();

        // Plugged in again, its entries looked up in another order: new numbers, same card.
        mount(card1);
        for (const char* path : {"DCIM/101CANON/IMG_0101.JPG", "DCIM/101CANON", "DCIM/100CANON/IMG_0002.JPG"})
            inodeOf(slot + "/" + path);
        said += inodeOf(slot + "/DCIM/100CANON") != photosBefore ? "; new inodes" : "; same inodes";
        said += ScanCache::belongs(RecordedPlace{RecordedPlace::Kind::recorded, scanPlaceOf(place)},
                                   scanPlaceOf(folderPlace(slot)))
                    ? "; the result opens"
                    : "; the result does not open";
        // Each move changes the entries of the folder it leaves: the model takes that into
        // account within a batch; here the two ways do not meet.
        said += "; a photo: " + outcome(trash.moveToTrash(photo));
        const TrashResult photosMoved = trash.moveToTrash(photos);
        said += "; folder of photos: " + outcome(photosMoved);
        const std::string cardTrash = slot + "/.Trash-" + std::to_string(::getuid());
        fx::runCommand("cp -a '" + cardTrash + "' '" + dir / "card1-trash" + "'");
        unmount();

        // Another card with the same names in the same slot, even its Trash copied from card 1
        // and the folder's place free.
        mount(card2);
        fx::runCommand("cp -a '" + dir / "card1-trash" + "' '" + cardTrash + "' && rm -r '" + slot +
                       "/DCIM/100CANON'");
        const PutBackResult fromCard2 = trash.putBack(photosMoved.item);
        said += "; put back from card 2: " + (fromCard2.ok() ? std::string("done") : fromCard2.reason());
        fx::runCommand("rm -rf '" + cardTrash + "'");
        said += ScanCache::belongs(RecordedPlace{RecordedPlace::Kind::recorded, scanPlaceOf(place)},
                                   scanPlaceOf(folderPlace(slot)))
                    ? "; card 2 opens the result"
                    : "; card 2 asks for a scan";
        said += "; card 2's photo: " + outcome(trash.moveToTrash(other));
        said +=
            fx::runCommand("test -f '" + slot + "/DCIM/101CANON/IMG_0101.JPG'") ? ", still there" : ", gone";
        unmount();

        // Card 1 again: its folder comes back from its Trash, record and all.
        mount(card1);
        const PutBackResult back = trash.putBack(photosMoved.item);
        said += "; put back on card 1: " + (back.ok() ? std::string("done") : back.reason());
        said += fx::runCommand("test -f '" + slot + "/DCIM/100CANON/IMG_0001.JPG' && ! test -e '" +
                               photosMoved.item.infoPath + "'")
                    ? ", back without its record"
                    : ", not back as it was";
        unmount();
        return said;
    });
    if (!out)
        GTEST_SKIP() << "no private mount namespace here";
    if (*out == "no exfat mount")
        GTEST_SKIP() << "exfat-fuse cannot mount here";
    // The photo passes every identity check; FUSE's exFAT can neither rename without replacing
    // nor link, so the Trash refuses a file there at the last step (a folder has its fallback).
    EXPECT_EQ(
        *out,
        "inodes not kept, volume id; new inodes; the result opens; a photo: Its disk can\u2019t move it "
        "without the risk of replacing another item.; folder of photos: moved; put back from card 2: It is "
        "no "
        "longer in the Trash.; card 2 asks for a scan; card 2's photo: A folder on its path has been "
        "replaced "
        "by a link or a file., still there; put back on card 1: done, back without its record");
}

TEST(RemountIdentity, AFileIsJudgedByItsLengthNotItsBlocks) {
    // An XFS image mounted again after the scan: a log written by appends (whose speculative
    // preallocation XFS trims when the file leaves memory), a file given blocks past its end
    // after the scan (what trimming or settled compression looks like, made sure of here) and
    // a file that grew. Only the last one has changed. The second mount comes through another
    // loop device, as a disk plugged in again may get another device number.
    TempDir dir{paths::dataFolder()};
    const std::string image = dir / "logs.img", place = dir / "logs";
    fx::makeDirs(place);
    if (!makeImage(image, 320ll << 20) || !fx::runCommand("mkfs.xfs -q '" + image + "' >/dev/null 2>&1"))
        GTEST_SKIP() << "mkfs.xfs (xfsprogs) cannot make a file system here";
    FreedesktopTrash trash(dir / "home/Trash");
    const std::optional<std::string> out = runInPrivateMounts([&]() -> std::string {
        // Each mount attaches the image anew while the one before stays attached.
        std::vector<std::string> loops;
        const auto mount = [&] {
            std::string loop;
            if (!fx::runCommand("losetup --find --show '" + image + "'", &loop))
                return false;
            loops.push_back(loop.substr(0, loop.find_last_not_of('\n') + 1));
            return fx::runCommand("mount '" + loops.back() + "' '" + place + "'");
        };
        const auto detach = [&] {
            for (const std::string& loop : loops)
                fx::runCommand("losetup --detach '" + loop + "'");
        };
        if (!mount()) {
            detach();
            return "no xfs mount";
        }
        fx::makeDirs(place + "/app");
        const std::string log = place + "/app/server.log";
        for (int round = 0; round < 64; ++round) {
            int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            const std::string line(4096, 'l');
            if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                return "cannot write the log";
            ::close(fd);
        }
        writeText(place + "/app/settled.bin", std::string(10000, 's'));
        writeText(place + "/app/grown.txt", "short");
        ::sync();
        struct stat before {};
        ::lstat(log.c_str(), &before);
        fx::ScanRun run = fx::scanWith(DiskScanner::Walk::parallel, place);
        const FolderPlace root = folderPlace(place);
        const TrashRequest logRequest = requestFor(*run.tree, place, root, "app/server.log");
        const TrashRequest settled = requestFor(*run.tree, place, root, "app/settled.bin");
        const TrashRequest grown = requestFor(*run.tree, place, root, "app/grown.txt");
        fx::runCommand("umount '" + place + "'");
        if (!mount()) {
            detach();
            return "no second mount";
        }
        struct stat after {};
        ::lstat(log.c_str(), &after);
        std::string said = after.st_blocks != before.st_blocks ? "log trimmed" : "log's blocks as they were";
        said += after.st_dev != before.st_dev ? ", another device number" : ", the same device number";
        {
            int fd = ::open((place + "/app/settled.bin").c_str(), O_WRONLY | O_CLOEXEC);
            const bool given = fd >= 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!given)
                return "no blocks past the end";
        }
        writeText(place + "/app/grown.txt", "longer than it was");
        said += ScanCache::belongs(RecordedPlace{RecordedPlace::Kind::recorded, scanPlaceOf(root)},
                                   scanPlaceOf(folderPlace(place)))
                    ? "; the result opens"
                    : "; the result does not open";
        said += "; log: " + outcome(trash.moveToTrash(logRequest));
        said += "; settled: " + outcome(trash.moveToTrash(settled));
        said += "; grown: " + outcome(trash.moveToTrash(grown));
        fx::runCommand("umount '" + place + "'");
        detach();
        return said;
    });
    if (!out)
        GTEST_SKIP() << "no private mount namespace here";
    if (*out == "no xfs mount")
        GTEST_SKIP() << "no loop device can be mounted here";
    // Whether XFS trimmed the log's preallocation here is said, not required: the file given
    // blocks past its end stands for it either way.
    const std::string rest = out->substr(out->find(';'));
    EXPECT_EQ(rest, "; the result opens; log: moved; settled: moved; grown: It has changed since the scan.")
        << *out;
    std::printf("[ info ] %s\n", out->c_str());
}
