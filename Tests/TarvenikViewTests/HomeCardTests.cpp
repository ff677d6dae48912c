// The disk and folder cards: what they show, and what their buttons and clicks do.
#include "AppModelTests.h"
#include "Support/PrivateMounts.h"
#include "Support/ScanSupport.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/CapacityBar.h"
#include "Tarvenik/Views/Home/CapacityRing.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Home/OpenOnClick.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"

#include <QMenu>
#include <QTest>

#include <fstream>
#include <sstream>

namespace tarvenik::testing {
namespace {

// Checks the home screen's cards from plain values up to clicks on real widgets. The content tests
// build a volume or saved folder by hand and compare the texts, symbols and fractions derived from
// it, with no model involved. The HomeCards tests put cards on a model with stored scans, click
// them, and follow the model from its home phase into scanning or loading and on to the results.
// One further test compares a disk's figures with those of df and of a scan on a real ext4 image,
// and skips itself where such an image cannot be made or mounted.
ScanSnapshotInfo header(std::optional<std::int64_t> scannedBytes, double date = 1.7e9) {
    ScanSnapshotInfo info("/x", "x", date, std::nullopt, true, 0);
    info.scannedBytes = scannedBytes;
    return info;
}

// Makes free equal to available, which means a disk without reserved blocks, so used space is
// simply total minus available. Tests about the reserve change one of the two afterwards.
VolumeInfo volumeInfo(bool root, bool internal, std::int64_t total, std::int64_t available) {
    VolumeInfo v;
    v.path = "/mnt/v";
    v.name = "Data";
    v.total = total;
    v.available = available;
    v.free = available;
    v.isRoot = root;
    v.isInternal = internal;
    return v;
}

TEST(DiskCardContent, KindSymbolAndCapacityOfEachDisk) {
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        bool root, internal;
        const char* symbol;
        const char* kind;
    };
    // Being the root disk decides first: both root rows read Startup Disk whatever the internal
    // flag says. For other disks that flag chooses between the internal and the external wording.
    for (const Case& c : {Case{true, true, "internaldrive.fill", "Startup Disk"},
                          Case{true, false, "internaldrive.fill", "Startup Disk"},
                          Case{false, true, "internaldrive", "Internal Volume"},
                          Case{false, false, "externaldrive.fill", "External Volume"}}) {
        const DiskCard::Content content = DiskCard::content(volumeInfo(c.root, c.internal, 1000, 250), now);
        EXPECT_EQ(content.symbol, c.symbol);
        EXPECT_EQ(content.kind, QString::fromUtf8(c.kind));
    }
    // Used is 2 − 1 = 1 GB and the fraction 1 / (1 + 1) = 0.5. Sizes are decimal, with 1 GB as
    // 1,000,000,000 bytes.
    const DiskCard::Content half =
        DiskCard::content(volumeInfo(false, true, 2'000'000'000, 1'000'000'000), now);
    EXPECT_EQ(half.name, QStringLiteral("Data"));
    EXPECT_TRUE(half.showsRing);
    EXPECT_DOUBLE_EQ(half.fraction, 0.5);
    EXPECT_EQ(half.usedText, QStringLiteral("1 GB used"));
    EXPECT_EQ(half.availableText, QStringLiteral("1 GB available"));
    EXPECT_FALSE(half.isScanned);

    // More available than the total: nothing used, the reported available space still shown.
    const DiskCard::Content over = DiskCard::content(volumeInfo(false, false, 1000, 5000), now);
    // Total minus free is 1000 − 5000 = −4000, which must be held at zero so that neither the text
    // nor the ring shows a negative amount.
    EXPECT_EQ(over.fraction, 0);
    EXPECT_EQ(over.usedText, QStringLiteral("Zero KB used"));
    EXPECT_EQ(over.availableText, QStringLiteral("5 KB available"));
    // No capacity: no ring.
    EXPECT_FALSE(DiskCard::content(volumeInfo(false, false, 0, 0), now).showsRing);
}

TEST(DiskCardContent, ReservedBlocksAreNeitherUsedNorAvailable) {
    // statvfs of a root file system with reserved blocks: df reads 24.7 GB used, 24 %.
    VolumeInfo v = volumeInfo(true, true, 270'600'000'000, 78'100'000'000);
    // Used is total minus free, 270.6 − 245.9 = 24.7 GB. Free minus available, 167.8 GB, is the
    // reserve and appears in neither text.
    v.free = 245'900'000'000;
    const DiskCard::Content c = DiskCard::content(v, QDateTime::currentDateTime());
    EXPECT_EQ(DiskCard::used(v), 24'700'000'000);
    EXPECT_EQ(c.usedText, QStringLiteral("24.7 GB used"));
    EXPECT_EQ(c.availableText, QStringLiteral("78.1 GB available"));
    // The whole is used plus available, 102.8 GB, and not the total of 270.6 GB: 24.7 / 102.8 is
    // about 0.240, shown as 24%.
    EXPECT_NEAR(c.fraction, 24.7 / (24.7 + 78.1), 1e-9);
    EXPECT_EQ(CapacityRing::percentText(c.fraction), QStringLiteral("24%"));
    // The menu bar panel has a function of its own for this, and both places must give the same
    // figure for one disk.
    EXPECT_NEAR(MenuBarPanel::usedFraction(v), c.fraction, 1e-12);
    // A full disk with only reserved blocks left reads 100 %, not more.
    v.available = 0;
    v.free = 13'000'000'000;
    // Used is 270.6 − 13 = 257.6 GB with nothing available, so 257.6 / 257.6 = 1. Measured against
    // the total it would stop at about 95 % and the disk would not look full.
    EXPECT_DOUBLE_EQ(DiskCard::fillFraction(v), 1.0);
    EXPECT_TRUE(MenuBarPanel::isNearlyFull(v));
}

TEST(DiskCardContent, ChangeBetweenTheLastTwoScans) {
    struct Case {
        std::optional<ScanSnapshotInfo> last, previous;
        const char* shown; // empty: no badge
    };
    // A badge needs both sizes and a difference of at least 1,000,000 bytes. The first three rows
    // lack a scan or a size, the fourth differs by 999,999 and shows nothing, and the fifth
    // differs by exactly 1,000,000 and shows +1 MB. The last shrinks by 2 MB and is written with
    // the minus sign U+2212, not a hyphen.
    const Case cases[] = {
        {header(5'000'000), std::nullopt, ""},           {header(std::nullopt), header(1'000'000), ""},
        {header(5'000'000), header(std::nullopt), ""},   {header(5'999'999), header(5'000'000), ""},
        {header(6'000'000), header(5'000'000), "+1 MB"}, {header(3'000'000), header(5'000'000), "\u22122 MB"},
    };
    for (const Case& c : cases) {
        VolumeInfo v = volumeInfo(false, true, 100, 50);
        v.lastScan = c.last;
        v.previousScan = c.previous;
        const DiskCard::Content content = DiskCard::content(v, QDateTime::currentDateTime());
        EXPECT_EQ(content.change.text(), QString::fromUtf8(c.shown));
        // A scan without a recorded size still counts as a scan; it is the badge alone that goes
        // without.
        EXPECT_TRUE(content.isScanned);
        EXPECT_TRUE(content.lastScanText.startsWith(QStringLiteral("Last scan: ")));
    }
    VolumeInfo grown = volumeInfo(false, true, 100, 50);
    grown.lastScan = header(6'000'000);
    grown.previousScan = header(5'000'000);
    // Growth is marked by colour as well as by its plus sign, which the text cases above do not
    // cover.
    EXPECT_EQ(DiskCard::content(grown, QDateTime::currentDateTime()).change.color(),
              DeltaLabel::systemOrange());
}

TEST(FolderCardContent, StatesOfASavedFolder) {
    const QDateTime now = QDateTime::currentDateTime();
    const std::string home = "/home/me";
    // The folder is marked as not there but still has a last scan, to show which of the two wins:
    // the card reports not found and neither opens on a click nor offers a scan target.
    SavedFolder missing{"/media/usb/Old", "Old", false, header(10'000'000), std::nullopt};
    FolderCard::Content c = FolderCard::content(missing, home, now);
    EXPECT_EQ(c.symbol, "questionmark.folder");
    EXPECT_FALSE(c.accentIcon);
    EXPECT_EQ(c.status, FolderCard::Status::notFound);
    EXPECT_EQ(c.statusHelp,
              QStringLiteral("Folder not found. It may have been moved, or its disk isn’t connected."));
    EXPECT_FALSE(c.actionsEnabled);
    EXPECT_FALSE(c.opensOnClick);
    EXPECT_TRUE(c.hasResults); // the two icon buttons, disabled
    EXPECT_FALSE(FolderCard::scanTarget(missing));

    SavedFolder fresh{"/home/me/Projects/a very long folder name", "a very long folder name", true,
                      std::nullopt, std::nullopt};
    c = FolderCard::content(fresh, home, now);
    EXPECT_EQ(c.symbol, "folder.fill");
    EXPECT_TRUE(c.accentIcon);
    EXPECT_EQ(c.status, FolderCard::Status::notScanned);
    // The home folder given to content is shortened to a tilde in the visible path, while the tool
    // tip keeps the path whole.
    EXPECT_EQ(c.shortPath, QStringLiteral("~/Projects/a very long folder name"));
    EXPECT_EQ(c.toolTip, QStringLiteral("/home/me/Projects/a very long folder name"));
    EXPECT_FALSE(c.hasResults);
    EXPECT_FALSE(c.opensOnClick);

    struct Case {
        std::optional<std::int64_t> last, previous;
        const char* change;
        const char* size; // empty: none
    };
    // In order: 13 − 10 = 3 MB of growth is shown; 0.5 MB is under the 1 MB limit, so the size
    // stands alone; without a previous scan there is nothing to compare; without a last size there
    // is neither size nor change, yet the folder still counts as scanned.
    for (const Case& s :
         {Case{13'000'000, 10'000'000, "+3 MB", "13 MB"}, Case{10'500'000, 10'000'000, "", "10.5 MB"},
          Case{10'000'000, std::nullopt, "", "10 MB"}, Case{std::nullopt, 10'000'000, "", ""}}) {
        SavedFolder scanned{"/srv/data", "data", true, header(s.last), header(s.previous)};
        c = FolderCard::content(scanned, home, now);
        EXPECT_EQ(c.status, FolderCard::Status::scanned);
        EXPECT_EQ(c.change.text(), QString::fromUtf8(s.change));
        // An absent size is turned into an empty string so that it can be compared with the
        // table's empty column.
        EXPECT_EQ(c.size.value_or(QString()), QString::fromUtf8(s.size));
        EXPECT_FALSE(c.relativeDate.isEmpty());
        EXPECT_TRUE(c.statusHelp.startsWith(QStringLiteral("Last scan: ")));
        EXPECT_TRUE(c.opensOnClick);
        const std::optional<ScanTarget> target = FolderCard::scanTarget(scanned);
        ASSERT_TRUE(target);
        // The target carries the last scan's size as the expected one, which is null in the last
        // row. Its final member is false for a folder and true for the disk targets further down.
        EXPECT_EQ(*target, (ScanTarget{"/srv/data", "data", s.last, false}));
    }
}

// Cards on a model whose disks and folders have stored scans.
class HomeCards : public ModelTest {
protected:
    // Free and available differ on purpose. Used space is 10 − 4.5 = 5.5 MB; a calculation from
    // available would give 6 MB, so an expected size of 5,500,000 shows which of the two was
    // taken.
    VolumeValues disk(const std::string& path, bool root) {
        VolumeValues v;
        v.path = path;
        v.name = root ? "System" : "Stick";
        v.totalCapacity = 10'000'000;
        v.availableCapacity = 4'000'000;
        v.freeCapacity = 4'500'000;
        v.isRootFileSystem = root;
        v.isInternal = root;
        return v;
    }
    // A point near the corner lies on a card's background, clear of its buttons, and is still
    // inside a button when the button itself is passed.
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4)); }
};

TEST_F(HomeCards, DiskButtonsScanOrOpenTheVolumeAndNothingWhileAStoredResultLoads) {
    const std::string scanned = makeTree("scanned"), fresh = makeTree("fresh");
    // Just one of the two disks gets a stored scan, so the two cards start in the two states that
    // the test compares.
    storeOneFileScan(scanned, true, 1.7e9, 20'000);
    // In place before the model is made, so the model lists both disks without a refresh.
    platform.volumes->volumes = std::vector<VolumeValues>{disk(scanned, true), disk(fresh, false)};
    AppModel& m = makeModel();
    ASSERT_EQ(m.volumes().size(), 2u);
    DiskCard scannedCard(m, m.volumes()[0]);
    DiskCard freshCard(m, m.volumes()[1]);
    // The cards are not shown on screen, which makes isVisible false for their children.
    // isVisibleTo asks whether the button would appear if the card did.
    EXPECT_FALSE(scannedCard.scanButton()->isVisibleTo(&scannedCard));
    EXPECT_TRUE(scannedCard.viewButton()->isVisibleTo(&scannedCard));
    EXPECT_TRUE(scannedCard.opener()->isEnabled());
    EXPECT_EQ(scannedCard.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(freshCard.scanButton()->isVisibleTo(&freshCard));
    EXPECT_FALSE(freshCard.opener()->isEnabled());
    EXPECT_EQ(freshCard.cursor().shape(), Qt::ArrowCursor);

    // A click on the unscanned card's background does nothing; a click on the scanned one opens
    // its stored result.
    click(&freshCard);
    EXPECT_EQ(m.phase(), AppModel::Phase::home);
    click(&scannedCard);
    // Checked straight after the click, while the load is still under way. The checks up to
    // waitFor depend on that state.
    ASSERT_TRUE(m.isLoadingCache());

    // While it loads every button is disabled and clicks do nothing.
    EXPECT_FALSE(freshCard.scanButton()->isEnabled());
    click(freshCard.scanButton());
    click(scannedCard.rescanButton());
    EXPECT_EQ(m.phase(), AppModel::Phase::home);
    // No scanner exists, so the clicks did not start a scan unnoticed behind the unchanged phase.
    EXPECT_FALSE(m.scanner());
    ASSERT_TRUE(waitFor([&] { return m.phase() == AppModel::Phase::results; }));
    EXPECT_EQ(m.scanTarget()->path, scanned);
    EXPECT_EQ(m.scanTarget()->expectedBytes, 5'500'000); // total − free
    m.waitForBackgroundWork();
    EXPECT_TRUE(freshCard.scanButton()->isEnabled());

    // Scan and Rescan walk the volume, expecting the space in use (total − free).
    for (DiskCard* card : {&freshCard, &scannedCard}) {
        // A card without a result offers Scan and one with a result offers Rescan, so each card is
        // clicked on the button it really shows.
        click(card == &freshCard ? card->scanButton() : card->rescanButton());
        ASSERT_EQ(m.phase(), AppModel::Phase::scanning);
        EXPECT_EQ(*m.scanTarget(), (ScanTarget{card->volume().path, card->volume().name, 5'500'000, true}));
        // Ends this scan so that the second card's click starts from an idle model.
        m.cancelScan();
    }
}

TEST_F(HomeCards, TheDiskCardAndAScanOfTheDiskAgreeOnADiskWithReservedBlocks) {
    const std::string place = makeTree("disk", 12);
    AppModel& m = makeModel();
    // A first scan finds the tree's real size on this machine, and the disk's figures are then
    // built around it.
    scanAndWait(folderTarget(place));
    ASSERT_TRUE(m.root());
    const std::int64_t inUse = m.root()->size();
    m.goHome();
    // The disk's statvfs figures: 5 % of it reserved for the system.
    const std::int64_t total = 200'000'000, reserved = total / 20;
    VolumeValues values = disk(place, true);
    values.name = "Disk";
    values.totalCapacity = total;
    // Chosen so that total minus free is exactly what the scan found. Available is lower by the
    // reserve, so a card working from available would show 10,000,000 bytes too many as used.
    values.freeCapacity = total - inUse;
    values.availableCapacity = total - inUse - reserved;
    platform.volumes->volumes = std::vector<VolumeValues>{values};
    // The model existed before these figures were set, so it has to read the volumes again.
    m.refreshVolumes();
    ASSERT_EQ(m.volumes().size(), 1u);

    DiskCard card(m, m.volumes()[0]);
    card.resize(320, card.sizeHint().height());
    click(card.scanButton());
    ASSERT_TRUE(waitFor([&] { return m.phase() == AppModel::Phase::results; }));
    m.waitForBackgroundWork();
    const DiskCard::Content shown = DiskCard::content(card.volume(), QDateTime::currentDateTime());
    // Built with the card's own translation and formatter, so the comparison holds for whatever
    // size the scan found.
    EXPECT_EQ(shown.usedText, DiskCard::tr("%1 used").arg(ByteCount::format(m.root()->size())));
    EXPECT_EQ(m.scanTarget()->expectedBytes, m.root()->size());
    // Used plus available is inUse + (total − inUse − reserved), which comes to total − reserved =
    // 190,000,000 and gives the divisor.
    EXPECT_NEAR(shown.fraction, double(inUse) / double(total - reserved), 1e-12);
    auto* ring = card.findChild<CapacityRing*>();
    ASSERT_TRUE(ring);
    // The ring and the bar hold a fraction each, so both are compared with the content.
    EXPECT_DOUBLE_EQ(ring->fraction(), shown.fraction);
    EXPECT_DOUBLE_EQ(card.findChild<CapacityBar*>()->fraction(), shown.fraction);
}

// A real ext4 file system with 5 % of its blocks reserved, on a loop device in a private mount
// namespace: the card's used and available space are df's, and its used space is what a scan
// of the disk finds (a fresh file system's metadata aside), not the reserve on top.
TEST(DiskCardOnExt4, UsedAndAvailableAreDfsAndAScanFindsTheUsedSpace) {
    fixtures::TempDir dir;
    const std::string image = dir / "ext4.img", place = dir / "disk";
    fixtures::makeDirs(place);
    {
        std::ofstream file(image, std::ios::binary);
        // Moving to the last byte and writing one zero gives the image its full 268,435,456 bytes
        // without writing the rest.
        file.seekp((256 << 20) - 1);
        file.put('\0');
    }
    // The -m 5 option sets the reserve under test. Leaving out the journal and asking for just 512
    // inodes keeps the file system's own metadata small, which the closing 1 MB limit needs. The
    // -F option is there because the target is a plain file and not a device.
    if (!fixtures::runCommand("mkfs.ext4 -q -F -m 5 -O ^has_journal -N 512 '" + image + "'"))
        GTEST_SKIP() << "mkfs.ext4 cannot make a file system here";
    // The figures leave the private namespace as one line of text, and no value at all means that
    // the namespace could not be made.
    const std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        // GTEST_SKIP returns without a value and cannot be used in a lambda that returns a string,
        // so a fixed text tells the test body to skip.
        if (!fixtures::runCommand("mount -o loop '" + image + "' '" + place + "'"))
            return "no loop mount";
        fixtures::makeDirs(place + "/docs/old");
        fixtures::writeFile(place + "/docs/report.pdf", 3'000'000);
        fixtures::writeFile(place + "/docs/old/movie.mov", 9'500'000);
        fixtures::writeFile(place + "/notes.txt", 1'200);
        // Writes the new files out so that their blocks are allocated before the capacity, df and
        // the scan are read one after another.
        fixtures::runCommand("sync -f '" + place + "'");
        std::ostringstream line;
        const std::optional<VolumeCapacity> capacity = SystemVolumeSource().capacity(place);
        std::string df;
        // The -B1 option makes df report bytes instead of blocks, and tail drops its heading line.
        fixtures::runCommand("df -B1 --output=used,avail '" + place + "' | tail -n 1", &df);
        const fixtures::ScanRun scan = fixtures::scanWith(DiskScanner::Walk::parallel, place, std::nullopt,
                                                          DiskScanner::defaultExclusions(place));
        // Without a capacity the line stays empty, and reading the figures back then fails the
        // assertion on the stream.
        if (capacity)
            line << capacity->total << ' ' << capacity->free << ' ' << capacity->available << ' ' << df << ' '
                 << scan.tree->root()->size();
        fixtures::runCommand("umount '" + place + "'");
        return line.str();
    });
    if (!out)
        GTEST_SKIP() << "no private mount namespace here";
    if (*out == "no loop mount")
        GTEST_SKIP() << "no loop device can be mounted here";
    std::istringstream figures(*out);
    VolumeInfo v;
    std::int64_t dfUsed = -1, dfAvailable = -1, scanned = -1;
    // The order must match the line written inside the namespace: total, free, available, the two
    // df columns, then the scanned size. A missing or unreadable number puts the stream into its
    // failed state.
    figures >> v.total >> v.free >> v.available >> dfUsed >> dfAvailable >> scanned;
    ASSERT_TRUE(figures) << *out;
    v.isRoot = false;
    const std::int64_t reserved = v.free - v.available;
    // 5 % of 268,435,456 is about 13.4 million bytes, so this floor proves that a reserve is
    // there. Without one, the checks below would also pass for a card that counted it as used.
    ASSERT_GT(reserved, 10'000'000) << "5 % of 256 MiB";

    EXPECT_EQ(DiskCard::used(v), dfUsed);
    EXPECT_EQ(v.available, dfAvailable);
    const DiskCard::Content c = DiskCard::content(v, QDateTime::currentDateTime());
    EXPECT_EQ(c.usedText, DiskCard::tr("%1 used").arg(ByteCount::format(dfUsed)));
    EXPECT_NEAR(c.fraction, double(dfUsed) / double(dfUsed + dfAvailable), 1e-12);
    // The scan finds the files and folders; the card adds the file system's own metadata at
    // most, never the reserve.
    EXPECT_GE(DiskCard::used(v), scanned);
    // The limit lies far below the reserve of about 13.4 million bytes, so adding the reserve to
    // the used space would break it, while the metadata of a small file system fits.
    EXPECT_LT(DiskCard::used(v) - scanned, 1'000'000)
        << "used " << DiskCard::used(v) << ", scanned " << scanned;
}

TEST_F(HomeCards, FolderCardButtonsMenuAndClicks) {
    const std::string scanned = makeTree("kept"), fresh = makeTree("new"), gone = dir / "gone";
    storeOneFileScan(scanned, false, 1.7e9, 30'000);
    AppModel& m = makeModel();
    m.addSavedFolders({QUrl::fromLocalFile(QString::fromStdString(scanned)),
                       QUrl::fromLocalFile(QString::fromStdString(fresh))});
    ASSERT_EQ(m.savedFolders().size(), 2u);
    FolderCard scannedCard(m, m.savedFolders()[0]);
    FolderCard freshCard(m, m.savedFolders()[1]);
    // Built by hand and not taken from the model's list, with a path that was never created.
    FolderCard missingCard(m, SavedFolder{gone, "gone", false, std::nullopt, std::nullopt});
    EXPECT_EQ(scannedCard.height(), 54);
    // The shadow rises while the pointer is over the card.
    EXPECT_DOUBLE_EQ(scannedCard.shadowOpacity(), 0.03);
    // Enter and leave events are sent directly, so the result does not depend on where a real
    // pointer is.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(&scannedCard, &enter);
    EXPECT_TRUE(scannedCard.isHovering());
    EXPECT_DOUBLE_EQ(scannedCard.shadowOpacity(), 0.1);
    EXPECT_DOUBLE_EQ(scannedCard.shadowRadius(), 8);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&scannedCard, &leave);
    EXPECT_DOUBLE_EQ(scannedCard.shadowOpacity(), 0.03);
    EXPECT_EQ(scannedCard.toolTip(), plainToolTip(QString::fromStdString(scanned)));

    // The missing folder: buttons disabled, no click-to-open, Show disabled, Remove still there.
    EXPECT_FALSE(missingCard.scanButton()->isEnabledTo(&missingCard));
    EXPECT_FALSE(missingCard.opener()->isEnabled());
    // The menu is built without being opened, so its actions can be read and triggered with no
    // popup on screen. The test deletes each menu that it makes.
    QMenu* menu = missingCard.makeMenu(&missingCard);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Show in File Manager"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Remove from List"));
    // The button for the menu stays enabled on a missing folder, since Remove from List is reached
    // through it.
    EXPECT_TRUE(missingCard.moreButton()->isEnabled());
    delete menu;

    // Show in File Manager reveals the folder.
    menu = freshCard.makeMenu(&freshCard);
    menu->actions()[0]->trigger();
    // The workspace of the test platform records the request, so no file manager has to open.
    EXPECT_EQ(platform.workspace->revealed, std::vector<std::string>{fresh});
    delete menu;

    // The unscanned folder: Scan walks it with no expected size.
    EXPECT_TRUE(freshCard.scanButton()->isVisibleTo(&freshCard));
    // There is no stored result to open, so a click on the background must leave the home screen
    // in place.
    click(&freshCard);
    EXPECT_EQ(m.phase(), AppModel::Phase::home);
    click(freshCard.scanButton());
    ASSERT_EQ(m.phase(), AppModel::Phase::scanning);
    EXPECT_EQ(*m.scanTarget(), (ScanTarget{fresh, "new", std::nullopt, false}));
    // Returns the model to idle, so that the next card's button can start a scan of its own.
    m.cancelScan();

    // The scanned folder: Scan Again expects the last scan's size; a click opens the result.
    EXPECT_FALSE(scannedCard.scanButton()->isVisibleTo(&scannedCard));
    click(scannedCard.rescanButton());
    ASSERT_EQ(m.phase(), AppModel::Phase::scanning);
    ASSERT_TRUE(m.scanTarget()->expectedBytes);
    EXPECT_EQ(*m.scanTarget()->expectedBytes, m.savedFolders()[0].lastScan->scannedBytes);
    m.cancelScan();
    click(&scannedCard);
    ASSERT_TRUE(m.isLoadingCache());
    click(freshCard.scanButton()); // disabled while loading
    EXPECT_NE(m.phase(), AppModel::Phase::scanning);
    ASSERT_TRUE(waitFor([&] { return m.phase() == AppModel::Phase::results; }));
    EXPECT_EQ(m.scanTarget()->path, scanned);
    m.waitForBackgroundWork();

    // Remove from List drops the folder and its stored scans.
    menu = scannedCard.makeMenu(&scannedCard);
    // The separator takes index 1, which puts Remove from List at index 2.
    menu->actions()[2]->trigger();
    delete menu;
    ASSERT_EQ(m.savedFolders().size(), 1u);
    // Asks the cache itself, because a shorter list alone would not show that the stored scan was
    // deleted too.
    EXPECT_FALSE(ScanCache::info(scanned));
}

TEST_F(HomeCards, AddFolderCardChoosesFoldersAndShowsDrags) {
    AppModel& m = makeModel();
    AddFolderCard card(m);
    const QPalette& palette = card.palette();
    EXPECT_EQ(card.borderColour(), Theme::withOpacity(Theme::secondaryLabel(palette), 0.5));
    EXPECT_EQ(card.fillColour().alpha(), 0);
    // A drag over the card changes both border and fill, whereas hovering changes just the border;
    // the checks on either side keep the two states apart.
    card.setDropTargeted(true);
    EXPECT_EQ(card.borderColour(), Theme::accent(palette));
    EXPECT_EQ(card.fillColour(), Theme::withOpacity(Theme::accent(palette), 0.08));
    card.setDropTargeted(false);
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(&card, &enter);
    EXPECT_EQ(card.borderColour(), Theme::accent(palette)); // hovering: the border only
    EXPECT_EQ(card.fillColour().alpha(), 0);

    const std::string folder = makeTree("picked");
    // The answer is queued before the click, so the picker has one to give when the card asks.
    platform.folderPicker->answers.push_back({QUrl::fromLocalFile(QString::fromStdString(folder))});
    card.resize(300, 54);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 27));
    // The chosen folder is waited for and not expected at once; the count of 1 also shows that a
    // single click asked the picker once.
    ASSERT_TRUE(waitFor([&] { return platform.folderPicker->calls == 1 && !m.savedFolders().empty(); }));
    EXPECT_EQ(m.savedFolders()[0].path, folder);
    m.cancelScan(); // one pick opens (scans) the folder
}

} // namespace
} // namespace tarvenik::testing
