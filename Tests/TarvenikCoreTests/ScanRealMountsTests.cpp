// Scans with the default exclusions over real mounts, each made in a child's private mount
// namespace: btrfs subvolumes on a loop device, and a scan root behind a symbolic link.
#include "Support/Fixtures.h"
#include "Support/PrivateMounts.h"
#include "Support/ScanSupport.h"
#include "TarvenikCore/DiskScanner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

// The whole scan's bytes with the default exclusions, or the error.
std::string scanTotal(const std::string& path) {
    try {
        fx::ScanRun run = fx::scanWith(DiskScanner::Walk::parallel, path, std::nullopt,
                                       DiskScanner::defaultExclusions(path));
        return std::to_string(run.root()->size());
    } catch (const ScanError& error) {
        return "scan failed: " + error.path();
    }
}

bool writeAllocated(const std::string& path, off_t bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = posix_fallocate(fd, 0, bytes) == 0;
    ::close(fd);
    return ok;
}

// A loop device attached to an image file; detached again on every way out.
class LoopDevice {
public:
    explicit LoopDevice(const std::string& image) {
        std::string out;
        if (fx::runCommand("losetup --find --show '" + image + "'", &out)) {
            out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
            path_ = out;
        }
    }
    ~LoopDevice() {
        // A device still in use is detached as soon as its last user lets go.
        if (!path_.empty())
            fx::runCommand("losetup --detach '" + path_ + "'");
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

TEST(ScanRealMounts, BtrfsSubvolumesCountOnceAsOneVolume) {
    // "@" mounted as the scanned volume, "@home" at its /home, and a bind mount of a folder of
    // the home: the scan walks the home subvolume and leaves the bind mount out.
    fx::TempDir dir;
    const std::string image = dir / "btrfs.img";
    {
        int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 640ll << 20), 0);
        ::close(fd);
    }
    if (!fx::runCommand("mkfs.btrfs --quiet --force '" + image + "'"))
        GTEST_SKIP() << "mkfs.btrfs is missing or cannot make a file system here";
    LoopDevice loop(image);
    if (loop.path().empty())
        GTEST_SKIP() << "no loop device can be attached here";

    const std::string top = dir / "top";
    const std::string volume = dir / "volume";
    fx::makeDirs(top);
    fx::makeDirs(volume);
    std::optional<std::string> result = fx::runInPrivateMounts([&]() -> std::string {
        const char* device = loop.path().c_str();
        if (mount(device, top.c_str(), "btrfs", 0, nullptr) != 0)
            return "no btrfs";
        if (!fx::runCommand("btrfs -q subvolume create '" + top + "/@'") ||
            !fx::runCommand("btrfs -q subvolume create '" + top + "/@home'") || umount(top.c_str()) != 0)
            return "cannot make subvolumes";
        const std::string home = volume + "/home";
        std::string out;
        if (mount(device, volume.c_str(), "btrfs", 0, "subvol=@") == 0) {
            fx::makeDirs(home);
            fx::makeDirs(volume + "/srv/docs");
            fx::writeFile(volume + "/etc/config", 20000);
            if (mount(device, home.c_str(), "btrfs", 0, "subvol=@home") == 0) {
                fx::writeFile(home + "/me/docs/letter", 50000);
                // Beyond the hidden-space threshold (256 MiB), without writing it.
                bool allocated = writeAllocated(home + "/me/big", 300ll << 20);
                std::string du;
                fx::runCommand("du -s --block-size=1 '" + volume + "' | cut -f1", &du);
                du.erase(std::remove(du.begin(), du.end(), '\n'), du.end());
                if (mount((home + "/me/docs").c_str(), (volume + "/srv/docs").c_str(), nullptr, MS_BIND,
                          nullptr) == 0) {
                    // The space in use as the volume list reads it, once the allocation is on disk.
                    int volumeFd = ::open(volume.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    syncfs(volumeFd);
                    ::close(volumeFd);
                    struct statvfs fs {};
                    statvfs(volume.c_str(), &fs);
                    long long used = static_cast<long long>(fs.f_blocks - fs.f_bfree) * fs.f_frsize;
                    std::string scanned = scanTotal(volume);
                    bool number =
                        !scanned.empty() && scanned.find_first_not_of("0123456789") == std::string::npos;
                    // The model shows hidden space when the difference exceeds the threshold.
                    long long hidden = number ? used - std::stoll(scanned) : used;
                    long long threshold = std::max(256ll << 20, used / 100);
                    std::ostringstream line;
                    line << (allocated ? "" : "fallocate failed ") << "du " << du << " scan " << scanned
                         << (hidden <= threshold ? " hidden under threshold"
                                                 : " hidden " + std::to_string(hidden))
                         << (used > (300ll << 20) ? "" : " (the volume shows too little in use)");
                    out = line.str();
                    umount2((volume + "/srv/docs").c_str(), MNT_DETACH);
                } else {
                    out = "bind mount failed";
                }
                umount2(home.c_str(), MNT_DETACH);
            } else {
                out = "cannot mount @home";
            }
            umount2(volume.c_str(), MNT_DETACH);
        } else {
            out = "cannot mount @";
        }
        return out;
    });
    if (!result)
        GTEST_SKIP() << "this machine gives no private mount namespace";
    if (*result == "no btrfs")
        GTEST_SKIP() << "the kernel cannot mount btrfs here";
    std::istringstream words(*result);
    std::string du;
    words >> du >> du;
    ASSERT_FALSE(du.empty());
    EXPECT_EQ(*result, "du " + du + " scan " + du + " hidden under threshold");
}

TEST(ScanRealMounts, RootBehindALinkLeavesOutTheMountsBelowIt) {
    // /home → var/home on image-based systems: the mount table names the real place.
    fx::TempDir dir;
    const std::string real = dir / "var/home";
    fx::writeFile(real + "/me/notes", 4096);
    fx::makeDirs(real + "/me/usb");
    fx::makeSymlink("var/home", dir / "home");
    const std::string given = dir / "home/me";
    std::optional<std::string> result = fx::runInPrivateMounts([&]() -> std::string {
        if (mount("tarvenik-test", (real + "/me/usb").c_str(), "tmpfs", 0, "size=1m") != 0)
            return "no tmpfs";
        fx::writeFile(real + "/me/usb/on-the-stick", 65536);
        std::string out;
        try {
            fx::ScanRun run = fx::scanWith(DiskScanner::Walk::parallel, given, std::nullopt,
                                           DiskScanner::defaultExclusions(given));
            out = run.root()->path() == given ? "kept the path given" : "path " + run.root()->path();
            out += run.root()->descendant(given + "/usb") ? ", entered the mount" : ", left the mount out";
            out += run.root()->descendant(given + "/notes") ? ", walked the rest" : ", missed the rest";
        } catch (const ScanError&) {
            out = "scan failed";
        }
        umount2((real + "/me/usb").c_str(), MNT_DETACH);
        return out;
    });
    if (!result)
        GTEST_SKIP() << "this machine gives no private mount namespace";
    EXPECT_EQ(*result, "kept the path given, left the mount out, walked the rest");
}
