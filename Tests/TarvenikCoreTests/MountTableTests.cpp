#include "TarvenikCore/Platform/MountTable.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvenik;

TEST(MountTable, ParsesLines) {
    struct Case {
        const char* line;
        MountEntry expected;
    } cases[] = {
        {"36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue",
         {36,
          35,
          98,
          0,
          "/mnt1",
          "/mnt2",
          "rw,noatime",
          {"master:1"},
          "ext3",
          "/dev/root",
          "rw,errors=continue"}},
        {"22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw",
         {22, 1, 8, 1, "/", "/", "rw,relatime", {}, "ext4", "/dev/sda1", "rw"}},
        {"100 22 0:50 / /mnt/with\\040space\\011tab rw shared:7 master:3 unbindable - fuse.sshfs "
         "me@host:/a\\040b rw",
         {100,
          22,
          0,
          50,
          "/",
          "/mnt/with space\ttab",
          "rw",
          {"shared:7", "master:3", "unbindable"},
          "fuse.sshfs",
          "me@host:/a b",
          "rw"}},
        {"101 22 259:3 /sub\\134dir /media/new\\012line rw - btrfs /dev/nvme0n1p3 rw,subvol=/@",
         {101,
          22,
          259,
          3,
          "/sub\\dir",
          "/media/new\nline",
          "rw",
          {},
          "btrfs",
          "/dev/nvme0n1p3",
          "rw,subvol=/@"}},
        {"102 22 0:51 / /mnt/bytes\\377 rw - tmpfs none rw\r",
         {102, 22, 0, 51, "/", "/mnt/bytes\xff", "rw", {}, "tmpfs", "none", "rw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<MountEntry> got = MountTable::parseLine(c.line);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.expected);
    }
}

TEST(MountTable, RejectsMalformedLines) {
    const char* lines[] = {
        "",
        "36 35 98:0 /mnt1 /mnt2 rw - ext3",                       // too few fields
        "36 35 98:0 /mnt1 /mnt2 rw master:1 ext3 /dev/root rw x", // no separator
        "x 35 98:0 / /mnt rw - ext3 /dev/root rw",                // id not a number
        "36 35 98-0 / /mnt rw - ext3 /dev/root rw",               // no major:minor
        "36 35 98: / /mnt rw - ext3 /dev/root rw",                // empty minor
        "36 35 98:0 / /mnt rw - ext3 /dev/root rw extra",         // fields after the super options
        "36 35 98:0 / /mnt rw a b c d e -",                       // nothing after the separator
    };
    for (const char* line : lines)
        EXPECT_FALSE(MountTable::parseLine(line)) << line;
}

TEST(MountTable, DecodesOnlyThreeDigitOctalEscapes) {
    std::pair<std::string, std::string> cases[] = {
        {"a\\040b", "a b"}, {"\\134", "\\"},
        {"\\0", "\\0"},     {"\\04", "\\04"},
        {"end\\", "end\\"}, {"\\999", "\\999"},
        {"\\1234", "S4"},   {"\\400", "\\400"},
        {"plain", "plain"}, {"\\000x", std::string("\0x", 2)},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MountTable::decodeField(in), out) << in;
}

TEST(MountTable, ParsesTextSkippingBadLines) {
    MountTable table = MountTable::parse("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                         "garbage\n"
                                         "\n"
                                         "23 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw\n"
                                         "24 22 0:6 / /mnt/a\\040b rw - tmpfs tmpfs rw"); // no final newline
    ASSERT_EQ(table.entries().size(), 3u);
    EXPECT_EQ(table.mountPoints(), (std::vector<std::string>{"/", "/dev", "/mnt/a b"}));
    EXPECT_EQ(table.entries()[1].parentId, 22);
    EXPECT_EQ(table.entries()[1].optionalFields, std::vector<std::string>{"shared:2"});
}

TEST(MountTable, ReadsThisProcessTable) {
    std::optional<MountTable> table = MountTable::read();
    ASSERT_TRUE(table);
    std::vector<std::string> points = table->mountPoints();
    EXPECT_NE(std::find(points.begin(), points.end(), "/"), points.end());
    for (const std::string& point : points)
        EXPECT_EQ(point.substr(0, 1), "/") << point;
    EXPECT_FALSE(MountTable::read("/nonexistent/mountinfo"));
}

// Places named through the table's roots and devices: a second view of a subvolume, a disk
// mounted in one view only, and mounts hidden under a later mount at the same place.
TEST(MountPlaces, NamePathsByTheirFileSystemAndFindMountsBelowInAnyView) {
    const MountPlaces places(MountTable::parse("1 0 0:28 /@ / rw - btrfs /dev/sda3 rw\n"
                                               "2 1 0:28 /@home /home rw - btrfs /dev/sda3 rw\n"
                                               "3 1 0:28 /@home/me/data /srv/data rw - btrfs /dev/sda3 rw\n"
                                               "4 2 8:17 / /home/me/data/usb rw - vfat /dev/sdb1 rw\n"
                                               "5 1 0:41 / /mnt rw - tmpfs tmpfs rw\n"
                                               "6 5 0:42 / /mnt/old rw - tmpfs tmpfs rw\n"
                                               "7 5 0:43 / /mnt rw - tmpfs tmpfs rw\n")
                                 .entries());
    struct Place {
        const char* path;
        std::optional<FileSystemPlace> expected;
    } placeCases[] = {
        {"/", FileSystemPlace{0, 28, "/@"}},
        {"/home/me", FileSystemPlace{0, 28, "/@home/me"}},
        {"/srv/data/usb", FileSystemPlace{0, 28, "/@home/me/data/usb"}}, // the folder beneath the disk
        {"/home/me/data/usb/x", FileSystemPlace{8, 17, "/x"}},
        {"/mnt/old/x", FileSystemPlace{0, 43, "/old/x"}}, // the mount on top, not the hidden ones
        {"relative", std::nullopt},
    };
    for (const Place& c : placeCases)
        EXPECT_EQ(places.placeOf(c.path), c.expected) << c.path;

    struct Below {
        const char* path;
        bool expected;
    } belowCases[] = {
        {"/srv/data", true},          // the disk mounted at /home/me/data/usb
        {"/srv", true},               // and /srv/data itself
        {"/home/me", true},           // by its own path
        {"/home/me/data/usb", false}, // the disk's own top
        {"/home/me/dat", false},      // whole components only
        {"/srv/data/usb", false},     // the folder beneath the disk holds nothing mounted
        {"/", true},
        {"/mnt", false}, // what is hidden under it lies in the file system beneath
    };
    for (const Below& c : belowCases)
        EXPECT_EQ(places.hasMountBelow(c.path), c.expected) << c.path;
    EXPECT_FALSE(MountPlaces().hasMountBelow("/"));
    EXPECT_FALSE(MountPlaces().placeOf("/"));
}

// The path where a place is mounted whole: through the first mount of the table that shows it,
// so a bind mount leads to its origin and a backup tool's later mount of the whole btrfs volume
// renames nothing.
TEST(MountPlaces, NamePlacesByThePathOfTheirFirstMount) {
    const MountPlaces places(
        MountTable::parse("1 0 0:28 /@ / rw - btrfs /dev/sda3 rw,subvol=/@\n"
                          "2 1 0:28 /@home /home rw - btrfs /dev/sda3 rw,subvol=/@home\n"
                          "3 1 0:28 /@/tmp/ours /srv/bound rw - btrfs /dev/sda3 rw\n"
                          "4 1 0:28 / /run/timeshift/backup rw - btrfs /dev/sda3 rw\n"
                          "5 1 0:28 /@home/u/shared /srv/shared rw - btrfs /dev/sda3 rw\n"
                          "6 1 0:40 / /media/u/USB rw - vfat /dev/sdb1 rw\n")
            .entries());
    struct Case {
        const char* path;
        const char* whole;
    } cases[] = {
        {"/srv/bound", "/tmp/ours"},
        {"/srv/bound/a/b", "/tmp/ours/a/b"},
        {"/home/u/x", "/home/u/x"},
        {"/srv/shared/x", "/home/u/shared/x"},
        {"/run/timeshift/backup/@/etc", "/etc"},
        {"/run/timeshift/backup/@home/u", "/home/u"},
        {"/run/timeshift/backup/other-subvolume", "/run/timeshift/backup/other-subvolume"},
        {"/media/u/USB/x", "/media/u/USB/x"},
        {"/etc", "/etc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(places.pathMountedWhole(c.path), c.whole) << c.path;
    EXPECT_EQ(MountPlaces().pathMountedWhole("/srv/x"), "/srv/x");
}

TEST(MountTable, FromMountPointsStacksAndNestsByPath) {
    MountTable table = MountTable::fromMountPoints({"/media/usb/", "/", "/media//usb", "/media/usb/card"});
    ASSERT_EQ(table.entries().size(), 4u);
    EXPECT_EQ(table.mountPoints(),
              (std::vector<std::string>{"/media/usb", "/", "/media/usb", "/media/usb/card"}));
    std::vector<int> parents;
    for (const MountEntry& entry : table.entries())
        parents.push_back(entry.parentId);
    // The first lies on "/", the second over the first, the card on the second (the one seen).
    EXPECT_EQ(parents, (std::vector<int>{2, 0, 1, 3}));
    const MountPlaces places(table.entries());
    EXPECT_EQ(places.placeOf("/media/usb/card/x"), (FileSystemPlace{0, 4, "/x"}));
    EXPECT_EQ(places.placeOf("/media/usb/x"), (FileSystemPlace{0, 3, "/x"}));
    EXPECT_TRUE(places.hasMountBelow("/media"));
}
