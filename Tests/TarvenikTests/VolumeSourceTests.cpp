// The volume list: which mount-table entries a user sees as disks, and the values each gets;
// the sysfs and label lookups against a small fake /sys and /dev; the real source on this
// machine.

#include "Support/Fixtures.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Platform/VolumeSource.h"
#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/VolumeList.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace tarvenik {
namespace {

using namespace std::string_literals;

// What the injected lookups answer, and what they were asked.
struct ProbeAnswers {
    // A mount point without an entry here gets no capacity from the probe, which stands for a file
    // system that could not be measured.
    std::map<std::string, VolumeCapacity> capacities;
    // Keyed by major and minor device number. There are three answers: true, false, and no entry,
    // which the probe hands on as "unknown".
    std::map<std::pair<unsigned, unsigned>, bool> removable;
    std::map<std::pair<unsigned, unsigned>, std::string> labels;
    std::map<std::string, bool> askedNetwork; // capacity lookups: mount point → network flag

    // The lambdas capture this object by pointer and look into the maps when they are called. The
    // answers object therefore has to outlive the probes and must not be moved, while a test may
    // still fill the maps after calling this.
    VolumeProbes probes() {
        VolumeProbes p;
        p.capacity = [this](const std::string& mountPoint, bool network) -> std::optional<VolumeCapacity> {
            // The question is noted before the lookup, so a mount point with no capacity counts as
            // asked too. Asking twice for the same mount point overwrites the flag, so the size of
            // the map is a number of mount points, not of calls.
            askedNetwork[mountPoint] = network;
            auto it = capacities.find(mountPoint);
            return it == capacities.end() ? std::nullopt : std::optional(it->second);
        };
        p.isRemovable = [this](unsigned major, unsigned minor) -> std::optional<bool> {
            auto it = removable.find({major, minor});
            // A stored false comes back as an engaged optional holding false. That keeps "fixed
            // disk" apart from "no answer", and the tests below expect different values for the
            // two.
            return it == removable.end() ? std::nullopt : std::optional(it->second);
        };
        p.label = [this](unsigned major, unsigned minor) -> std::optional<std::string> {
            auto it = labels.find({major, minor});
            return it == labels.end() ? std::nullopt : std::optional(it->second);
        };
        return p;
    }
};

// Keeps the order and any duplicates of the list, so comparing the result with a literal also
// checks the order of the volumes and that none appears twice.
std::vector<std::string> pathsOf(const std::vector<VolumeValues>& volumes) {
    std::vector<std::string> out;
    for (const VolumeValues& v : volumes)
        out.push_back(v.path);
    return out;
}

// Returns a pointer into the vector passed in, or nullptr when no volume has that path. The
// pointer is good only while that vector lives unchanged, so callers keep the list in a local
// variable and assert the pointer before using it.
const VolumeValues* find(const std::vector<VolumeValues>& volumes, const std::string& path) {
    for (const VolumeValues& v : volumes)
        if (v.path == path)
            return &v;
    return nullptr;
}

// A desktop with a bit of everything.
const char* desktopMountInfo = R"(21 27 0:20 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw
22 27 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw
23 27 0:5 / /dev rw,nosuid,relatime shared:8 - devtmpfs udev rw,size=8108400k,nr_inodes=2027100,mode=755
27 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro
28 22 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate
29 27 0:30 / /tmp rw,nosuid,nodev shared:14 - tmpfs tmpfs rw
30 27 8:1 / /boot/efi rw,relatime shared:29 - vfat /dev/sda1 rw,fmask=0077,dmask=0077
31 27 7:3 / /snap/core22/1122 ro,nodev,relatime shared:30 - squashfs /dev/loop3 ro
32 27 0:45 / /var/lib/docker/overlay2/abc/merged rw,relatime - overlay overlay rw,lowerdir=/x,upperdir=/y,workdir=/z
33 27 259:2 / /home rw,relatime shared:31 - ext4 /dev/nvme0n1p2 rw
34 27 8:2 /srv/exports /mnt/bound rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro
35 27 8:2 / /mnt/again rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro
36 27 0:50 / /mnt/nfs rw,relatime shared:40 - nfs4 server:/export rw,vers=4.2
37 27 0:51 / /mnt/share rw,relatime shared:41 - cifs //host/share rw,vers=3.1.1
38 27 0:52 / /run/user/1000 rw,nosuid,nodev,relatime shared:42 - tmpfs tmpfs rw,size=1620000k,mode=700
39 27 8:17 / /media/user/My\040Disk rw,nosuid,nodev,relatime shared:43 - vfat /dev/sdb1 rw,uid=1000
40 27 0:53 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:44 - fuse.gvfsd-fuse gvfsd-fuse rw
41 27 8:33 / /mnt/stacked rw,relatime shared:45 - ext4 /dev/sdc1 rw
42 41 0:54 / /mnt/stacked rw,relatime shared:46 - tmpfs tmpfs rw
43 27 8:49 / /run/media/user/Stick rw,relatime shared:47 - exfat /dev/sdd1 rw
44 27 0:55 / /mnt/remote rw,relatime shared:48 - fuse.sshfs user@host:/ rw
45 27 0:56 / /proc/sys/fs/binfmt_misc rw,relatime shared:49 - binfmt_misc binfmt_misc rw
)";

// Of the 22 rows 7 stay, in table order. Gone are the kernel and memory file systems, the overlay
// and the snap image, /boot/efi as a system place, /mnt/bound and /mnt/again because they share
// device 8:2 with /, and both rows at /mnt/stacked: the ext4 one is covered by the tmpfs, and a
// tmpfs is no disk.
TEST(VolumeList, KeepsDisksAndNetworkSharesAndDropsTheRest) {
    MountTable table = MountTable::parse(desktopMountInfo);
    // Checks the parser first. A row lost in parsing would otherwise look the same as a row the
    // list left out on purpose.
    ASSERT_EQ(table.entries().size(), 22u);
    // No answers are set, so every probe says "unknown". Volumes must be listed all the same: a
    // missing capacity or label is no reason to drop one at this stage.
    ProbeAnswers answers;
    std::vector<VolumeValues> volumes = volumes::listVolumes(table.entries(), answers.probes());
    EXPECT_EQ(pathsOf(volumes),
              (std::vector<std::string>{"/", "/home", "/mnt/nfs", "/mnt/share", "/media/user/My Disk",
                                        "/run/media/user/Stick", "/mnt/remote"}));
}

TEST(VolumeList, ValuesOfEachKindOfVolume) {
    MountTable table = MountTable::parse(desktopMountInfo);
    ProbeAnswers answers;
    // The fields are total, available and free, in that order. All three numbers differ here, so
    // the checks on the root volume would notice two of them being swapped.
    answers.capacities["/"] = {500'000'000'000, 100'000'000'000, 125'000'000'000};
    answers.capacities["/media/user/My Disk"] = {64'000'000'000, 1'000, 1'000};
    answers.capacities["/mnt/nfs"] = {2'000'000'000'000, 1'000'000'000'000, 1'000'000'000'000};
    // The probe speaks of removable and the volume of internal, so the value is turned round:
    // false for 8:2 makes the root volume internal, true for 8:17 makes the USB disk not internal.
    answers.removable[{8, 2}] = false;
    answers.removable[{8, 17}] = true;
    answers.removable[{259, 2}] = false;
    // The label is looked up by device number. In the mount table 8:17 is /media/user/My Disk, so
    // this text must arrive as that volume's name.
    answers.labels[{8, 17}] = "My Disk";
    std::vector<VolumeValues> volumes = volumes::listVolumes(table.entries(), answers.probes());

    const VolumeValues* root = find(volumes, "/");
    ASSERT_TRUE(root);
    // The flags are compared as optionals, so a value left unset fails the check just as a wrong
    // one does.
    EXPECT_EQ(root->isRootFileSystem, true);
    EXPECT_EQ(root->isInternal, true);
    EXPECT_EQ(root->isBrowsable, true);
    EXPECT_EQ(root->totalCapacity, 500'000'000'000);
    EXPECT_EQ(root->availableCapacity, 100'000'000'000);
    EXPECT_EQ(root->freeCapacity, 125'000'000'000);
    EXPECT_EQ(root->name, std::nullopt) << "no label: the model falls back to the path";
    EXPECT_EQ(root->localizedName, std::nullopt);

    const VolumeValues* usb = find(volumes, "/media/user/My Disk");
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->isInternal, false);
    EXPECT_EQ(usb->isRootFileSystem, false);
    EXPECT_EQ(usb->name, "My Disk");

    const VolumeValues* nfs = find(volumes, "/mnt/nfs");
    ASSERT_TRUE(nfs);
    // No removable answer was set for 0:50, yet the share is known not to be internal. A network
    // mount gets this from its kind, while the stick below, a block device without an answer,
    // stays unknown.
    EXPECT_EQ(nfs->isInternal, false);
    EXPECT_EQ(nfs->name, std::nullopt);
    EXPECT_EQ(nfs->totalCapacity, 2'000'000'000'000);

    const VolumeValues* stick = find(volumes, "/run/media/user/Stick");
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->isInternal, std::nullopt) << "no sysfs answer: unknown, not guessed";
    EXPECT_EQ(stick->totalCapacity, std::nullopt) << "no capacity: the model leaves it out";

    // operator[] adds false for a mount point nobody asked about, so these three checks fail on a
    // missing question as well as on a wrong flag.
    EXPECT_EQ(answers.askedNetwork["/mnt/nfs"], true);
    EXPECT_EQ(answers.askedNetwork["/mnt/share"], true);
    EXPECT_EQ(answers.askedNetwork["/mnt/remote"], true);
    EXPECT_EQ(answers.askedNetwork["/"], false);
    // Each lookup leaves one key per mount point. Measuring one of the 15 dropped rows, such as
    // /proc, would add a key and make the map larger than the list.
    EXPECT_EQ(answers.askedNetwork.size(), volumes.size()) << "only listed volumes are measured";
}

// Works on visibleMounts directly, without probes. Rows with the same major:minor pair are the
// same file system and may yield only one path, whatever their mount points are.
TEST(VolumeList, OneVolumePerFileSystem) {
    struct Case {
        const char* name;
        std::string mountInfo;
        std::vector<std::string> expected;
    };
    // The fields of a row are mount id, parent id, major:minor, the folder inside the file system,
    // the mount point and the options; type and source follow the dash. In "60 27 8:5 /data/sub
    // /mnt/sub" the folder is /data/sub, so it is a bind mount, and the later row for 8:5 with
    // folder / replaces it. The doubled backslashes leave octal escapes such as \040 in the text
    // for the parser to decode.
    const Case cases[] = {
        {"btrfs subvolumes share one file system; the one at / stands for it",
         "50 1 0:28 /@ / rw - btrfs /dev/sda3 rw,subvol=/@\n"
         "51 50 0:28 /@home /home rw - btrfs /dev/sda3 rw,subvol=/@home\n",
         {"/"}},
        {"a bind mount before the whole file system gives way to it",
         "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
         "60 27 8:5 /data/sub /mnt/sub rw - ext4 /dev/sda5 rw\n"
         "61 27 8:5 / /mnt/data rw - ext4 /dev/sda5 rw\n",
         {"/", "/mnt/data"}},
        {"only bind mounts of a file system: the first one",
         "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
         "60 27 8:5 /a /mnt/a rw - ext4 /dev/sda5 rw\n"
         "61 27 8:5 /b /mnt/b rw - ext4 /dev/sda5 rw\n",
         {"/", "/mnt/a"}},
        {"inside a container the overlay root still is the startup disk",
         "500 400 0:60 / / rw - overlay overlay rw,lowerdir=/l\n"
         "501 500 0:61 / /proc rw - proc proc rw\n"
         "502 500 254:0 /var/lib/data /data rw - ext4 /dev/vda rw\n",
         {"/", "/data"}},
        {"mount points with escaped spaces, tabs and newlines",
         "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
         "70 27 8:65 / /media/a\\040b\\011c\\012d rw - ext4 /dev/sde1 rw\n",
         {"/", "/media/a b\tc\nd"}},
        {"a mount hidden under a later one on the same place is gone",
         "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
         "80 27 8:81 / /mnt/x rw - ext4 /dev/sdf1 rw\n"
         "81 27 8:97 / /mnt/x rw - xfs /dev/sdg1 rw\n",
         {"/", "/mnt/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MountTable table = MountTable::parse(c.mountInfo);
        // The result points at the entries inside the table, so the table has to stay alive until
        // the last look at mounts below.
        std::vector<const MountEntry*> mounts = volumes::visibleMounts(table.entries());
        std::vector<std::string> got;
        for (const MountEntry* m : mounts)
            got.push_back(m->mountPoint);
        EXPECT_EQ(got, c.expected);
        // Both rows of this case have the mount point /mnt/x, so the path cannot tell which one
        // was kept; the type can, ext4 for the covered mount and xfs for the one on top. The case
        // is picked by words in its name, so keep "later one" when rewording it.
        if (std::string(c.name).find("later one") != std::string::npos) {
            EXPECT_EQ(mounts.back()->fsType, "xfs");
        }
    }
}

TEST(VolumeList, ClassifiesFileSystemTypesAndSystemPlaces) {
    // Fills in only the type and the source, so the classes expected below have to follow from
    // these two. Mount points are judged separately by isSystemMountPoint.
    auto entry = [](std::string type, std::string source) {
        MountEntry e;
        e.fsType = std::move(type);
        e.source = std::move(source);
        return e;
    };
    using volumes::MountClass;
    EXPECT_EQ(volumes::classify(entry("ext4", "/dev/sda1")), MountClass::blockDevice);
    // A type that starts with "fuse" but sits on a real block device. It must not end up with the
    // other FUSE types, which are network, pseudo or other.
    EXPECT_EQ(volumes::classify(entry("fuseblk", "/dev/sdb1")), MountClass::blockDevice);
    // The source of a ZFS mount is a dataset name and no path below /dev, so the type alone has to
    // make it a disk.
    EXPECT_EQ(volumes::classify(entry("zfs", "tank/home")), MountClass::blockDevice);
    EXPECT_EQ(volumes::classify(entry("nfs", "host:/x")), MountClass::network);
    EXPECT_EQ(volumes::classify(entry("cifs", "//host/x")), MountClass::network);
    EXPECT_EQ(volumes::classify(entry("fuse.sshfs", "u@h:/")), MountClass::network);
    // Each of these gets a source that looks like a device. The type has to win, or every mounted
    // snap image on a loop device would show up as a disk.
    for (const char* pseudo :
         {"proc", "sysfs", "tmpfs", "cgroup", "cgroup2", "overlay", "squashfs", "devpts"})
        EXPECT_EQ(volumes::classify(entry(pseudo, "/dev/loop0")), MountClass::pseudo) << pseudo;
    EXPECT_EQ(volumes::classify(entry("fuse.portal", "portal")), MountClass::pseudo);
    // A FUSE type nobody has listed gets a class of its own and is not counted as a disk, a share
    // or a pseudo file system.
    EXPECT_EQ(volumes::classify(entry("fuse.unknown", "thing")), MountClass::other);

    // The places count with everything below them: /sys/kernel is hidden because of /sys, and
    // /snap/x/1 because of /snap.
    for (const char* hidden : {"/proc", "/sys/kernel", "/dev/shm", "/run/user/1000", "/boot", "/boot/efi",
                               "/efi", "/snap/x/1", "/var/lib/docker/overlay2/m"})
        EXPECT_TRUE(volumes::isSystemMountPoint(hidden)) << hidden;
    // /bootleg and /runner begin with the letters of /boot and /run but are other folders, so a
    // match has to end at a slash or at the end of the path. /run/media lies below /run and is
    // still shown, since removable disks are mounted there.
    for (const char* shown :
         {"/", "/home", "/run/media/u/Disk", "/media/u/Disk", "/mnt/data", "/bootleg", "/runner"})
        EXPECT_FALSE(volumes::isSystemMountPoint(shown)) << shown;
}

// A fake /sys with the shapes the kernel uses: partitions below their disk, a USB disk that
// calls itself fixed, a removable disk, device-mapper devices over other disks.
class FakeSystem {
public:
    // The lookups start at sys/dev/block/major:minor, a link to the device's folder. partition()
    // makes that link itself, disk() does not, so a whole disk or virtual device that a test asks
    // about needs its own link() call.
    FakeSystem() {
        disk("devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "0");
        partition("devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1", "8:1");
        // The removable file says "0" as it does for sda. What sets this disk apart is the usb2
        // part of its path, so the true expected for 8:17 cannot come from the file.
        disk("devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "0");
        partition("devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1",
                  "8:17");
        disk("devices/platform/reader/block/sdc", "1");
        link("sys/dev/block/8:32", "../../devices/platform/reader/block/sdc");
        // Both device-mapper devices say "0" themselves and differ only in their slaves link. dm-0
        // leads to the USB partition sdb1 and dm-1 to the internal sda1, so the answer has to
        // follow the link down to the disk.
        disk("devices/virtual/block/dm-0", "0");
        link("sys/dev/block/253:0", "../../devices/virtual/block/dm-0");
        // The target is relative to the slaves folder: four steps up from
        // sys/devices/virtual/block/dm-0/slaves is sys/devices, where the pci0000:00 path starts.
        link("sys/devices/virtual/block/dm-0/slaves/sdb1",
             "../../../../pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1");
        disk("devices/virtual/block/dm-1", "0");
        link("sys/dev/block/253:1", "../../devices/virtual/block/dm-1");
        link("sys/devices/virtual/block/dm-1/slaves/sda1",
             "../../../../pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1");
        disk("devices/virtual/block/loop0", "0");
        link("sys/dev/block/7:0", "../../devices/virtual/block/loop0");
    }
    // The folder that holds sys/, to be handed over in place of the real root. The reference is
    // valid only as long as this object, so a test declares the system before the probes that read
    // from it.
    const std::string& root() const { return dir.path(); }

private:
    // The folder has to exist before the file is written, because fopen creates files but no
    // folders. The value ends in a newline as in the real sysfs.
    void disk(const std::string& path, const std::string& removable) {
        fixtures::makeDirs(dir / ("sys/" + path));
        writeText("sys/" + path + "/removable", removable + "\n");
    }
    // Writes no removable file, since only the folder of the whole disk has one. For 8:1 the
    // lookup has to notice the partition and go up from sda1 to sda.
    void partition(const std::string& path, const std::string& numbers) {
        fixtures::makeDirs(dir / ("sys/" + path));
        writeText("sys/" + path + "/partition", "1\n");
        link("sys/dev/block/" + numbers, "../../" + path);
    }
    // Creates the parent folder from the part before the last slash, so the path given must
    // contain one. The target is stored as written and is resolved from the folder of the link.
    void link(const std::string& at, const std::string& target) {
        fixtures::makeDirs(dir / at.substr(0, at.rfind('/')));
        fixtures::makeSymlink(target, dir / at);
    }
    // ASSERT_TRUE returns without a value, so it can stand in this void helper but not directly in
    // the constructor. When it fails it leaves only the helper; the constructor carries on with
    // the test already marked as failed.
    void writeText(const std::string& at, const std::string& text) {
        FILE* f = fopen((dir / at).c_str(), "w");
        ASSERT_TRUE(f);
        fputs(text.c_str(), f);
        fclose(f);
    }
    fixtures::TempDir dir;
};

TEST(VolumeList, RemovableDisksFoundThroughSysfs) {
    FakeSystem system;
    VolumeProbes probes = volumes::systemProbes(std::chrono::milliseconds(100), system.root());
    struct Case {
        unsigned major, minor;
        std::optional<bool> removable;
        const char* why;
    };
    // For 8:17 the link leads to sdb1, a partition, whose disk sdb says "0" but hangs on USB, so
    // the answer is true. 9:9 has no link at all, and the result is no answer instead of false.
    const Case cases[] = {
        {8, 1, false, "a partition of a SATA disk"},
        {8, 17, true, "a partition of a USB disk that says it is fixed"},
        {8, 32, true, "a whole disk marked removable"},
        {253, 0, true, "device-mapper over a USB partition"},
        {253, 1, false, "device-mapper over an internal partition"},
        {7, 0, false, "a loop device"},
        {9, 9, std::nullopt, "a device sysfs does not know"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probes.isRemovable(c.major, c.minor), c.removable) << c.why;
}

TEST(VolumeList, LabelsFromTheDeviceLinks) {
    fixtures::TempDir dev;
    fixtures::makeDirs(dev / "dev/disk/by-label");
    // The nodes only carry device numbers; no driver has to stand behind them, because a label is
    // matched by the numbers its link leads to. Making block device nodes takes a privilege on
    // Linux, and without it the test stops here with the system's error text.
    ASSERT_EQ(mknod((dev / "dev/sdb1").c_str(), S_IFBLK | 0600, makedev(8, 17)), 0) << strerror(errno);
    ASSERT_EQ(mknod((dev / "dev/sda2").c_str(), S_IFBLK | 0600, makedev(8, 2)), 0);
    // A file name cannot contain a slash, so udev writes such bytes as \x and two hex digits. Here
    // \x20 becomes a space and \x2f a slash, which gives "My Disk/A". From dev/disk/by-label the
    // target ../../sdb1 is the node dev/sdb1.
    fixtures::makeSymlink("../../sdb1", dev / "dev/disk/by-label/My\\x20Disk\\x2fA");
    fixtures::makeSymlink("../../sda2", dev / "dev/disk/by-label/system");
    VolumeProbes probes = volumes::systemProbes(std::chrono::milliseconds(100), dev.path());
    EXPECT_EQ(probes.label(8, 17), "My Disk/A");
    EXPECT_EQ(probes.label(8, 2), "system");
    EXPECT_EQ(probes.label(8, 3), std::nullopt);
    // \x20 has two hex digits and becomes a space. In \xzz the digits are not hex, and \x4 ends
    // after one digit, so both are copied unchanged.
    EXPECT_EQ(volumes::decodeUdevName("a\\x20b\\xzz\\x4"), "a b\\xzz\\x4")
        << "broken escapes stay as written";
}

TEST(VolumeList, OperatingSystemNameFromOsRelease) {
    // The key has to match as a whole, so PRETTY_NAME, OS_NAME and a commented line do not count
    // as NAME. Quotes, escapes, outer spaces and a carriage return are removed: NAME="Say \"hi\""
    // yields Say "hi". An empty value counts as no name.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases{
        {"NAME=Debian\n", "Debian"},
        {"PRETTY_NAME=\"Debian GNU/Linux 12\"\nNAME=\"Debian GNU/Linux\"\nID=debian\n", "Debian GNU/Linux"},
        {"NAME='Fedora Linux'\r\n", "Fedora Linux"},
        {"  NAME=\"Say \\\"hi\\\"\"  \n", "Say \"hi\""},
        {"NAME=Plain\\ Name", "Plain Name"},
        {"# NAME=Commented\nID=x\n", std::nullopt},
        {"NAME=\"\"\n", std::nullopt},
        {"", std::nullopt},
        {"OS_NAME=Other\nNAME=Right\n", "Right"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(volumes::osReleaseName(text), name) << text;

    // /etc first, else /usr/lib; neither: none.
    auto writeText = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    fixtures::TempDir root;
    // The same source answers three times while files appear below its root, so the name has to be
    // read afresh on each call; a remembered first answer would fail the later checks.
    SystemVolumeSource source("/proc/self/mountinfo", root.path());
    EXPECT_EQ(source.operatingSystemName(), std::nullopt);
    fixtures::makeDirs(root / "usr/lib");
    // The helper's stream is a temporary that is flushed and closed at the end of its statement,
    // so the text is in the file before the source reads it.
    writeText(root / "usr/lib/os-release", "NAME=\"Vendor OS\"\n");
    EXPECT_EQ(source.operatingSystemName(), "Vendor OS");
    fixtures::makeDirs(root / "etc");
    writeText(root / "etc/os-release", "NAME=Admin OS\n");
    // The file in usr/lib is still there, so this shows that etc wins over it and not merely that
    // the one existing file is found.
    EXPECT_EQ(source.operatingSystemName(), "Admin OS");
}

// Runs against the real mount table, so it checks only what holds on any machine: a root volume
// with some capacity, and no system place in the list.
TEST(VolumeSource, RealSourceListsTheStartupDiskOfThisMachine) {
    SystemVolumeSource source;
    std::optional<std::vector<VolumeValues>> volumes = source.mountedVolumes();
    ASSERT_TRUE(volumes);
    const VolumeValues* root = find(*volumes, "/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->isRootFileSystem, true);
    ASSERT_TRUE(root->totalCapacity);
    EXPECT_GT(*root->totalCapacity, 0);
    for (const VolumeValues& v : *volumes)
        EXPECT_FALSE(volumes::isSystemMountPoint(v.path)) << v.path;

    // The keyword struct is needed because a function of the same name hides the type.
    struct statvfs st {};
    ASSERT_EQ(statvfs("/", &st), 0);
    std::optional<VolumeCapacity> capacity = source.capacity("/");
    ASSERT_TRUE(capacity);
    // f_blocks counts units of f_frsize bytes, so their product is the size in bytes. Only the
    // total is compared exactly: free space can change between the two calls, so for it just the
    // relation of free to available is checked.
    EXPECT_EQ(capacity->total, static_cast<std::int64_t>(st.f_blocks * st.f_frsize));
    EXPECT_GE(capacity->free, capacity->available);
    EXPECT_FALSE(source.capacity("/no/such/place"));

    SystemVolumeSource unreadable("/no/such/mountinfo");
    EXPECT_FALSE(unreadable.mountedVolumes()) << "no table: no list at all, not an empty one";
}

TEST(VolumeSource, FakeAnswersWhatTheTestSets) {
    FakeVolumeSource fake;
    // A new fake reports an empty list, meaning "no volumes". Setting volumes to nullopt makes it
    // report that the list could not be read.
    EXPECT_EQ(fake.mountedVolumes(), std::vector<VolumeValues>{});
    fake.volumes = std::nullopt;
    EXPECT_FALSE(fake.mountedVolumes());
    fake.capacities["/"] = VolumeCapacity{10, 1, 2};
    EXPECT_EQ(fake.capacity("/"), (VolumeCapacity{10, 1, 2}));
    EXPECT_FALSE(fake.capacity("/other"));
    // Both calls count, the one that returned a list and the one that returned none; the capacity
    // lookups do not.
    EXPECT_EQ(fake.listCalls, 2);
}

} // namespace
} // namespace tarvenik
