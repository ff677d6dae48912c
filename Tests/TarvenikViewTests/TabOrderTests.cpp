// Tab from where a screen lands the keyboard, in the program's main window: the stops come in
// reading order, top to bottom and leading to trailing, from the screen's top (the results
// screen's toolbar before its rows, though the rows have the keyboard first); Shift+Tab the same
// from the bottom.

#include "JourneyFixture.h"
#include "KeyboardChain.h"

#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include <QPushButton>

namespace tarvenik::testing {
namespace {

class TabOrderTest : public JourneyTest {
protected:
    // The stops Tab (or Shift+Tab) visits from where the keyboard is, until the walk comes back
    // to its first stop; a control with stops of its own (the breadcrumb) counts once.
    static QList<QWidget*> walkFromHere(bool backwards) {
        QList<QWidget*> stops;
        for (int i = 0; i < 120; ++i) {
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* focus = QApplication::focusWidget();
            if (!focus) {
                ADD_FAILURE() << "Tab left nothing focused";
                break;
            }
            if (!stops.isEmpty() && focus == stops.front())
                break;
            if (stops.isEmpty() || stops.back() != focus)
                stops << focus;
        }
        if (backwards)
            std::reverse(stops.begin(), stops.end());
        return stops;
    }
    // From `screen`'s landing, both ways round.
    void expectFromLanding(QWidget* screen, const QList<QWidget*>& expected) {
        ASSERT_FALSE(expected.isEmpty());
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
            FocusRule::land(screen);
            QCoreApplication::processEvents();
            EXPECT_EQ(describe(walkFromHere(backwards)), describe(expected));
        }
    }
};

TEST_F(TabOrderTest, TheResultsScreenFromItsLandingIsWalkedInReadingOrder) {
    const std::string folder = platform.folders.home + "/Reports";
    write(folder + "/figures.ods", pattern(64'000, 'q'));
    write(folder + "/drafts/old.txt", pattern(8'000, 'd'));
    write(folder + "/notes.txt", pattern(2'000, 'n'));
    startOn(folder);
    // Every part shows: the notice of a move to the Trash and a Delete List.
    model().addToCollector(node("notes.txt"), true);
    model().trashCollected();
    model().addToCollector(node("drafts"), true);
    settle(20);
    ExplorerView& screen = *results();
    ASSERT_TRUE(screen.trashNotice()->isVisible());
    ASSERT_TRUE(screen.deleteListBar()->isVisible());
    // The landing is the list; the reading order is block by block, each by rows.
    ASSERT_EQ(QApplication::focusWidget(), sidebar()->content());
    QList<QWidget*> expected;
    for (QWidget* block :
         {static_cast<QWidget*>(screen.toolbar()), screen.sidebar(), screen.chartColumn(),
          static_cast<QWidget*>(screen.trashNotice()), static_cast<QWidget*>(screen.deleteListBar())})
        expected << shownControls(*block);
    ResultsToolbar& toolbar = *screen.toolbar();
    ASSERT_EQ(expected.front(), toolbar.widgetForAction(toolbar.homeAction()));
    ASSERT_TRUE(expected.contains(sidebar()->content()));
    expectFromLanding(&screen, expected);

    // Once the keyboard has moved, Tab goes on from where it is.
    FocusRule::land(&screen);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    sidebar()->content()->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab);
    const qsizetype after = expected.indexOf(sidebar()->content()) + 1;
    EXPECT_EQ(describe(QApplication::focusWidget()), describe(expected.at(after)));
}

// The other screens and windows from their landings: the home screen (it holds the keyboard
// itself), the cleanup sheet (its first card's check box, or the sheet) and the settings window
// (its tabs).
TEST_F(TabOrderTest, TheHomeScreenTheCleanupSheetAndSettingsFromTheirLandingsInReadingOrder) {
    const std::string folder = platform.folders.home + "/Projects";
    write(folder + "/webapp/node_modules/lib.js", pattern(3'000'000, 'n'));
    write(folder + "/readme.txt", pattern(1'000, 'r'));
    startOn(folder);

    QPushButton* cleanup = results()->toolStrip()->cleanupButton();
    cleanup->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    QPointer<CleanupView> sheet = results()->cleanupSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == sheet.data(); }));
    {
        SCOPED_TRACE("the cleanup sheet");
        const QList<QWidget*> expected = shownControls(*sheet);
        ASSERT_FALSE(sheet->cards().empty());
        ASSERT_EQ(QApplication::focusWidget(), sheet->cards().front()->checkBox()) << "its landing";
        EXPECT_EQ(expected.front(), sheet->cards().front()->checkBox()) << "the landing is its top";
        QList<QWidget*> chain{QApplication::focusWidget()};
        chain << walkFromHere(false);
        chain.removeLast(); // the walk ends back at the landing
        EXPECT_EQ(describe(chain), describe(expected));
    }
    press(Qt::Key_Escape);

    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    press(Qt::Key_Comma, Qt::ControlModifier);
    QPointer<SettingsWindow> settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == settings.data(); }));
    {
        SCOPED_TRACE("the settings window");
        const QList<QWidget*> expected = shownControls(*settings);
        ASSERT_EQ(QApplication::focusWidget(), expected.front()) << "its landing is its top";
        QList<QWidget*> chain{QApplication::focusWidget()};
        chain << walkFromHere(false);
        chain.removeLast();
        EXPECT_EQ(describe(chain), describe(expected));
    }
    press(Qt::Key_W, Qt::ControlModifier);

    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    model().goHome();
    ASSERT_TRUE(waitFor([&] { return screenAs<HomeView>() != nullptr; }));
    settle(20);
    {
        SCOPED_TRACE("the home screen");
        HomeView& home = *screenAs<HomeView>();
        ASSERT_EQ(QApplication::focusWidget(), &home) << "the screen holds the keyboard itself";
        expectFromLanding(&home, shownControls(home));
    }
}

} // namespace
} // namespace tarvenik::testing
