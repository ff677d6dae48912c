// The results screen's frame: its layout and coach anchors, the toolbar's buttons, the window
// title and the subtitle, the tool strip, and the sheets it presents while the model asks.

#include "ResultsFixture.h"

#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QAction>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

namespace tarvenik::testing {
namespace {

// Drives the results screen through its public widgets and through the model, and checks that each
// side follows the other. Most tests open the 220-byte fruit tree, put the screen in a ResultsHost
// window, then click a control and read the model, or set the model and read the control. The
// model has to hold a tree before the tests look up nodes by path. Widgets belong to the host's
// window, so a test may delete the screen early and the window simply loses that child. Time comes
// from the platform's clock, which the tests advance by hand.
class ResultsFrameTest : public ResultsTest {};

TEST_F(ResultsFrameTest, LayoutAnchorsAndTheTitleWhileTheScreenLives) {
    AppModel& m = openFruit();
    auto host = std::make_unique<ResultsHost>(m);
    ExplorerView& view = *host->view;
    EXPECT_EQ(view.sidebar()->minimumWidth(), 300);
    EXPECT_EQ(view.sidebar()->maximumWidth(), 520);
    // The starting width, which lies between the two limits above.
    EXPECT_EQ(view.sidebar()->width(), 360);
    // Its layout's least: 420, or what the tool strip's buttons need at a larger font.
    EXPECT_GE(view.chartColumn()->minimumSizeHint().width(), 420);
    EXPECT_EQ(view.deleteListBar()->height(), 64);
    EXPECT_FALSE(view.trashNotice()->isVisible());

    CoachAnchors& anchors = CoachAnchors::instance();
    EXPECT_EQ(anchors.anchor(CoachStep::tools), view.toolStrip());
    EXPECT_EQ(anchors.anchor(CoachStep::collector), view.deleteListBar());
    ASSERT_TRUE(anchors.anchor(CoachStep::chart));
    // The chart's anchor is a container, so the sunburst is looked for among its descendants
    // instead of being compared directly.
    EXPECT_TRUE(anchors.anchor(CoachStep::chart)->findChild<SunburstView*>());

    EXPECT_EQ(host->window.windowTitle(), q("scan"));
    // Deleting the child takes it out of the window's child list, so the window won't delete it
    // again. The reference view and host->view dangle from here on; only the window may be used.
    delete host->view;
    EXPECT_EQ(host->window.windowTitle(), q("Tarvenik"));
}

TEST_F(ResultsFrameTest, TheToolbarNamesTheMenuKeysAndCarriesNone) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    ResultsToolbar& bar = *host.view->toolbar();
    struct Row {
        QAction* action;
        const char* text;
        const char* help;
    };
    for (const Row& row : {Row{bar.homeAction(), "Home", "Back to the home screen (Ctrl+N)"},
                           Row{bar.enclosingFolderAction(), "Enclosing Folder", "Enclosing folder (Ctrl+Up)"},
                           Row{bar.showInFileManagerAction(), "Show in File Manager",
                               "Show the current folder in the File Manager"},
                           Row{bar.rescanAction(), "Rescan", "Rescan (Ctrl+R)"}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.action->text(), q(row.text));
        EXPECT_EQ(row.action->toolTip(), q(row.help));
        // The tooltip only mentions the key. In Qt, two enabled actions with the same shortcut in
        // one window make the key ambiguous and neither is triggered, so a shortcut here would
        // clash with the menu's.
        EXPECT_TRUE(row.action->shortcuts().isEmpty());
        EXPECT_FALSE(row.action->icon().isNull());
    }

    // Enclosing Folder: off at the root, on below it.
    EXPECT_FALSE(bar.enclosingFolderAction()->isEnabled());
    m.focus(node("alpha"), false);
    EXPECT_TRUE(bar.enclosingFolderAction()->isEnabled());
    bar.showInFileManagerAction()->trigger();
    // Exactly one path, and it is the focused folder's, not the root's.
    EXPECT_EQ(platform.workspace->revealed, std::vector<std::string>{"/data/scan/alpha"});
    bar.enclosingFolderAction()->trigger();
    EXPECT_EQ(m.current(), m.root());
    EXPECT_FALSE(bar.enclosingFolderAction()->isEnabled());

    bar.rescanAction()->trigger();
    EXPECT_EQ(m.phase(), AppModel::Phase::scanning);
    // Waits only for the scan to end, whatever its outcome; the test is about the button starting
    // it.
    ASSERT_TRUE(waitFor([&] { return m.phase() != AppModel::Phase::scanning; }));
    m.waitForBackgroundWork();
}

TEST_F(ResultsFrameTest, EnclosingFolderSkipsChainsOfSingleFolders) {
    AppModel& m = makeTrashModel();
    for (bool aHasTwo : {false, true}) {
        SCOPED_TRACE(aHasTwo);
        // Focus starts at A/B/C. With A holding only B, and B only C, going up passes both and
        // lands on the root. The extra file a2 gives A a second child, so the climb stops at A.
        fixtures::TreeBuilder b(aHasTwo ? "/data/two" : "/data/one", "chain");
        FileNode* a = b.folder(b.root(), "A");
        b.file(b.folder(b.folder(a, "B"), "C"), "f", 10);
        if (aHasTwo)
            b.file(a, "a2", 4);
        b.file(b.root(), "other", 1);
        openTree(b.finish());
        ResultsHost host(m);
        m.focus(node("A/B/C"), false);
        host.view->toolbar()->enclosingFolderAction()->trigger();
        EXPECT_EQ(m.current(), aHasTwo ? node("A") : m.root());
    }
}

TEST_F(ResultsFrameTest, SubtitleTexts) {
    AppModel& m = makeTrashModel();
    // Read once, so that the expected dates below are all formatted against the same instant.
    const QDateTime now = platform.clock->now();
    EXPECT_EQ(ResultsToolbar::subtitle(m, now), QString());
    EXPECT_EQ(ResultsToolbar::windowTitle(m), q("Tarvenik"));

    // No previous scan: size and count, then the scan's date.
    openTree(fruitTree());
    ResultsHost host(m);
    ASSERT_TRUE(m.scanDate());
    const QString scanned = q("Scanned ") + Format::scanDate(*m.scanDate(), now);
    EXPECT_EQ(host.view->toolbar()->subtitleText(), q("220 bytes · 7 files · ") + scanned);

    // With a previous scan: the root's change since then.
    struct Case {
        std::int64_t zetaBefore;
        const char* change;
    };
    // The root is 220 bytes now. With zeta at 5, 0 or 1005 before, the earlier totals are 220, 215
    // and 1220, so the changes are 0, +5 and -1000. The last prints as 1 KB, since a KB is 1000
    // bytes here, with the real minus sign U+2212 and not a hyphen.
    for (const Case& c : {Case{5, "no change"}, Case{0, "+5 bytes"}, Case{1005, "\u22121 KB"}}) {
        SCOPED_TRACE(c.change);
        // The host stays open across the cases, so the same toolbar has to pick up each new tree
        // and baseline.
        openTree(fruitTree(), fruitTree(c.zetaBefore));
        ASSERT_TRUE(m.comparison());
        const QString since = Format::relativeDate(
            QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               m.comparison()->baselineDate().time_since_epoch())
                                               .count()),
            now);
        EXPECT_EQ(host.view->toolbar()->subtitleText(), q("220 bytes · 7 files · ") + q("Scanned ") +
                                                            Format::scanDate(*m.scanDate(), now) + q(" · ") +
                                                            q(c.change) + q(" since the scan ") + since);
    }

    // One file: the count stays uninflected.
    fixtures::TreeBuilder single("/data/single", "single");
    single.file(single.root(), "only", 2000);
    openTree(single.finish());
    EXPECT_TRUE(host.view->toolbar()->subtitleText().startsWith(q("2 KB · 1 files · Scanned ")));
    EXPECT_EQ(host.window.windowTitle(), q("single"));
}

TEST_F(ResultsFrameTest, TheSubtitleCountsTheSecondsOfAFreshScanThenMinutes) {
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(makeTree("fresh")));
    ASSERT_EQ(m.phase(), AppModel::Phase::results);
    ResultsHost host(m);
    ResultsToolbar& bar = *host.view->toolbar();
    struct Step {
        int advance; // seconds on the clock before the timer's next tick
        const char* age;
        int interval;
    };
    // The advances add up: 0, 27, 59, then 60 seconds. At 60 the text turns to minutes and the
    // timer slows from one second to the ordinary refresh interval.
    for (const Step& step :
         {Step{0, "(now)", 1000}, Step{27, "(27 seconds ago)", 1000}, Step{32, "(59 seconds ago)", 1000},
          Step{1, "(1 minute ago)", ResultsToolbar::dateRefreshInterval}}) {
        SCOPED_TRACE(step.age);
        if (step.advance) {
            platform.clock->advance(std::chrono::seconds(step.advance));
            // Changing the interval of a running QTimer restarts it, so the tick comes after a
            // millisecond and not a second.
            bar.dateTimer()->setInterval(1); // the tick at once
        }
        EXPECT_TRUE(waitFor([&] { return bar.subtitleText().endsWith(q(step.age)); }))
            << bar.subtitleText().toStdString();
        // After an advance the interval was 1, so a match here shows that the tick itself set the
        // next interval.
        EXPECT_EQ(bar.dateTimer()->interval(), step.interval);
    }
}

TEST_F(ResultsFrameTest, TheToolStripOpensTheSuggestionsAndTogglesChanges) {
    EXPECT_EQ(ToolStrip::cleanupTitle(0), q("Cleanup Suggestions"));
    // 1500 bytes are 1.5 KB, shown rounded to a whole 2; a size of zero leaves the size out of the
    // title.
    EXPECT_EQ(ToolStrip::cleanupTitle(1500), q("Cleanup Suggestions · 2 KB"));

    AppModel& m = openFruit();
    ResultsHost host(m);
    ToolStrip& strip = *host.view->toolStrip();
    EXPECT_EQ(strip.hintLabel()->text(), q("Space: Quick Look · Ctrl+F: Search"));
    EXPECT_EQ(strip.cleanupButton()->toolTip(),
              q("Caches, build folders and installers that are safe to remove"));
    EXPECT_FALSE(strip.changesToggle()->isEnabled());
    EXPECT_EQ(strip.changesToggle()->toolTip(),
              q("Changes appear after you scan this location a second time"));

    strip.cleanupButton()->click();
    EXPECT_TRUE(m.isShowingCleanup());
    ASSERT_TRUE(host.view->cleanupSheet());
    EXPECT_TRUE(host.view->cleanupSheet()->isVisible());
    host.view->cleanupSheet()->reject(); // dismissed by the user
    // Checked before any events run: the flag must fall within reject() itself. The sheet is
    // expected to be gone only after the events below.
    EXPECT_FALSE(m.isShowingCleanup());
    QApplication::processEvents();
    EXPECT_FALSE(host.view->cleanupSheet());
    // The model may close it too (the menu, a new scan).
    m.setIsShowingCleanup(true);
    ASSERT_TRUE(host.view->cleanupSheet());
    m.setIsShowingCleanup(false);
    QApplication::processEvents();
    EXPECT_FALSE(host.view->cleanupSheet());

    openTree(fruitTree(), fruitTree(0));
    ASSERT_TRUE(m.comparison());
    EXPECT_TRUE(strip.changesToggle()->isEnabled());
    EXPECT_EQ(strip.changesToggle()->toolTip(), q("Color the chart by what changed since the previous scan"));
    strip.changesToggle()->click();
    EXPECT_TRUE(m.showChanges());
    // The other direction: the button must follow a change it didn't make.
    m.setShowChanges(false);
    EXPECT_FALSE(strip.changesToggle()->isChecked());
}

TEST_F(ResultsFrameTest, CoachMarksStartFromConstructionWithoutAShowEvent) {
    // Undoes the fixture's constructor, which marks the coach marks as done, before the model and
    // the screen are made.
    platform.settings->setValue(SettingsKey::coachMarksDone, false);
    AppModel& m = openFruit();
    ExplorerView view(m); // never shown
    ASSERT_TRUE(waitFor([&] { return m.coachStep().has_value(); }));
    EXPECT_EQ(m.coachStep(), CoachStep::chart);
}

TEST_F(ResultsFrameTest, AnimatedChangesEndWhereTheInstantOnesDo) {
    // The switch is global, so the destructor turns it off however the test ends. Being declared
    // before the host, the guard outlives it, and the screen is torn down with animations still
    // on.
    struct AnimationsOn {
        AnimationsOn() { Anim::setEnabled(true); }
        ~AnimationsOn() { Anim::setEnabled(false); }
    } on;
    // Long enough that the notice can't time out during the waits below; it should fall only when
    // dismissed.
    platform.timings.trashNotice = std::chrono::minutes(1);
    AppModel& m = openFruit();
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();
    m.addToCollector(node("apple"), true);
    m.addToCollector(node("zeta"), true);
    m.removeFromCollector(node("apple")); // leaves while it is still growing
    m.trashCollected();                   // the notice rises
    // The phases take 1.1 s together, which leaves 100 ms to spare.
    settle(1200);                         // the flash: 0.15 s on, 0.45 s held, 0.5 s off
    EXPECT_EQ(bar.chips().size(), 0);
    // Also catches a chip that has left the bar's list but still lingers as a child widget.
    EXPECT_TRUE(bar.findChildren<DeleteListChip*>().isEmpty());
    EXPECT_FALSE(bar.isFlashing());
    EXPECT_DOUBLE_EQ(bar.flashLevel(), 0.0);
    TrashNotice& notice = *host.view->trashNotice();
    EXPECT_TRUE(notice.isVisible());
    // An effect left on the widget would keep sending its painting through an offscreen pixmap.
    EXPECT_FALSE(notice.graphicsEffect());
    notice.dismissButton()->click(); // falls with the default animation
    // The fall has only begun, so the notice is still visible right after the click.
    EXPECT_TRUE(notice.isVisible());
    settle(600);
    EXPECT_FALSE(notice.isVisible());
    // The screen may go while an animation runs.
    m.addToCollector(node("banana"), true);
    delete host.view;
    // Runs the event loop after the deletion, so an animation that outlived the screen would fire
    // here.
    settle(100);
}

TEST_F(ResultsFrameTest, TheScreenTakesItsSheetsWithIt) {
    AppModel& m = openFruit();
    auto view = std::make_unique<ExplorerView>(m);
    m.addToCollector(node("apple"), true);
    m.setIsConfirmingTrash(true);
    ASSERT_TRUE(view->trashConfirmation());
    view.reset();
    // The flag must not outlive its sheet: the screen's keys are turned down while it is set.
    EXPECT_FALSE(m.isConfirmingTrash());
    // Apple is still listed, so closing with the screen counts as a cancel and not as consent.
    EXPECT_EQ(m.collector().size(), 1u); // nothing moved
}

} // namespace
} // namespace tarvenik::testing
