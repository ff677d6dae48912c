// Removing a saved folder keeps the stored scans of a disk that shares its path.

#include "AppModelTests.h"

namespace tarvenik::testing {
namespace {

// A stored scan counts as a disk's when its header says so or when a volume is mounted at the path
// now, and either sign is enough to keep both the current and the previous scan. The last case has
// neither sign, so removing that folder deletes both.
TEST_F(ModelTest, RemovingASavedFolderKeepsTheScansOfADiskAtItsPath) {
    struct Case {
        const char* what;
        bool headerSaysVolume;
        bool mountedNow;
        bool kept;
    };
    const Case cases[] = {
        {"a disk's scans, the disk unplugged", true, false, true},
        {"a folder scan at a mount point", false, true, true},
        {"a disk's scans, the disk plugged in", true, true, true},
        {"a plain folder", false, false, false},
    };
    // Nothing seeded from stored scans: each case starts with an empty list.
    platform.settings->setValue(QStringLiteral("SavedFolders"), QStringList{});
    // Each case gets a folder of its own, disk0 to disk3, because scans kept by one case would
    // otherwise still be there for the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / ("disk" + std::to_string(n++));
        fixtures::makeDirs(path);
        storeOneFileScan(path, c.headerSaysVolume, 1000.0);
        // Moves the scan dated 1000 to the previous slot, so that the one dated 2000 does not
        // replace it and both slots are filled before the removal.
        ScanCache::rotateToPrevious(path);
        storeOneFileScan(path, c.headerSaysVolume, 2000.0);
        platform.volumes->volumes =
            c.mountedNow ? std::vector<VolumeValues>{volumeValues(path, "Disk", 1'000'000, 500'000)}
                         : std::vector<VolumeValues>{};
        AppModel& m = makeModel();
        m.addSavedFolders({QUrl::fromLocalFile(QString::fromStdString(path))});
        ASSERT_EQ(m.savedFolders().size(), 1u);
        m.removeSavedFolder(m.savedFolders()[0]);
        EXPECT_TRUE(m.savedFolders().empty());
        EXPECT_EQ(ScanCache::info(path).has_value(), c.kept);
        EXPECT_EQ(ScanCache::previousInfo(path).has_value(), c.kept);
        model.reset();
    }
}

} // namespace
} // namespace tarvenik::testing
