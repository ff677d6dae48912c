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
