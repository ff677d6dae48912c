// Which mounts a walk enters, from mountinfo fixtures, and the real path of a scan root.
#include "Support/Fixtures.h"
#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanMounts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

// In each line of the table the third field is the device, the fourth the folder of that file
// system which is mounted, and the fifth the mount point. A mount is left out if it is on another
// device or shows a folder the walk reaches anyway. In the first case /srv/data shows
// /@home/me/data, which is already reached through /home, while /@var_log lies outside both /@ and
// /@home and is walked.
TEST(ScanMounts, PlacesLeftOutFollowTheMountTable) {
    struct Case {
        const char* name;
        std::string root;
        std::string mountInfo;
        std::vector<std::string> expected;
    };
    // The second case lists /mnt/home2 before /home and still keeps /home, so table order does not
    // decide. In the folder scan the walked part is /@home/me: docs-again repeats a folder inside
    // it, /@/srv/shared lies outside it, and /media/other is not below the root and goes
    // unmentioned.
    const Case cases[] = {
        {"subvolumes of the volume at / are walked; views of walked folders and other volumes are not",
         "/",
         "50 1 0:28 /@ / rw - btrfs /dev/sda3 rw,subvol=/@\n"
         "51 50 0:28 /@home /home rw - btrfs /dev/sda3 rw,subvol=/@home\n"
         "52 50 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
         "53 50 0:5 / /proc rw - proc proc rw\n"
         "54 50 0:28 /@home/me/data /srv/data rw - btrfs /dev/sda3 rw,subvol=/@home\n"
         "55 50 0:28 /@var_log /var/log rw - btrfs /dev/sda3 rw,subvol=/@var_log\n"
         "56 50 0:28 /@/etc /mnt/etc rw - btrfs /dev/sda3 rw,subvol=/@\n",
         {"/boot/efi", "/mnt/etc", "/proc", "/srv/data"}},
        {"a subvolume mounted twice is walked once; nothing below a place left out is reached",
         "/",
         "50 1 0:28 /@ / rw - btrfs /dev/sda3 rw\n"
         "52 50 0:28 /@home /mnt/home2 rw - btrfs /dev/sda3 rw\n"
         "51 50 0:28 /@home /home rw - btrfs /dev/sda3 rw\n"
         "60 50 8:17 / /media/usb rw - ext4 /dev/sdb1 rw\n"
         "61 60 0:28 /@data /media/usb/data rw - btrfs /dev/sda3 rw\n",
         {"/media/usb", "/media/usb/data", "/mnt/home2"}},
        {"the top of the volume and a folder of snapshots around the walked subvolume stay out",
         "/",
         "50 1 0:28 /@/.snapshots/1/snapshot / rw - btrfs /dev/sda3 rw\n"
         "51 50 0:28 /@/.snapshots /.snapshots rw - btrfs /dev/sda3 rw\n"
         "52 50 0:28 / /mnt/pool rw - btrfs /dev/sda3 rw\n"
         "53 50 0:28 /@/home /home rw - btrfs /dev/sda3 rw\n",
         {"/.snapshots", "/mnt/pool"}},
        {"a folder scan: a nested subvolume mounted in its own place is walked, a view from outside too",
         "/home/me",
         "50 1 0:28 /@ / rw - btrfs /dev/sda3 rw\n"
         "51 50 0:28 /@home /home rw - btrfs /dev/sda3 rw\n"
         "52 51 0:28 /@home/me/vm /home/me/vm rw - btrfs /dev/sda3 rw\n"
         "53 51 0:28 /@home/me/docs /home/me/docs-again rw - btrfs /dev/sda3 rw\n"
         "54 51 0:28 /@/srv/shared /home/me/shared rw - btrfs /dev/sda3 rw\n"
         "55 51 0:40 / /home/me/tmp rw - tmpfs tmpfs rw\n"
         "56 1 0:41 / /media/other rw - tmpfs tmpfs rw\n",
         {"/home/me/docs-again", "/home/me/tmp"}},
        {"one file system without subvolumes: every other mount below stays out",
         "/",
         "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
         "28 27 8:2 /var/www /mnt/www rw - ext4 /dev/sda2 rw\n"
         "29 27 8:17 / /home/me/usb rw - ext4 /dev/sdb1 rw\n"
         "30 29 8:2 /srv /home/me/usb/srv rw - ext4 /dev/sda2 rw\n"
         "31 27 8:2 / /mnt/again rw - ext4 /dev/sda2 rw\n"
         "32 27 8:2 /srv /mnt/hidden rw - ext4 /dev/sda2 rw\n"
         "33 27 8:33 / /mnt/hidden rw - xfs /dev/sdc1 rw\n",
         {"/home/me/usb", "/home/me/usb/srv", "/mnt/again", "/mnt/hidden", "/mnt/www"}},
        {"no table: nothing is known to leave out", "/data", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got =
            scan_mounts::placesLeftOut(MountTable::parse(c.mountInfo).entries(), c.root);
        // Sorting makes the comparison independent of the order of the result, so the expected
        // lists must be written sorted. Duplicates are not removed: /mnt/hidden, mounted twice,
        // has to be reported once.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
    }
}

TEST(ScanMounts, RealScanPathResolvesLinksAboveTheLastName) {
    fx::TempDir dir;
    fx::makeDirs(dir / "real/folder");
    // The first argument is the target. It is relative, so it is resolved from the folder that
    // holds the link: alias leads to real/folder.
    fx::makeSymlink("real", dir / "link");
    fx::makeSymlink("folder", dir / "real/alias");
    // The temporary folder may itself lie below a link, so the expected paths start from its
    // resolved form.
    const std::string real = scan_mounts::realScanPath(dir.path());
    EXPECT_EQ(scan_mounts::realScanPath(dir / "link/folder/"), real + "/real/folder");
    // The last name is what the walk starts at: a link there stays a link.
    EXPECT_EQ(scan_mounts::realScanPath(dir / "link/alias"), real + "/real/alias");
    // A final ".." is not kept as a name but resolved: link/folder/.. is the parent of
    // real/folder.
    EXPECT_EQ(scan_mounts::realScanPath(dir / "link/folder/.."), real + "/real");
    EXPECT_EQ(scan_mounts::realScanPath("/"), "/");
    // If the parent does not exist the path comes back exactly as given, with nothing resolved,
    // even in the part that does exist.
    EXPECT_EQ(scan_mounts::realScanPath(dir / "missing/x"), dir / "missing/x");
}
