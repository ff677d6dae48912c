// Volumes, saved folders and Full Disk Access.

#include "AppModelTests.h"

#include "Tarvenik/Platform/Workspace.h"

#include <QUrl>

#include <filesystem>

namespace tarvenik::testing {
namespace {

using Phase = AppModel::Phase;

// Builds a listed volume whose capacities follow from its total: half of it available and ten
// bytes more free, so a mix-up of the two shows. A total of 1000 gives 500 and 510; without a
// total both stay unset.
VolumeValues volume(std::string path, std::optional<std::string> name, std::optional<std::int64_t> total) {
    VolumeValues v;
    v.path = std::move(path);
    v.name = std::move(name);
    v.totalCapacity = total;
    v.availableCapacity = total ? std::optional<std::int64_t>(*total / 2) : std::nullopt;
    v.freeCapacity = total ? std::optional<std::int64_t>(*total / 2 + 10) : std::nullopt;
    return v;
}

// The path passes through QString as UTF-8, so this suits only paths that are valid text. The test
// of a path that is not text uses localFileUrl instead.
QUrl folderUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

// Keeps the order of the list, so one comparison checks both which volumes are left and how they
// are sorted.
std::vector<std::string> names(const std::vector<VolumeInfo>& volumes) {
    std::vector<std::string> out;
    for (const VolumeInfo& v : volumes)
        out.push_back(v.name);
    return out;
}

// Of the eleven volumes eight remain: an unknown total, a total of zero and an explicit "not
// browsable" each drop one. The root comes first whatever its name, and the others follow by the
// name shown.
TEST_F(ModelTest, VolumeListFiltersAndOrders) {
    VolumeValues noTotal = volume("/mnt/none", "NoTotal", std::nullopt);
    VolumeValues zero = volume("/mnt/zero", "Zero", 0);
    VolumeValues hidden = volume("/mnt/hidden", "Hidden", 100);
    hidden.isBrowsable = false;
    VolumeValues unnamed = volume("/media/u/stick", std::nullopt, 100); // no names at all
    unnamed.isBrowsable = std::nullopt;                                 // missing: kept
    VolumeValues localized = volume("/mnt/loc", "Label", 100);
    localized.localizedName = "Localized";
    localized.isInternal = true;
    VolumeValues upper = volume("/mnt/z", "Zeta", 100);
    VolumeValues lower = volume("/mnt/a", "alpha", 100);
    VolumeValues twin1 = volume("/mnt/t1", "Twin", 100);
    VolumeValues twin2 = volume("/mnt/t2", "Twin", 200);
    VolumeValues rootVolume = volume("/", "zzz last by name", 1000); // no root value: "/" decides
    // An explicit false at a path other than "/": this volume takes its place by name, after the
    // root.
    VolumeValues declaredRoot = volume("/mnt/declared", "Declared", 100);
    declaredRoot.isRootFileSystem = false;
    platform.volumes->volumes = std::vector<VolumeValues>{
        noTotal, zero, hidden, unnamed, localized, upper, lower, twin1, twin2, rootVolume, declaredRoot};
    AppModel& m = makeModel();

    // Capitals sort before small letters, so "Zeta" precedes "alpha". The localized name wins over
    // the label "Label", and the volume without names is listed by the last part of its path,
    // "stick".
    EXPECT_EQ(names(m.volumes()), (std::vector<std::string>{"zzz last by name", "Declared", "Localized",
                                                            "Twin", "Twin", "Zeta", "alpha", "stick"}));
    const std::vector<VolumeInfo>& v = m.volumes();
    EXPECT_TRUE(v[0].isRoot);
    EXPECT_FALSE(v[1].isRoot);
    EXPECT_EQ(v[3].path, "/mnt/t1"); // equal keys keep the listing order
    EXPECT_EQ(v[4].path, "/mnt/t2");
    EXPECT_TRUE(v[2].isInternal);
    EXPECT_FALSE(v[5].isInternal);
    EXPECT_EQ(v[0].total, 1000);
    EXPECT_EQ(v[0].available, 500);
    EXPECT_EQ(v[0].free, 510);
}

// The name is the first of these that is there: the localized name, a label that is not empty,
// then for "/" the system's name or "System", and for other paths the last folder. A trailing "/"
// does not count, so "/media/u/My Stick/" gives "My Stick".
TEST_F(ModelTest, AnUnlabelledRootIsNamedByTheSystemOthersByTheirFolder) {
    struct Case {
        std::optional<std::string> label, localized, osName;
        std::string path;
        std::string name;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "Debian GNU/Linux", "/", "Debian GNU/Linux"},
        {std::string(), std::nullopt, "Debian GNU/Linux", "/", "Debian GNU/Linux"}, // an empty label is none
        {std::nullopt, std::nullopt, std::nullopt, "/", "System"},
        {"root", std::nullopt, "Debian GNU/Linux", "/", "root"},
        {"Label", "Localized", "Debian GNU/Linux", "/", "Localized"},
        {std::nullopt, std::nullopt, "Debian GNU/Linux", "/mnt/data", "data"},
        {std::nullopt, std::nullopt, "Debian GNU/Linux", "/media/u/My Stick/", "My Stick"},
    };
    for (const Case& c : cases) {
        VolumeValues v = volume(c.path, c.label, 100);
        v.localizedName = c.localized;
        // Both the volumes and the system's name are set before makeModel, because the list is
        // already filled and named when it returns; no refresh follows.
        platform.volumes->volumes = std::vector<VolumeValues>{v};
        platform.volumes->osName = c.osName;
        AppModel& m = makeModel();
        ASSERT_EQ(m.volumes().size(), 1u);
        EXPECT_EQ(m.volumes()[0].name, c.name) << c.path << " " << c.label.value_or("(none)");
    }
    // A saved folder at "/" is titled as the root file system, never "/".
    platform.volumes->volumes = std::vector<VolumeValues>{};
    // With no volume listed, the title of the saved "/" cannot come from a volume's label and has
    // to come from the system's name.
    platform.volumes->osName = "Debian GNU/Linux";
    AppModel& m = makeModel();
    m.addSavedFolders({QUrl::fromLocalFile(QStringLiteral("/"))});
    ASSERT_EQ(m.savedFolders().size(), 1u);
    EXPECT_EQ(m.savedFolders()[0].name, "Debian GNU/Linux");
    // Saved before the start, beside a labelled root: the label, from the first listing on.
    platform.volumes->volumes = std::vector<VolumeValues>{volume("/", "root", 100)};
    platform.settings->setValue(SettingsKey::savedFolders, QStringList{QStringLiteral("/")});
    AppModel& started = makeModel();
    ASSERT_EQ(started.savedFolders().size(), 1u);
    EXPECT_EQ(started.savedFolders()[0].name, "root");
}

// A volume that reports only its path and total still gets listed: missing capacities read as 0
// and a missing internal flag as false. Its two stored scans are attached to it by path.
TEST_F(ModelTest, VolumeValuesDefaultsAndCacheHeaders) {
    VolumeValues bare;
    bare.path = dir / "vol";
    bare.totalCapacity = 5000;
    storeOneFileScan(bare.path, true, 1000.0);
    // Frees the current slot for the scan dated 2000; the one dated 1000 is then found as the
    // previous scan.
    ScanCache::rotateToPrevious(bare.path);
    storeOneFileScan(bare.path, true, 2000.0);
    platform.volumes->volumes = std::vector<VolumeValues>{bare};
    AppModel& m = makeModel();
    ASSERT_EQ(m.volumes().size(), 1u);
    const VolumeInfo& v = m.volumes()[0];
    EXPECT_EQ(v.available, 0);
    EXPECT_EQ(v.free, 0);
    EXPECT_FALSE(v.isInternal);
    ASSERT_TRUE(v.lastScan);
    ASSERT_TRUE(v.previousScan);
    EXPECT_EQ(v.lastScan->date, 2000.0);
    EXPECT_EQ(v.previousScan->date, 1000.0);
    // The volumes are not seeded as saved folders.
    EXPECT_TRUE(m.savedFolders().empty());
}

// No list at all (nullopt) is a different answer from an empty one, but the result is the same:
// the volumes known from before are dropped and do not linger.
TEST_F(ModelTest, NoVolumeListGivesAnEmptyList) {
    platform.volumes->volumes = std::vector<VolumeValues>{volume("/", "Root", 100)};
    AppModel& m = makeModel();
    ASSERT_EQ(m.volumes().size(), 1u);
    platform.volumes->volumes = std::nullopt;
    m.refreshVolumes();
    EXPECT_TRUE(m.volumes().empty());
}

// With a total of 1000 and 400 free the scan expects 600 bytes. The result never goes below zero:
// 1200 free of 1000 gives 0, not -200.
TEST_F(ModelTest, ExpectedBytesOfAVolumeAreTotalMinusFree) {
    VolumeInfo v;
    v.total = 1000;
    v.available = 300; // reserved blocks are not counted as used
    v.free = 400;
    EXPECT_EQ(AppModel::expectedBytes(v), 600);
    v.free = 1000;
    EXPECT_EQ(AppModel::expectedBytes(v), 0);
    v.free = 1200;
    EXPECT_EQ(AppModel::expectedBytes(v), 0);
    // One byte below the total is the smallest use that still counts, next to the limit where the
    // result becomes 0.
    v.free = 999;
    EXPECT_EQ(AppModel::expectedBytes(v), 1);
}

// Copies must be equal and hash alike. Then one field changes in each type, previousScan in the
// volume and exists in the saved folder, and both comparison and hash must notice it. Unequal
// values may share a hash in general; the checks rely on these particular values not doing so.
TEST(VolumeInfoTest, EqualityAndHashCoverEveryField) {
    VolumeInfo a;
    a.path = "/mnt/a";
    a.name = "A";
    a.total = 10;
    VolumeInfo b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<VolumeInfo>{}(a), std::hash<VolumeInfo>{}(b));
    b.previousScan = ScanSnapshotInfo("/mnt/a", "A", 1.0, std::nullopt, true, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<VolumeInfo>{}(a), std::hash<VolumeInfo>{}(b));
    SavedFolder f{"/x", "x", true, std::nullopt, std::nullopt};
    SavedFolder g = f;
    g.exists = false;
    EXPECT_NE(f, g);
    EXPECT_NE(std::hash<SavedFolder>{}(f), std::hash<SavedFolder>{}(g));
}

// ---- Saved folders ----------------------------------------------------------------------------

TEST_F(ModelTest, FirstRunSeedsSavedFoldersFromStoredFolderScansNewestFirst) {
    const std::string older = dir / "older", newer = dir / "newer";
    fixtures::makeDirs(older);
    fixtures::makeDirs(newer);
    storeOneFileScan(older, false, 1000.0);
    storeOneFileScan(newer, false, 3000.0);
    storeOneFileScan(newer + "/", false, 2000.0); // the same folder spelled with a trailing "/"
    // The newest scan of all, but its header says it is a volume, so it must not show up among the
    // saved folders.
    storeOneFileScan(dir / "volume", true, 4000.0);
    AppModel& m = makeModel();
    // The seeded list is written to the settings at once. The scan dated 3000 puts "newer" ahead
    // of "older" with 1000, and the one stored under the trailing "/" adds no second entry.
    EXPECT_EQ(platform.settings->stringListValue(SettingsKey::savedFolders),
              (QStringList{QString::fromStdString(newer), QString::fromStdString(older)}));
    ASSERT_EQ(m.savedFolders().size(), 2u);
    EXPECT_EQ(m.savedFolders()[0].path, newer);
    EXPECT_TRUE(m.savedFolders()[0].exists);
    EXPECT_EQ(m.savedFolders()[0].name, "newer");
    ASSERT_TRUE(m.savedFolders()[0].lastScan);
    EXPECT_EQ(m.savedFolders()[0].lastScan->date, 3000.0);
    EXPECT_EQ(m.savedFolders()[1].path, older);
}

// The first start writes an empty list, and the presence of that value is what marks the seeding
// as done. A folder scan stored afterwards therefore does not add itself on a refresh.
TEST_F(ModelTest, SeedingHappensOnceEvenWhenNothingWasFound) {
    AppModel& m = makeModel();
    EXPECT_EQ(platform.settings->stringListValue(SettingsKey::savedFolders), QStringList{});
    const std::string later = dir / "later";
    fixtures::makeDirs(later);
    storeOneFileScan(later, false, 1000.0);
    m.refreshVolumes();
    EXPECT_TRUE(m.savedFolders().empty());
    // The single write is the one from the start; the refresh writes nothing.
    EXPECT_EQ(platform.settings->writeCount(SettingsKey::savedFolders), 1);
}

// A plain string, a number and a list with a number in it are not lists of strings. Each reads as
// no folders, yet each is a stored value, so the scan stored above does not trigger the seeding
// and the value stays as it was.
TEST_F(ModelTest, AStoredValueOfAnotherKindReadsAsEmptyAndIsNeverSeededOver) {
    const std::string scanned = dir / "scanned";
    fixtures::makeDirs(scanned);
    storeOneFileScan(scanned, false, 1000.0);
    for (const QVariant& stored : {QVariant(QStringLiteral("/a/b")), QVariant(qint64(3)),
                                   QVariant(QVariantList{QStringLiteral("/a"), qint64(1)})}) {
        platform.settings->setValue(SettingsKey::savedFolders, stored);
        AppModel& m = makeModel();
        EXPECT_TRUE(m.savedFolders().empty()) << stored.toString().toStdString();
        // The expected side is normalized first, so the check compares what the settings hold with
        // the form they would give this value.
        EXPECT_TRUE(settings::sameValue(platform.settings->value(SettingsKey::savedFolders),
                                        *settings::normalized(stored)));
        model.reset();
    }
}

TEST_F(ModelTest, AMissingSavedFolderStaysListedAsNotFound) {
    // Not even the parent exists. The name still comes from the last part of the path, which needs
    // no look at the disk.
    const std::string gone = dir / "gone/deeper";
    const std::string file = dir / "plain-file";
    fixtures::writeFile(file, 10);
    platform.settings->setValue(SettingsKey::savedFolders,
                                QStringList{QString::fromStdString(gone), QString::fromStdString(file)});
    AppModel& m = makeModel();
    ASSERT_EQ(m.savedFolders().size(), 2u);
    EXPECT_FALSE(m.savedFolders()[0].exists);
    EXPECT_EQ(m.savedFolders()[0].name, "deeper");
    EXPECT_FALSE(m.savedFolders()[1].exists); // a file is not a folder
    // Opening a folder that no longer exists does nothing.
    m.open(m.savedFolders()[0]);
    EXPECT_EQ(m.phase(), Phase::home);
    EXPECT_FALSE(m.scanner());
    EXPECT_FALSE(m.isLoadingCache());
}

TEST_F(ModelTest, AddingKeepsOnlyExistingFoldersOnce) {
    AppModel& m = makeModel();
    const std::string a = dir / "a", b = dir / "b", file = dir / "file";
    fixtures::makeDirs(a);
    fixtures::makeDirs(b);
    fixtures::writeFile(file, 1);
    // Counted after the model is made, since the seeding at the start already writes this key.
    const int writesBefore = platform.settings->writeCount(SettingsKey::savedFolders);

    m.addSavedFolders({folderUrl(file)}); // a dropped file changes nothing
    m.addSavedFolders({folderUrl(dir / "missing")});
    m.addSavedFolders({QUrl(QStringLiteral("https://example.com/a"))});
    // Only absolute paths on this computer: a relative file URL would be resolved against the
    // working folder, and another host's path is not this computer's folder of that name.
    {
        // The working folder is moved to where "a" exists, so "file:a" would name a real folder if
        // it were resolved. It is put back right away, as it applies to the whole process.
        const std::string before = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        m.addSavedFolders({QUrl(QStringLiteral("file:a"))});
        std::filesystem::current_path(before);
    }
    // The path itself exists here, so only the host name can be the reason to refuse it.
    m.addSavedFolders({QUrl(QStringLiteral("file://otherhost") + QString::fromStdString(a))});
    // Refused URLs must not even rewrite the list with the same contents.
    EXPECT_EQ(platform.settings->writeCount(SettingsKey::savedFolders), writesBefore);
    EXPECT_TRUE(m.savedFolders().empty());
    // The host "localhost" means this computer, so this URL is accepted where "otherhost" was not.
    m.addSavedFolders({QUrl(QStringLiteral("file://localhost") + QString::fromStdString(a))});
    ASSERT_EQ(m.savedFolders().size(), 1u);
    m.removeSavedFolder(m.savedFolders()[0]);

    // One call with good and bad entries: the file is skipped without losing the folders around
    // it, and "b/" is stored as "b". Adding "a" again afterwards makes no second entry.
    m.addSavedFolders({folderUrl(a), folderUrl(file), folderUrl(b + "/")});
    m.addSavedFolders({folderUrl(a)});
    ASSERT_EQ(m.savedFolders().size(), 2u);
    EXPECT_EQ(m.savedFolders()[0].path, a);
    EXPECT_EQ(m.savedFolders()[1].path, b);
}

// The byte 0xff never occurs in UTF-8, so this path cannot be kept as a text setting and read back
// unchanged. The folder does exist, so it is not refused for being missing.
TEST_F(ModelTest, AFolderWhosePathIsNotTextCannotBeSaved) {
    AppModel& m = makeModel();
    const std::string odd = dir / "bad\xff";
    fixtures::makeDirs(odd);
    m.addSavedFolders({localFileUrl(odd, true)});
    EXPECT_TRUE(m.savedFolders().empty());
}

TEST_F(ModelTest, RemovingAFolderDeletesItsStoredScans) {
    const std::string a = dir / "a", b = dir / "b";
    fixtures::makeDirs(a);
    fixtures::makeDirs(b);
    storeOneFileScan(a, false, 1000.0);
    ScanCache::rotateToPrevious(a);
    storeOneFileScan(a, false, 2000.0);
    storeOneFileScan(b, false, 3000.0);
    AppModel& m = makeModel();
    // Both entries come from the seeding, newest scan first: b with 3000, then a with 2000, which
    // is why a is at index 1.
    ASSERT_EQ(m.savedFolders().size(), 2u);
    // A copy, so the value passed in stays valid while the removal changes the list it came from.
    const SavedFolder removed = m.savedFolders()[1];
    ASSERT_EQ(removed.path, a);
    m.removeSavedFolder(removed);
    ASSERT_EQ(m.savedFolders().size(), 1u);
    EXPECT_EQ(m.savedFolders()[0].path, b);
    EXPECT_FALSE(ScanCache::info(a));
    EXPECT_FALSE(ScanCache::previousInfo(a));
    // Only the removed folder loses its scans; b keeps its own.
    EXPECT_TRUE(ScanCache::info(b));
}

TEST_F(ModelTest, ChoosingFoldersAddsThemAndOpensASinglePick) {
    AppModel& m = makeModel();
    const std::string a = dir / "a", b = dir / "b";
    fixtures::makeDirs(a);
    fixtures::makeDirs(b);

    // No answer has been queued for the picker yet, which it treats as a cancelled dialog.
    m.chooseFolders(); // cancelled
    EXPECT_TRUE(m.savedFolders().empty());

    platform.folderPicker->answers.push_back({folderUrl(a), folderUrl(b)});
    m.chooseFolders();
    EXPECT_EQ(m.savedFolders().size(), 2u);
    EXPECT_EQ(m.phase(), Phase::home); // two picks open nothing
    EXPECT_FALSE(m.scanner());

    // The trailing "/" must still match the saved "b": the list stays at two entries, and the
    // single pick is opened even though it adds nothing.
    platform.folderPicker->answers.push_back({folderUrl(b + "/")}); // already saved
    m.chooseFolders();
    EXPECT_EQ(m.savedFolders().size(), 2u);
    EXPECT_EQ(m.phase(), Phase::scanning); // never scanned: a walk starts
    ASSERT_TRUE(m.scanTarget());
    EXPECT_EQ(m.scanTarget()->path, b);
    EXPECT_EQ(m.scanTarget()->name, "b");
    EXPECT_FALSE(m.scanTarget()->isVolume);
    // The size to expect is worked out from a volume's total and free space, which a plain folder
    // does not have.
    EXPECT_FALSE(m.scanTarget()->expectedBytes);
    EXPECT_EQ(platform.folderPicker->calls, 3);
    // Stops the walk started by the single pick so that it does not run on past the test.
    m.cancelScan();
}

TEST_F(ModelTest, ChosenFoldersArriveWhenThePickerAnswers) {
    AppModel& m = makeModel();
    const std::string a = dir / "a", b = dir / "b";
    fixtures::makeDirs(a);
    fixtures::makeDirs(b);
    // The picker now holds its answer until answerPending is called, so what the model does
    // between asking and being answered can be checked.
    platform.folderPicker->deferAnswers = true;

    m.chooseFolders();
    ASSERT_TRUE(platform.folderPicker->isOpen());
    EXPECT_TRUE(m.savedFolders().empty()) << "nothing before the answer";
    ASSERT_TRUE(platform.folderPicker->answerPending()); // cancelled
    EXPECT_TRUE(m.savedFolders().empty());

    platform.folderPicker->answers.push_back({folderUrl(a), folderUrl(b)});
    m.chooseFolders();
    ASSERT_TRUE(platform.folderPicker->answerPending());
    ASSERT_EQ(m.savedFolders().size(), 2u);
    EXPECT_EQ(m.savedFolders()[0].path, a);
    EXPECT_EQ(m.savedFolders()[1].path, b);

    // An answer after the model has gone does nothing.
    m.chooseFolders();
    // The answer is queued while the dialog is open, and the model is destroyed before it is
    // delivered. The callback still runs, and it must notice that the model is gone instead of
    // using it.
    platform.folderPicker->answers.push_back({folderUrl(a)});
    model.reset();
    EXPECT_TRUE(platform.folderPicker->answerPending());
}

// Access is judged by whether the probe folder can be listed. A missing folder proves nothing and
// counts as access; only one that exists and cannot be listed turns the answer to false.
TEST_F(ModelTest, FullDiskAccessProbe) {
    AppModel& m = makeModel();
    EXPECT_TRUE(m.hasFullDiskAccess()); // no probe folder: assumed
    const std::string probe = platform.folders.home + "/Library/Safari";
    fixtures::makeDirs(probe);
    fixtures::writeFile(probe + "/History.db", 10);
    m.checkFullDiskAccess();
    EXPECT_TRUE(m.hasFullDiskAccess());
    // A plain file takes the folder's place, so listing fails for any user. Taking away
    // permissions would not stop a test run as root.
    fixtures::removeTree(probe);
    fixtures::writeFile(probe, 10); // exists but cannot be listed
    // Counting starts while the answer is still true. The first check changes it and signals, the
    // second finds the same answer and stays silent, hence one signal for two checks.
    SignalCounter counter(&m);
    m.checkFullDiskAccess();
    m.checkFullDiskAccess();
    EXPECT_FALSE(m.hasFullDiskAccess());
    EXPECT_EQ(counter.count("hasFullDiskAccessChanged"), 1);
    m.openFullDiskAccessSettings(); // no such page on this desktop
    EXPECT_TRUE(platform.workspace->openedUrls.empty());
}

} // namespace
} // namespace tarvenik::testing
