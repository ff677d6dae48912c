// The home screen as a whole: refreshes on appearing, first run, banners, the history footer
// and its popup, folder drops.
#include "AppModelTests.h"

#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/CardGrid.h"
#include "Tarvenik/Views/Home/CleanupHistoryFooter.h"
#include "Tarvenik/Views/Home/CleanupHistoryList.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Home/FullDiskAccessBanner.h"
#include "Tarvenik/Views/Home/GettingStartedCard.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"

#include "TarvenikCore/CleanupHistory.h"

#include <QFrame>
#include <QMimeData>
#include <QTest>

namespace tarvenik::testing {
namespace {

class Home : public ModelTest {
protected:
    static VolumeValues disk(const std::string& path, const std::string& name) {
        return volumeValues(path, name, 1'000'000, 400'000);
    }
    // A history of `count` records, one hour apart, the newest last.
    void storeHistory(int count) {
        CleanupHistory history;
        for (int i = 0; i < count; ++i)
            history.records.emplace_back(Uuid::random(), 700'000'000.0 + i * 3600.0, 1'000'000, 5,
                                         std::vector<std::string>{"a", "b", "c"});
        ASSERT_FALSE(history.save(platform.folders.programFolder()));
    }
    // Drops `urls` on the view and lets the queued additions run.
    bool drop(HomeView& view, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &dropped);
        settle(30);
        return dropped.isAccepted();
    }
};

TEST_F(Home, AppearingReadsTheDisksAndTheAccessStateAfresh) {
    AppModel& m = makeModel();
    const int listCalls = platform.volumes->listCalls;
    platform.volumes->volumes = std::vector<VolumeValues>{disk("/", "System"), disk("/media/x", "Stick")};
    // Access is found missing between two appearances.
    fixtures::writeFile(platform.folders.home + "/Library/Safari", 10);
    HomeView view(m);
    EXPECT_EQ(platform.volumes->listCalls, listCalls + 1);
    ASSERT_EQ(view.diskCards().size(), 2);
    EXPECT_EQ(view.diskCards()[0]->volume().name, "System");
    EXPECT_FALSE(m.hasFullDiskAccess());
    EXPECT_TRUE(view.accessBanner()->isVisibleTo(&view));
    EXPECT_FALSE(CoachAnchors::instance().anchor(CoachStep::chart));

    // A later refresh updates the cards in place.
    platform.volumes->volumes = std::vector<VolumeValues>{disk("/", "System")};
    m.refreshVolumes();
    EXPECT_EQ(view.diskCards().size(), 1);
    EXPECT_EQ(view.diskGrid()->count(), 1);
}

TEST_F(Home, GettingStartedOnFirstRunUntilHidden) {
    platform.volumes->volumes = std::vector<VolumeValues>{disk("/", "System")};
    AppModel& m = makeModel();
    EXPECT_TRUE(HomeView::isFirstRun({}, {}));
    {
        HomeView view(m);
        ASSERT_TRUE(view.gettingStartedCard());
        EXPECT_TRUE(view.gettingStartedCard()->isVisibleTo(&view));
        // No saved folders: the folders grid holds only the add-folder card.
        EXPECT_EQ(view.folderGrid()->count(), 1);
        EXPECT_EQ(view.folderGrid()->itemAt(0)->widget(), view.addFolderCard());

        view.gettingStartedCard()->tourButton()->click();
        EXPECT_TRUE(m.showOnboarding());
        EXPECT_TRUE(view.gettingStartedCard()); // stays under the tour

        view.gettingStartedCard()->hideButton()->click();
        EXPECT_FALSE(view.gettingStartedCard());
        EXPECT_TRUE(platform.settings->boolValue(QStringLiteral("GettingStartedDismissed")));
        settle(10);
    }
    HomeView again(m); // hidden for good, though it is still the first run
    EXPECT_FALSE(again.gettingStartedCard());
}

TEST_F(Home, AStoredScanEndsTheFirstRun) {
    const std::string folder = makeTree("photos");
    AppModel& m = makeModel();
    m.addSavedFolders({QUrl::fromLocalFile(QString::fromStdString(folder))});
    HomeView view(m);
    ASSERT_TRUE(view.gettingStartedCard());
    EXPECT_TRUE(view.gettingStartedCard()->isVisibleTo(&view));
    storeOneFileScan(folder, false, 1.7e9, 5000);
    m.refreshVolumes();
    EXPECT_FALSE(view.gettingStartedCard()->isVisibleTo(&view));
    EXPECT_FALSE(HomeView::isFirstRun(m.volumes(), m.savedFolders()));
}

TEST_F(Home, FoldersDroppedOneAdditionPerItem) {
    AppModel& m = makeModel();
    HomeView view(m);
    const std::string a = makeTree("a"), b = makeTree("b"), c = makeTree("c");
    int changes = 0;
    QObject::connect(&m, &AppModel::savedFoldersChanged, &view, [&] { ++changes; });
    EXPECT_TRUE(drop(view, {QUrl::fromLocalFile(QString::fromStdString(a)),
                            QUrl::fromLocalFile(QString::fromStdString(b)),
                            QUrl::fromLocalFile(QString::fromStdString(c))}));
    EXPECT_EQ(changes, 3);
    ASSERT_EQ(view.folderCards().size(), 3);
    EXPECT_EQ(view.folderCards()[2]->folder().path, c);
    EXPECT_EQ(view.folderGrid()->itemAt(3)->widget(), view.addFolderCard()); // the add card stays last
    EXPECT_FALSE(view.isDropTargeted());

    // A file, a missing path, a web address and nothing at all: no change, still accepted.
    changes = 0;
    EXPECT_TRUE(drop(view, {QUrl::fromLocalFile(QString::fromStdString(a + "/top.bin")),
                            QUrl::fromLocalFile(QString::fromStdString(dir / "missing")),
                            QUrl(QStringLiteral("https://example.org/"))}));
    EXPECT_TRUE(drop(view, {}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(view.folderCards().size(), 3);

    // A drag of files over the screen marks the add-folder card until it leaves.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.addFolderCard()->isDropTargeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.addFolderCard()->isDropTargeted());

    // The add-folder card takes its row's height: a folder card's 54 points.
    view.resize(1100, 800);
    view.show();
    settle(30);
    EXPECT_EQ(view.addFolderCard()->height(), 54);
    EXPECT_EQ(view.folderCards()[0]->height(), 54);
}

// Cards move to their new places along the model's spring when a folder is added or removed;
// a change the model does not mark (a volume refresh) moves them at once.
TEST_F(Home, AddedAndRemovedFoldersMoveTheCardsAlongTheSpring) {
    const std::string a = makeTree("a"), b = makeTree("b"), c = makeTree("c");
    AppModel& m = makeModel();
    m.addSavedFolders(
        {QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b))});
    HomeView view(m);
    view.resize(1100, 900);
    view.show();
    settle(30);
    QWidget* add = view.addFolderCard();
    const QPoint before = add->pos(); // third in the first row
    Anim::setEnabled(true);
    struct AnimationsOff {
        ~AnimationsOff() { Anim::setEnabled(false); } // also when an assertion ends the test
    } restore;
    m.addSavedFolders({QUrl::fromLocalFile(QString::fromStdString(c))});
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(view.folderGrid()->isMoving());
    EXPECT_EQ(add->pos(), before); // setting out from where it stood
    ASSERT_TRUE(waitFor([&] { return !view.folderGrid()->isMoving(); }, 2000));
    const QPoint after = add->pos(); // first of the second row
    EXPECT_EQ(after.x(), view.folderCards()[0]->pos().x());
    EXPECT_GT(after.y(), before.y());

    m.refreshVolumes(); // not animated: nothing moves
    settle(20);
    EXPECT_FALSE(view.folderGrid()->isMoving());
    EXPECT_EQ(add->pos(), after);
    Anim::setEnabled(false);
    m.removeSavedFolder(m.savedFolders()[0]);
    settle(30);
    EXPECT_EQ(add->pos(), before); // animations off: at once
}

TEST_F(Home, FooterShowsTheTotalAndAHistoryPopup) {
    {
        AppModel& m = makeModel();
        HomeView view(m);
        EXPECT_FALSE(view.historyFooter()->isVisibleTo(&view)); // empty history
    }
    model.reset();
    storeHistory(60);
    AppModel& m = makeModel();
    HomeView view(m);
    view.resize(900, 700);
    view.show();
    CleanupHistoryFooter* footer = view.historyFooter();
    EXPECT_TRUE(footer->isVisibleTo(&view));
    EXPECT_EQ(footer->shownTotal(), QStringLiteral("Tarvenik has cleaned up 60 MB so far")); // every record

    footer->historyButton()->click();
    ASSERT_TRUE(footer->isShowingList());
    auto* list = footer->popup()->findChild<CleanupHistoryList*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rowCount(), CleanupHistoryList::maxRows);
    EXPECT_EQ(list->width(), 380);

    // Closed by the press on its own button, the popup does not reopen on that click.
    footer->popup()->close();
    footer->historyButton()->click();
    EXPECT_FALSE(footer->isShowingList());
    QTest::qWait(CleanupHistoryFooter::reopenGuardMs + 50);
    footer->historyButton()->click();
    EXPECT_TRUE(footer->isShowingList());
    footer->historyButton()->click(); // the button closes it too
    EXPECT_FALSE(footer->isShowingList());
}

TEST(CleanupHistoryList, RowTexts) {
    struct Case {
        std::vector<std::string> names;
        std::int64_t items;
        const char* shown;
    };
    for (const Case& c : {Case{{"a", "b", "c"}, 3, "a, b, c"}, Case{{"a", "b", "c"}, 5, "a, b, c …"},
                          Case{{"only"}, 1, "only"}, Case{{}, 2, " …"}}) {
        const CleanupRecord record(Uuid::random(), 0, 1, c.items, c.names);
        EXPECT_EQ(CleanupHistoryList::namesText(record), QString::fromUtf8(c.shown));
    }
    // "1 item" and "5 items" once the English catalogue is loaded; the count is always there.
    EXPECT_TRUE(CleanupHistoryList::itemsText(1).startsWith(QStringLiteral("1 item")));
    EXPECT_TRUE(CleanupHistoryList::itemsText(5).startsWith(QStringLiteral("5 item")));
    const CleanupRecord newYear(Uuid::random(), CleanupRecord::dateFromUnixSeconds(1'735'700'400), 1, 1,
                                {"x"});
    EXPECT_TRUE(CleanupHistoryList::dateText(newYear).contains(QStringLiteral("2025")));
}

} // namespace
} // namespace tarvenik::testing
