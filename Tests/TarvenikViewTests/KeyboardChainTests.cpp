// The smaller screens and windows from the keyboard and a screen reader: the scanning screen,
// the tour, the settings window's General tab, the shortcuts sheet, the Notice alert, the
// preview window, the coach marks and the tray panel. On each, Tab and Shift+Tab walk every
// control it shows in reading order with no stop that cannot be seen, Space (and Return on a
// push or tool button) presses the focused button, a focused control shows a ring in both
// palettes, and every interactive element has a name. The dialogs are in DialogKeysTests.cpp.

#include "KeyboardChain.h"
#include "ResultsFixture.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"
#include "Tarvenik/Views/CoachMarks/CoachMarks.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"
#include "Tarvenik/Views/Onboarding/PageDots.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvenik::testing {
namespace {

class KeyboardChainTest : public ModelTest {
protected:
    KeyboardChainTest() {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
    }
};

TEST_F(KeyboardChainTest, ScanningScreen) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* view = new ScanningView(*model, &host);
        layout->addWidget(view);
        host.resize(800, 600);
        showActive(host);
        expectChain(host, {view->cancelButton()});
        expectRings({view->cancelButton()}, palette);
        EXPECT_EQ(unnamedControls(host), QStringList());
        expectKeysPress({view->cancelButton()});
    });
}

TEST_F(KeyboardChainTest, TourSheetOnEachKindOfPage) {
    // Without Full Disk Access the last page has a button of its own.
    fixtures::makeDirs(platform.folders.home + "/Library");
    fixtures::writeFile(platform.folders.home + "/Library/Safari", 1);
    platform.settings->setValue(SettingsKey::onboardingDone, false);
    makeModel();
    ASSERT_FALSE(model->hasFullDiskAccess());
    inBothPalettes([&](const char* palette) {
        QWidget host;
        host.resize(800, 600);
        showActive(host);
        RootSheets sheets(*model, &host);
        QCoreApplication::processEvents(); // the tour due at the first start opens
        if (!model->showOnboarding())
            model->setShowOnboarding(true); // and from the Help menu the second time
        QPointer<LockedSheet> sheet = sheets.onboardingSheet();
        ASSERT_TRUE(sheet);
        showActive(*sheet);
        auto* tour = sheet->findChild<OnboardingView*>();
        ASSERT_TRUE(tour);
        QPushButton* skip = tour->skipButton();
        QPushButton* back = tour->backButton();
        QPushButton* primary = tour->primaryButton();
        EXPECT_EQ(QApplication::focusWidget(), primary) << "the sheet opens on its primary button";
        {
            SCOPED_TRACE("first page");
            expectChain(*sheet, {skip, primary});
        }
        tour->goOn();
        QCoreApplication::processEvents(); // a new page shows its controls
        {
            SCOPED_TRACE("a middle page");
            expectChain(*sheet, {skip, back, primary});
            expectRings({skip, back, primary}, palette);
            // The dots are painted: a screen reader hears where the tour is.
            QAccessibleInterface* dots =
                QAccessible::queryAccessibleInterface(const_cast<PageDots*>(tour->dots()));
            EXPECT_EQ(dots->text(QAccessible::Name), QStringLiteral("Page 2 of 5"));
            // Return on "Back" goes back, not on with the primary button.
            back->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
            EXPECT_EQ(tour->page(), 0);
            expectKeysPress({skip});
        }
        while (tour->page() < OnboardingView::pageCount - 1)
            tour->goOn();
        QCoreApplication::processEvents();
        {
            SCOPED_TRACE("the last page");
            QList<QPushButton*> onPage = tour->pageWidget()->findChildren<QPushButton*>();
            ASSERT_EQ(onPage.size(), 1);
            expectChain(*sheet, {onPage.front(), back, primary});
            expectRings({onPage.front()}, palette);
            EXPECT_EQ(unnamedControls(*sheet), QStringList());
            expectKeysPress({onPage.front(), back, primary});
            EXPECT_TRUE(model->showOnboarding());
        }
        model->setShowOnboarding(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

TEST_F(KeyboardChainTest, SettingsGeneralTabAndItsConfirmation) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        SettingsWindow window(*model);
        showActive(window);
        SettingsView& view = *window.view();
        ASSERT_EQ(view.tabs()->currentWidget(), view.general());
        GeneralSettingsView& general = *view.general();
        const QList<QWidget*> expected{view.tabs()->tabBar(), general.menuBarSwitch(),
                                       general.lowSpaceSwitch(), general.systemDeletionSwitch()};
        expectChain(window, expected);
        expectRings(expected, palette);
        EXPECT_EQ(unnamedControls(window), QStringList());

        // The danger switch's confirmation: Tab between its buttons, Return presses the focused one.
        general.systemDeletionSwitch()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QPointer<QMessageBox> box = general.confirmation();
        ASSERT_TRUE(box);
        showActive(*box);
        QAbstractButton* allow =
            box->buttons().front()->text() == QStringLiteral("Allow") ? box->buttons()[0] : box->buttons()[1];
        EXPECT_EQ(QApplication::focusWidget(), box->defaultButton()) << "Cancel has the keyboard";
        expectChain(*box, shownControls(*box));
        EXPECT_EQ(shownControls(*box).size(), 2);
        expectRings(shownControls(*box), palette);
        EXPECT_EQ(unnamedControls(*box), QStringList());
        allow->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        EXPECT_TRUE(platform.settings->boolValue(SettingsKey::allowSystemFolderDeletion))
            << "Return on the focused Allow is Allow";
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        showActive(window);

        expectKeysPress(expected);
    });
}

TEST_F(KeyboardChainTest, ShortcutsSheetAndNotice) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        QWidget host;
        host.resize(800, 600);
        showActive(host);
        RootSheets sheets(*model, &host);

        model->setShowShortcuts(true);
        QPointer<ShortcutsView> shortcuts = sheets.shortcutsSheet();
        ASSERT_TRUE(shortcuts);
        showActive(*shortcuts);
        auto* done = shortcuts->findChild<QPushButton*>(QStringLiteral("done"));
        ASSERT_TRUE(done);
        expectChain(*shortcuts, {done});
        expectRings({done}, palette);
        EXPECT_EQ(unnamedControls(*shortcuts), QStringList());
        expectKeysPress({done});
        model->setShowShortcuts(false);

        model->setAlertMessage(QStringLiteral("Couldn’t read “x”."));
        QPointer<QMessageBox> notice = sheets.notice();
        ASSERT_TRUE(notice);
        showActive(*notice);
        ASSERT_EQ(notice->buttons().size(), 1);
        expectChain(*notice, {notice->buttons().front()});
        expectRings({notice->buttons().front()}, palette);
        EXPECT_EQ(unnamedControls(*notice), QStringList());
        expectKeysPress({notice->buttons().front()});
        model->setAlertMessage(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// The preview never takes the keyboard (the results screen keeps its keys): nothing in it is a
// stop, and what a screen reader finds there is named.
TEST_F(KeyboardChainTest, PreviewWindowHasNoStops) {
    makeModel();
    const std::string text = dir / "notes.txt";
    fixtures::writeFile(text, 64, 'a');
    QWidget owner;
    owner.resize(400, 300);
    showActive(owner);
    PreviewWindow preview(*model, &owner);
    model->setQuickLookURL(QUrl::fromLocalFile(QString::fromStdString(text)));
    ASSERT_TRUE(waitFor([&] { return preview.isLoaded(); }));
    ASSERT_EQ(preview.content().kind, PreviewContent::Kind::text);
    EXPECT_EQ(describe(shownControls(preview)), "");
    EXPECT_EQ(unnamedControls(preview), QStringList());
}

// The tips lie over the results screen and are read first: Tab from nothing reaches "Skip
// Tips" and "Next" before the screen's own controls.
class CoachChainTest : public ResultsTest {};

TEST_F(CoachChainTest, TipsComeFirstAndKeepTheirKeys) {
    AppModel& m = openFruit();
    inBothPalettes([&](const char* palette) {
        ResultsHost host(m);
        host.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
        m.replayCoachMarks();
        CoachBubble* bubble = host.view->findChild<CoachBubble*>();
        ASSERT_TRUE(bubble && bubble->isVisible());
        QPushButton* skip = bubble->skipButton();
        QPushButton* next = bubble->nextButton();
        ResultsToolbar& toolbar = *host.view->toolbar();

        host.view->setFocus(); // the screen holds the keyboard, as it does when it opens
        QTest::keyClick(host.handle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), skip);
        const QList<QWidget*> chain = tabWalk(skip);
        ASSERT_GE(chain.size(), 3);
        EXPECT_EQ(describe(chain.mid(0, 3)),
                  describe({skip, next, toolbar.widgetForAction(toolbar.homeAction())}));
        EXPECT_EQ(chain.count(skip) + chain.count(next), 2);
        expectRings({skip, next}, palette);
        EXPECT_EQ(unnamedControls(*bubble), QStringList());

        // Space and Return on "Next" are the tip's, with an item selected (no preview).
        m.setSelected(node("apple"));
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(host.handle(), Qt::Key_Space);
        EXPECT_EQ(m.coachStep(), CoachStep::list);
        QTest::keyClick(host.handle(), Qt::Key_Return);
        EXPECT_EQ(m.coachStep(), CoachStep::search);
        EXPECT_FALSE(m.quickLookURL());
        // "Skip Tips" ends them; the keyboard goes to the view that had it last (the walk above
        // passed the chart last), not to a button.
        skip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(host.handle(), Qt::Key_Space);
        EXPECT_FALSE(m.coachStep());
        EXPECT_FALSE(m.quickLookURL());
        EXPECT_FALSE(bubble->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), host.view->findChild<SunburstView*>())
            << describe(QApplication::focusWidget());
    });
}

TEST_F(KeyboardChainTest, TrayPanel) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        QWidget popup;
        auto* layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new MenuBarPanel(*model, &popup);
        panel->setQuit([] {});
        layout->addWidget(panel);
        showActive(popup);
        QList<QWidget*> buttons;
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
            buttons << button;
        ASSERT_EQ(buttons.size(), 3); // "Open Tarvenik", Settings, Quit
        const QList<QWidget*> expected = shownControls(*panel);
        EXPECT_EQ(describe(expected), describe(buttons));
        expectChain(popup, expected);
        expectRings(expected, palette);
        expectKeysPress(expected);
    });
}

} // namespace
} // namespace tarvenik::testing
