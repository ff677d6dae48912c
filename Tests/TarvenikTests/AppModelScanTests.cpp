// The scan lifecycle through the model: real walks of temporary folders, stored results,
// cancel and failure fallbacks, stale results and hidden space. What the model derives from a
// tree, and the rules, are in AppModelSuggestionsTests.cpp.

#include "AppModelTests.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tarvenik::testing {
namespace {

using Phase = AppModel::Phase;

// Adds allocated bytes, not file lengths, and includes the folders' own blocks, because the walk's
// root size is compared with this sum. It covers only sub/f0 to sub/f2 and top.bin, so a tree with
// more entries would come out too small.
std::int64_t treeBytes(const std::string& root) {
    // Every entry of makeTree(): the two folders and four files.
    std::int64_t total = fixtures::allocatedBytes(root) + fixtures::allocatedBytes(root + "/sub") +
                         fixtures::allocatedBytes(root + "/top.bin");
    for (int i = 0; i < 3; ++i)
        total += fixtures::allocatedBytes(root + "/sub/f" + std::to_string(i));
    return total;
}

// The snapshot's date is a count of seconds with a fraction, while QDateTime gives whole
// milliseconds: 1'700'000'000'500 becomes 1'700'000'000.5.
double seconds(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

// Searches the direct children only, returns the first match and gives null when there is none.
// Callers that use the result at once rely on the entry being there.
FileNode* child(FileNode* folder, std::string_view name) {
    for (FileNode* node : folder->children())
        if (node->name() == name)
            return node;
    return nullptr;
}

// Keeps the nanoseconds, so that a rewrite within the same second still shows. A failed stat marks
// the test as failed but does not stop it; the time returned is then zero.
struct timespec modificationTime(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

TEST_F(ModelTest, AWalkOfARealFolderReachesTheResults) {
    AppModel& m = makeModel();
    const std::string root = makeTree("tree");
    SignalCounter counter(&m);

    // The phase and the scanner have to be set before startScan returns, so they are checked
    // without waiting. Only the end of the walk is waited for.
    m.startScan(folderTarget(root));
    EXPECT_EQ(m.phase(), Phase::scanning);
    EXPECT_TRUE(m.scanner());
    ASSERT_TRUE(waitFor([&] { return m.phase() == Phase::results; }));
    // The stored snapshot and the exact signal counts checked below depend on work that may go on
    // after the phase has changed, so that work is waited for as well.
    m.waitForBackgroundWork();

    ASSERT_TRUE(m.root());
    EXPECT_EQ(m.root()->name(), "tree");
    EXPECT_EQ(m.root()->rootPath(), root);
    EXPECT_EQ(m.root()->size(), treeBytes(root));
    EXPECT_EQ(m.current(), m.root());
    EXPECT_FALSE(m.scanner());
    EXPECT_EQ(m.scanDate(), platform.clock->date);
    EXPECT_EQ(m.lastScanErrorCount(), 0);
    // Only files count here: top.bin and the three in sub. The two folders add to the size but not
    // to this number.
    EXPECT_EQ(m.progress().filesScanned, 4);
    EXPECT_EQ(m.rootTarget(), folderTarget(root));
    // The ring of the new centre, with a hue per top-level branch.
    ASSERT_FALSE(m.segments().empty());
    FileNode* sub = child(m.root(), "sub");
    ASSERT_TRUE(sub);
    // Checked first because at() throws for a missing key, which would end the test without a
    // clear message.
    ASSERT_TRUE(m.hueByNode().count(sub));
    // Hues lie in a half-open range: 0 is allowed, 1 is not.
    EXPECT_GE(m.hueByNode().at(sub), 0.0);
    EXPECT_LT(m.hueByNode().at(sub), 1.0);
    // Stored with the scan's date; no earlier scan, so nothing to compare with.
    std::optional<ScanSnapshotInfo> stored = ScanCache::info(root);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->date, seconds(platform.clock->date));
    EXPECT_EQ(stored->scannedBytes, m.root()->size());
    EXPECT_FALSE(stored->isVolume);
    EXPECT_FALSE(ScanCache::previousInfo(root));
    EXPECT_FALSE(m.comparison());
    EXPECT_TRUE(m.cleanup().empty());

    // Every observed property notified exactly as often as it changed.
    EXPECT_GE(counter.count("progressChanged"), 1);
    // Progress reports depend on timing, so they have only a lower bound above and are left out of
    // this table.
    const QMap<QString, int> expected{
        {"phaseChanged", 2},      // scanning, results
        {"scanTargetChanged", 1}, //
        {"cleanupChanged", 2},    // emptied at the start, the (empty) suggestions at the end
        {"comparisonChanged", 2}, // none at the start, none again when recomputed
        {"rootChanged", 1},       //
        {"currentChanged", 1},    //
        {"scanDateChanged", 1},   //
        {"segmentsChanged", 1},   //
        {"hueByNodeChanged", 1},  //
        {"layoutVersionChanged", 1},
    };
    // A name that is missing from the table has the expected value 0, so a signal not listed there
    // must not fire at all. A new signal that a scan raises needs its own entry.
    for (const QString& name : counter.names()) {
        if (name == QLatin1String("progressChanged"))
            continue;
        EXPECT_EQ(counter.count(name), expected.value(name)) << name.toStdString();
    }
}

TEST_F(ModelTest, ARescanRotatesTheStoredScanAndComparesWithIt) {
    AppModel& m = makeModel();
    const std::string root = makeTree("tree");
    scanAndWait(folderTarget(root));
    const QDateTime first = platform.clock->date;
    // After the rescan this pointer is only compared, never followed, since the earlier tree may
    // be gone by then. The size of sub is copied now for the same reason.
    FileNode* firstRoot = m.root();
    const std::int64_t subBefore = child(firstRoot, "sub")->size();

    fixtures::writeFile(root + "/sub/new.bin", 1 << 20);
    // The fake clock stands still unless it is advanced. Without this step both scans would carry
    // the same date, and the checks below could not tell the rotated snapshot from the new one.
    platform.clock->advance(std::chrono::hours(2));
    m.rescan();
    EXPECT_FALSE(m.comparison()); // emptied when the walk starts
    ASSERT_TRUE(waitFor([&] { return m.phase() == Phase::results; }));
    m.waitForBackgroundWork();

    ASSERT_NE(m.root(), firstRoot);
    ASSERT_TRUE(ScanCache::previousInfo(root));
    EXPECT_EQ(ScanCache::previousInfo(root)->date, seconds(first));
    EXPECT_EQ(ScanCache::info(root)->date, seconds(platform.clock->date));
    ASSERT_TRUE(m.comparison());
    // The same instant as in the cache, but held as a system_clock time point instead of a double,
    // so it is built from the milliseconds directly.
    EXPECT_EQ(m.comparison()->baselineDate(),
              std::chrono::system_clock::time_point(std::chrono::milliseconds(first.toMSecsSinceEpoch())));
    FileNode* sub = child(m.root(), "sub");
    FileNode* added = child(sub, "new.bin");
    ASSERT_TRUE(added);
    EXPECT_TRUE(m.comparison()->isNew(added));
    // The expected growth is the difference of two measured sizes, not 1 << 20, because the file
    // system decides how much is allocated for the new file and for the folder itself.
    EXPECT_EQ(m.comparison()->delta(sub), sub->size() - subBefore);
    EXPECT_TRUE(m.deltaLabel(added).isNew);
    EXPECT_EQ(m.deltaLabel(added).minimum, 1'000'000);
}

TEST_F(ModelTest, CancellingTheFirstWalkReturnsHome) {
    AppModel& m = makeModel();
    // A query other than the default one, or the reset by startScan would not be visible.
    m.setSearchQuery(SearchQuery{"f", 0, std::nullopt});
    m.startScan(folderTarget(makeTree("tree")));
    EXPECT_EQ(m.searchQuery(), SearchQuery{}); // the search is reset by the start
    // Cancelling takes effect at once: with no earlier tree to show, the phase is home and the
    // scanner is gone before the call returns.
    m.cancelScan();
    EXPECT_EQ(m.phase(), Phase::home);
    EXPECT_FALSE(m.scanner());
    // Leaves time for late reports of the cancelled walk to arrive. Without the wait, the checks
    // below could pass only because nothing had been delivered yet.
    settle(100);
    m.waitForBackgroundWork();
    EXPECT_EQ(m.phase(), Phase::home);
    EXPECT_FALSE(m.root());
    EXPECT_EQ(m.progress(), ScanProgress{}); // no report of the abandoned walk
    EXPECT_FALSE(m.alertMessage());
}

TEST_F(ModelTest, AFailedWalkShowsItsMessageAndFallsBack) {
    AppModel& m = makeModel();
    const std::string missing = dir / "missing";
    scanAndWait(folderTarget(missing));
    EXPECT_EQ(m.phase(), Phase::home);
    ASSERT_TRUE(m.alertMessage());
    EXPECT_EQ(*m.alertMessage(), QStringLiteral("Couldn’t open “%1”.").arg(QString::fromStdString(missing)));
    EXPECT_FALSE(m.scanner());

    // Cleared so that the message checked at the end must come from the second failure.
    m.setAlertMessage(std::nullopt);
    const std::string root = makeTree("tree");
    scanAndWait(folderTarget(root));
    FileNode* shown = m.root();
    // This time a tree is already shown, so the failure falls back to the results with the same
    // root, not to home.
    scanAndWait(folderTarget(missing));
    EXPECT_EQ(m.phase(), Phase::results);
    EXPECT_EQ(m.root(), shown);
    EXPECT_TRUE(m.alertMessage());

    // The shown tree is stored under its own target, never under the failed one.
    ScanCache::remove(root);
    m.saveCache();
    m.waitForBackgroundWork();
    EXPECT_TRUE(ScanCache::info(root));
    EXPECT_FALSE(ScanCache::info(missing));
}

TEST_F(ModelTest, OnlyTheLatestWalkIsApplied) {
    AppModel& m = makeModel();
    const std::string first = makeTree("first", 40);
    const std::string second = makeTree("second");
    SignalCounter counter(&m);
    m.startScan(folderTarget(first));
    // The shared pointer keeps the first scanner alive after the model has replaced it, so that
    // its cancelled state can still be read.
    std::shared_ptr<DiskScanner> abandoned = m.scanner();
    m.startScan(folderTarget(second));
    EXPECT_TRUE(abandoned->isCancelled());
    ASSERT_TRUE(waitFor([&] { return m.phase() == Phase::results; }));
    settle(100);
    m.waitForBackgroundWork();
    EXPECT_EQ(m.root()->rootPath(), second);
    // A late result of the first walk would replace the root and raise this count to 2, even if
    // the second tree ended up being shown.
    EXPECT_EQ(counter.count("rootChanged"), 1);
    EXPECT_FALSE(ScanCache::info(first));
}

// ---- Stored results -----------------------------------------------------------------------------

class StoredScanTest : public ModelTest {
protected:
    // A mounted "volume" at `path` with a stored scan of it.
    VolumeValues storedVolume(const std::string& name, std::int64_t errorCount = 0) {
        // The folder on disk and the stored tree differ on purpose. The stored one holds 5,000 +
        // 300 = 5,300 bytes in files that do not exist on disk, so the root's size tells whether a
        // test sees the snapshot or a real walk.
        const std::string path = makeTree(name);
        fixtures::TreeBuilder builder(path, name);
        FileNode* folder = builder.folder(builder.root(), "stored");
        builder.file(folder, "kept.bin", 5000);
        builder.file(builder.root(), "other.bin", 300);
        auto tree = builder.finish();
        // save returns a value that tests false on success, so EXPECT_FALSE is the check that it
        // worked.
        EXPECT_FALSE(ScanCache::save(
            *tree->root(), ScanSnapshotInfo(path, name, 1'700'000'000.5, 20'000, true, errorCount)));
        VolumeValues v;
        v.path = path;
        v.name = name;
        v.totalCapacity = 100'000;
        // Available and free differ so that a test can tell which one is used: 100,000 − 75,000
        // free gives 25,000 expected bytes, while available would give 30,000.
        v.availableCapacity = 70'000;
        v.freeCapacity = 75'000;
        return v;
    }
};

TEST_F(StoredScanTest, OpeningAStoredScanShowsItWithoutRotatingOrSaving) {
    VolumeValues a = storedVolume("diskA", 7);
    VolumeValues b = storedVolume("diskB");
    platform.volumes->volumes = std::vector<VolumeValues>{a, b};
    AppModel& m = makeModel();
    ASSERT_EQ(m.volumes().size(), 2u);
    ASSERT_TRUE(m.volumes()[0].lastScan);
    // Taken before the snapshot is opened. Equal times afterwards show that loading did not write
    // the file again.
    const timespec before = modificationTime(ScanCache::filePath(a.path));

    m.open(m.volumes()[0]);
    EXPECT_TRUE(m.isLoadingCache());
    m.open(m.volumes()[1]); // ignored while the first loads
    ASSERT_TRUE(waitFor([&] { return m.phase() == Phase::results; }));
    m.waitForBackgroundWork();

    EXPECT_FALSE(m.isLoadingCache());
    EXPECT_EQ(m.root()->rootPath(), a.path);
    EXPECT_EQ(m.root()->size(), 5300);
    EXPECT_EQ(m.lastScanErrorCount(), 7);
    EXPECT_EQ(m.scanDate(), QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC));
    EXPECT_EQ(m.scanTarget(), (ScanTarget{a.path, "diskA", 25'000, true})); // total − free
    EXPECT_EQ(m.progress(), ScanProgress{});
    EXPECT_FALSE(ScanCache::previousInfo(a.path));
    const timespec after = modificationTime(ScanCache::filePath(a.path));
    EXPECT_EQ(before.tv_sec, after.tv_sec);
    EXPECT_EQ(before.tv_nsec, after.tv_nsec);
    EXPECT_EQ(ScanCache::info(b.path)->date, 1'700'000'000.5);
}

TEST_F(StoredScanTest, AStoredScanThatCannotBeReadStartsAWalk) {
    VolumeValues a = storedVolume("diskA");
    const std::string file = ScanCache::filePath(a.path);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    ASSERT_EQ(::truncate(file.c_str(), st.st_size - 3), 0); // cut into the last record
    platform.volumes->volumes = std::vector<VolumeValues>{a};
    AppModel& m = makeModel();
    ASSERT_TRUE(m.volumes()[0].lastScan); // the header still reads
    m.open(m.volumes()[0]);
    // The walk has to be under way by the time the loading flag drops, so the phase is checked
    // right after this wait, with no gap in which neither is active.
    ASSERT_TRUE(waitFor([&] { return !m.isLoadingCache(); }));
    EXPECT_EQ(m.phase(), Phase::scanning);
    EXPECT_EQ(m.scanTarget()->path, a.path);
    ASSERT_TRUE(waitFor([&] { return m.phase() == Phase::results; }));
    // The size of the real files, not the 5,300 bytes of the stored tree, shows that the folder
    // was walked.
    EXPECT_EQ(m.root()->size(), treeBytes(a.path));
}

TEST_F(StoredScanTest, AFinishedLoadAbandonsAWalkStartedMeanwhile) {
    VolumeValues a = storedVolume("diskA");
    platform.volumes->volumes = std::vector<VolumeValues>{a};
    AppModel& m = makeModel();
    m.open(m.volumes()[0]);
    m.startScan(folderTarget(makeTree("walked", 40)));
    ASSERT_TRUE(waitFor([&] { return !m.isLoadingCache(); }));
    EXPECT_FALSE(m.scanner()); // cancelled by the load, or finished before it
    EXPECT_EQ(m.phase(), Phase::results);
    // Gives a result of the abandoned walk time to arrive; it must not replace the loaded tree.
    settle(100);
    m.waitForBackgroundWork();
    EXPECT_EQ(m.root()->rootPath(), a.path);
}

TEST_F(ModelTest, OpeningAndRescanningVolumesUseTheLatestCapacities) {
    VolumeValues v;
    v.path = makeTree("vol");
    v.name = "Vol";
    v.totalCapacity = 10'000'000;
    v.availableCapacity = 1'000'000;
    v.freeCapacity = 2'000'000;
    platform.volumes->volumes = std::vector<VolumeValues>{v};
    AppModel& m = makeModel();
    m.open(m.volumes()[0]); // never scanned: walks
    // 10,000,000 total − 2,000,000 free = 8,000,000 expected bytes. The available capacity plays
    // no part.
    EXPECT_EQ(m.scanTarget(), (ScanTarget{v.path, "Vol", 8'000'000, true}));
    m.cancelScan();

    // Changing the fake is not enough: the model takes the new figure in refreshVolumes, and
    // rescan then expects 10,000,000 − 3,000,000 = 7,000,000. Cancelling has kept the target, so
    // there is something to rescan.
    platform.volumes->volumes->at(0).freeCapacity = 3'000'000;
    m.refreshVolumes();
    m.rescan();
    EXPECT_EQ(m.scanTarget()->expectedBytes, 7'000'000);
    m.cancelScan();

    platform.volumes->volumes = std::vector<VolumeValues>{};
    m.refreshVolumes();
    m.rescan(); // the volume is gone: the same target again
    EXPECT_EQ(m.scanTarget()->expectedBytes, 7'000'000);
    EXPECT_EQ(m.phase(), Phase::scanning);
    m.cancelScan();
}

TEST_F(ModelTest, GoingHomeKeepsTheResult) {
    AppModel& m = makeModel();
    scanAndWait(folderTarget(makeTree("tree")));
    FileNode* shown = m.root();
    // Counted before the second walk starts, so the single extra listing expected at the end
    // covers both startScan and goHome.
    const int lists = platform.volumes->listCalls;
    m.startScan(folderTarget(dir / "tree"));
    std::shared_ptr<DiskScanner> walk = m.scanner();
    m.goHome();
    EXPECT_TRUE(walk->isCancelled());
    EXPECT_FALSE(m.scanner());
    EXPECT_EQ(m.phase(), Phase::home);
    EXPECT_EQ(m.root(), shown);
    EXPECT_TRUE(m.scanTarget());
    EXPECT_EQ(platform.volumes->listCalls, lists + 1);
}

// ---- Hidden space -------------------------------------------------------------------------------

TEST(HiddenSpaceTest, ThresholdIsTheLargerOf256MiBAndOneHundredth) {
    struct Case {
        std::int64_t expected;
        std::int64_t rootSize;
        std::optional<std::int64_t> hidden;
    };
    // Space counts as hidden only when the gap is larger than the threshold, not equal to it. The
    // threshold is the larger of 268,435,456 and a hundredth of the expected bytes, rounded down:
    // 26,843,545,699 / 100 gives 268,435,456, the same as the floor, and one more expected byte
    // gives 268,435,457. For 10,000,000,000 the hundredth is only 100,000,000, so the floor
    // decides.
    const std::vector<Case> cases{
        {10'000'000'000, 10'000'000'000 - 300'000'000, 300'000'000},
        {10'000'000'000, 10'000'000'000 - 200'000'000, std::nullopt},
        {10'000'000'000, 10'000'000'000 - 268'435'456, std::nullopt}, // exactly the floor
        {10'000'000'000, 10'000'000'000 - 268'435'457, 268'435'457},
        {100'000'000'000, 99'000'000'000, std::nullopt}, // exactly one hundredth
        {100'000'000'000, 98'999'999'999, 1'000'000'001},
        {26'843'545'699, 26'843'545'699 - 268'435'456, std::nullopt}, // threshold 268,435,456
        {26'843'545'699, 26'843'545'699 - 268'435'457, 268'435'457},
        {26'843'545'700, 26'843'545'700 - 268'435'457, std::nullopt}, // threshold 268,435,457
        {26'843'545'700, 26'843'545'700 - 268'435'458, 268'435'458},
        {1'000, 5'000, std::nullopt}, // the walk found more than expected
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppModel::hiddenSpace(c.expected, c.rootSize), c.hidden) << c.expected << " " << c.rootSize;
}

TEST_F(ModelTest, AVolumeWalkGetsHiddenSpaceOnlyBeyondTheThreshold) {
    AppModel& m = makeModel();
    const std::string root = makeTree("vol");
    const std::int64_t size = treeBytes(root);

    // Expected bytes are set relative to the measured size, so the gap is exactly 300,000,000,
    // above the floor of 268,435,456. The 200,000,000 used further down stays below it.
    scanAndWait(ScanTarget{root, "vol", size + 300'000'000, true});
    FileNode* hidden = child(m.root(), FileNode::hiddenSpaceName);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->kind(), FileNode::Kind::hidden);
    EXPECT_EQ(hidden->size(), 300'000'000);
    // The hidden node counts towards the root, which brings the root up to the expected bytes.
    EXPECT_EQ(m.root()->size(), size + 300'000'000);
    EXPECT_EQ(m.root()->children().front(), hidden); // the largest child
    EXPECT_TRUE(m.hueByNode().count(hidden));

    // From here on the node is looked up under the current root after each scan; the pointer from
    // the first scan is not used again.
    scanAndWait(ScanTarget{root, "vol", size + 200'000'000, true});
    EXPECT_FALSE(child(m.root(), FileNode::hiddenSpaceName));
    // Without expected bytes there is nothing to subtract from, so no node is added even for a
    // volume.
    scanAndWait(ScanTarget{root, "vol", std::nullopt, true});
    EXPECT_FALSE(child(m.root(), FileNode::hiddenSpaceName));
    scanAndWait(ScanTarget{root, "vol", size + 300'000'000, false}); // folders never get one
    EXPECT_FALSE(child(m.root(), FileNode::hiddenSpaceName));
}

} // namespace
} // namespace tarvenik::testing
