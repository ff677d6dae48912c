// The program's windows, sheets and dialogs from the keyboard: where the keyboard starts and
// where it comes back to, the keys that close them (Escape, Ctrl+W), Ctrl+Q from each of them,
// the tray panel's Return, and the tour before a start-up notice.

#include "JourneyFixture.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/TrayHost.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

namespace tarvenik::testing {
namespace {

class ShellKeysTest : public JourneyTest {
protected:
    static void activate(QWidget* window) {
        ASSERT_TRUE(window);
        window->activateWindow();
        // A sheet's window reads as active while its parent still is: wait for the keyboard.
        ASSERT_TRUE(waitFor([&] {
            return QApplication::activeWindow() == window &&
                   QGuiApplication::focusWindow() == window->windowHandle();
        }));
    }
    RootSheets& sheets() const { return window().contentView()->sheets(); }
    // A folder whose scan suggests cleaning up a node_modules folder.
    std::string projectFolder() {
        const std::string folder = platform.folders.home + "/Projects";
        write(folder + "/webapp/node_modules/lib.js", pattern(3'000'000, 'n'));
        write(folder + "/readme.txt", pattern(1'000, 'r'));
        return folder;
    }
};

// Each sheet and dialog of the results screen, closed by its button, Escape or Ctrl+W, hands
// the keyboard back to the control that had it; after a question whose answer took that
// control away, to the view.
TEST_F(ShellKeysTest, SheetsAndDialogsGiveTheKeyboardBack) {
    startOn(projectFolder());
    QWidget* list = sidebar()->content();
    ASSERT_TRUE(list);
    struct Closing {
        const char* name;
        std::function<QWidget*()> open; // the sheet or dialog, opened from the keyboard's place
        std::function<void(QWidget*)> close;
    };
    const auto button = [](QAbstractButton* b) {
        b->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
    };
    const std::vector<Closing> closings{
        {"shortcuts, Done",
         [&] {
             model().setShowShortcuts(true);
             return sheets().shortcutsSheet();
         },
         [&](QWidget* sheet) { button(sheet->findChild<QPushButton*>(QStringLiteral("done"))); }},
        {"shortcuts, Escape",
         [&] {
             model().setShowShortcuts(true);
             return sheets().shortcutsSheet();
         },
         [&](QWidget*) { press(Qt::Key_Escape); }},
        {"shortcuts, Ctrl+W",
         [&] {
             model().setShowShortcuts(true);
             return sheets().shortcutsSheet();
         },
         [&](QWidget*) { press(Qt::Key_W, Qt::ControlModifier); }},
        {"notice, OK",
         [&] {
             model().setAlertMessage(QStringLiteral("Something happened."));
             return sheets().notice();
         },
         [&](QWidget* box) { button(static_cast<QMessageBox*>(box)->buttons().front()); }},
        {"notice, Escape",
         [&] {
             model().setAlertMessage(QStringLiteral("Something happened."));
             return sheets().notice();
         },
         [&](QWidget*) { press(Qt::Key_Escape); }},
        {"cleanup suggestions, Cancel",
         [&] {
             model().setIsShowingCleanup(true);
             return results()->cleanupSheet();
         },
         [&](QWidget* sheet) { button(static_cast<CleanupView*>(sheet)->cancelButton()); }},
        {"cleanup suggestions, Escape",
         [&] {
             model().setIsShowingCleanup(true);
             return results()->cleanupSheet();
         },
         [&](QWidget*) { press(Qt::Key_Escape); }},
        {"the question before the Trash, Escape",
         [&] {
             model().addToCollector(node("readme.txt"), true);
             model().setIsConfirmingTrash(true);
             return results()->trashConfirmation();
         },
         [&](QWidget*) { press(Qt::Key_Escape); }},
    };
    for (const Closing& each : closings) {
        SCOPED_TRACE(each.name);
        activate(&window());
        list->setFocus(Qt::TabFocusReason);
        QPointer<QWidget> shown = each.open();
        ASSERT_TRUE(shown);
        activate(shown);
        each.close(shown);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!shown || !shown->isVisible()) << "still open";
        // The offscreen platform activates nothing when a dialog closes; a desktop gives the
        // activation back to the main window.
        activate(&window());
        EXPECT_EQ(QApplication::focusWidget(), list);
        model().clearCollector();
    }
}

// Ctrl+Q quits from every window, sheet and dialog; Ctrl+W and Escape close the settings window,
// Escape first closing an alert inside it; the keyboard-shortcuts sheet closes on Ctrl+W.
TEST_F(ShellKeysTest, CtrlQQuitsFromEverywhereAndTheSettingsWindowClosesFromTheKeyboard) {
    startOn(projectFolder());
    QSignalSpy quits(app.get(), &TarvenikApp::quitRequested);
    const auto quitFrom = [&](const char* name, QWidget* shown) {
        SCOPED_TRACE(name);
        activate(shown);
        const qsizetype before = quits.count();
        press(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits.count(), before + 1) << "Ctrl+Q in " << name;
    };
    quitFrom("the main window", &window());

    model().setShowShortcuts(true);
    quitFrom("the shortcuts sheet", sheets().shortcutsSheet());
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(model().showShortcuts()) << "Ctrl+W closes the shortcuts sheet";

    model().setAlertMessage(QStringLiteral("Something happened."));
    quitFrom("the notice", sheets().notice());
    press(Qt::Key_Escape);
    model().setIsShowingCleanup(true);
    quitFrom("the cleanup sheet", results()->cleanupSheet());
    press(Qt::Key_Escape);
    model().addToCollector(node("readme.txt"), true);
    model().setIsConfirmingTrash(true);
    quitFrom("the question before the Trash", results()->trashConfirmation());
    press(Qt::Key_Escape);

    app->openSettings();
    QPointer<SettingsWindow> settings = app->settingsWindow();
    quitFrom("the settings window", settings);
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(!settings || !settings->isVisible()) << "Ctrl+W closes the settings window";
    app->openSettings();
    settings = app->settingsWindow();
    activate(settings);
    press(Qt::Key_Escape);
    EXPECT_TRUE(!settings || !settings->isVisible()) << "Escape closes the settings window";

    // An alert inside it goes first.
    app->openSettings();
    settings = app->settingsWindow();
    activate(settings);
    GeneralSettingsView& general = *settings->view()->general();
    general.systemDeletionSwitch()->setFocus(Qt::TabFocusReason);
    if (general.systemDeletionSwitch()->isChecked())
        press(Qt::Key_Space); // off without a question
    press(Qt::Key_Space);
    QPointer<QMessageBox> alert = general.confirmation();
    ASSERT_TRUE(alert);
    quitFrom("an alert in the settings window", alert);
    press(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!alert || !alert->isVisible());
    EXPECT_TRUE(settings && settings->isVisible()) << "Escape closed the alert only";
    activate(settings);
    press(Qt::Key_Escape);
    EXPECT_TRUE(!settings || !settings->isVisible());
}

// The cleanup sheet opens with the keyboard on the first card's check box, Return there doing
// nothing while nothing is picked; with no cards, on the sheet itself.
TEST_F(ShellKeysTest, TheCleanupSheetOpensOnTheFirstCard) {
    startOn(projectFolder());
    model().setIsShowingCleanup(true);
    QPointer<CleanupView> sheet = results()->cleanupSheet();
    ASSERT_TRUE(sheet);
    activate(sheet);
    ASSERT_FALSE(sheet->cards().empty());
    EXPECT_EQ(QApplication::focusWidget(), sheet->cards().front()->checkBox());
    press(Qt::Key_Return);
    EXPECT_FALSE(sheet->rulesSheet()) << "Return opened My Rules";
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_TRUE(model().collector().empty());
    press(Qt::Key_Escape);

    // A folder with nothing to suggest.
    const std::string plain = platform.folders.home + "/Plain";
    write(plain + "/a.txt", pattern(1000, 'a'));
    model().goHome();
    platform.folderPicker->answers.push_back({QUrl::fromLocalFile(QString::fromStdString(plain))});
    ASSERT_TRUE(waitFor([&] { return screenAs<HomeView>(); }));
    click(screenAs<HomeView>()->addFolderCard());
    ASSERT_TRUE(waitForResults());
    model().setIsShowingCleanup(true);
    sheet = results()->cleanupSheet();
    ASSERT_TRUE(sheet);
    activate(sheet);
    ASSERT_TRUE(sheet->cards().empty());
    EXPECT_EQ(QApplication::focusWidget(), sheet.data());
    press(Qt::Key_Return);
    EXPECT_FALSE(sheet->rulesSheet()) << "Return opened My Rules";
}

// Return in the tray panel opens the main window as soon as the panel shows; Ctrl+Q there
// quits, as in every other window.
TEST_F(ShellKeysTest, ReturnInTheTrayPanelOpensTheWindowAndCtrlQQuits) {
    start();
    QSignalSpy opened(&app->tray(), &TrayHost::openRequested);
    QSignalSpy quits(app.get(), &TarvenikApp::quitRequested);
    app->tray().showPanel();
    QPointer<QWidget> panel = app->tray().panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::keyClick(panel->windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(quits.count(), 0);
    // The panel closes once the window has the keyboard: it would keep every key.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!panel || !panel->isVisible()) << "the panel stayed open over the window";
    app->tray().showPanel();
    panel = app->tray().panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::keyClick(panel->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits.count(), 1) << "Ctrl+Q in the tray panel";
    if (panel)
        panel->close();
}

// A sheet or window opened by a key shows the focus ring on the control the keyboard starts on
// at once (the cleanup sheet's first check box, the settings window's tabs); one opened by a
// click shows none until the keyboard moves.
TEST_F(ShellKeysTest, ASheetOrWindowOpenedByAKeyShowsItsFocusRingAtOnce) {
    startOn(projectFolder());
    QPushButton* cleanup = results()->toolStrip()->cleanupButton();
    cleanup->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    QPointer<CleanupView> sheet = results()->cleanupSheet();
    ASSERT_TRUE(sheet);
    activate(sheet);
    ASSERT_FALSE(sheet->cards().empty());
    QWidget* first = sheet->cards().front()->checkBox();
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(FocusRing::wanted(*first)) << "no ring on the cleanup sheet opened with Space";
    press(Qt::Key_Escape);

    activate(&window());
    press(Qt::Key_Comma, Qt::ControlModifier);
    QPointer<SettingsWindow> settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    activate(settings);
    QWidget* tabs = settings->view()->tabs()->tabBar();
    EXPECT_EQ(QApplication::focusWidget(), tabs);
    EXPECT_TRUE(FocusRing::wanted(*tabs)) << "no ring in the settings window opened with Ctrl+,";
    press(Qt::Key_W, Qt::ControlModifier);

    // Opened by a click: no ring yet.
    activate(&window());
    click(cleanup);
    sheet = results()->cleanupSheet();
    ASSERT_TRUE(sheet);
    activate(sheet);
    EXPECT_FALSE(FocusRing::wanted(*sheet->cards().front()->checkBox()));
    press(Qt::Key_Escape);
}

// A damaged settings file at the first start: the tour comes first and its keys work; the
// notice about the settings opens once the tour closes.
TEST_F(ShellKeysTest, TheTourComesBeforeTheStartUpNotice) {
    write(settingsFile, "{ not json");
    start();
    QCoreApplication::processEvents();
    QPointer<LockedSheet> tour = sheets().onboardingSheet();
    ASSERT_TRUE(tour);
    EXPECT_FALSE(sheets().notice()) << "the notice opened over the tour";
    activate(tour);
    auto* view = tour->findChild<OnboardingView*>();
    ASSERT_TRUE(view);
    press(Qt::Key_Return);
    EXPECT_EQ(view->page(), 1) << "Return is the tour's";
    QSignalSpy quits(app.get(), &TarvenikApp::quitRequested);
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1) << "Ctrl+Q with the tour open";
    ASSERT_TRUE(model().alertMessage());

    model().setShowOnboarding(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitFor([&] { return sheets().notice() != nullptr; }));
    EXPECT_EQ(sheets().notice()->text(), *model().alertMessage());
}

} // namespace
} // namespace tarvenik::testing
