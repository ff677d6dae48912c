// Where the keyboard lands when a screen appears, by every route to it, in the program's own
// main window: the home screen holds it itself, the results screen gives it to the list or
// tree, the progress screen to Cancel; never a button that starts a scan, and the main window
// is active again when the folder dialog closes, whatever it answered.

#include "JourneyFixture.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Home/FullDiskAccessBanner.h"
#include "Tarvenik/Views/Home/GettingStartedCard.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <filesystem>

namespace tarvenik::testing {
namespace {

// One test drives a single program session through a chain of routes, each starting on the screen
// the route before it left, so their order matters. The fixture's lookups find the current
// screen's controls anew on every call, and its helpers press keys in place or bring a wanted
// screen up first. After each route the loop compares the widget holding the keyboard with the
// landing the route names. On the home screen it then presses Space and Return to see that the
// program stays there.
class ScreenLanding : public JourneyTest {
protected:
    ScreenLanding() {
        // The startup disk has no stored scan: its "Scan" is the home screen's first Tab stop.
        platform.volumes->volumes =
            std::vector<VolumeValues>{volumeValues("/", "System", 1'000'000'000, 400'000'000)};
    }

    // A press and release of `key` sent to the control with the keyboard, the event loop left
    // still: a scan started or cancelled by it has not ended meanwhile.
    static void pressInPlace(Qt::Key key) {
        // The control is looked up once, before the press, so the release reaches the same widget
        // even if the press moves the keyboard. sendEvent delivers both directly, without turning
        // the event loop.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(focus, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(focus, &up);
    }
    HomeView* home() const { return screenAs<HomeView>(); }
    FolderCard* card() const {
        // Null when home is not on screen or shows no folder card; otherwise the first card.
        return home() && !home()->folderCards().empty() ? home()->folderCards().front() : nullptr;
    }
    // The list, tree or search results the results screen shows.
    QWidget* rows() const {
        QWidget* content = sidebar() ? sidebar()->content() : nullptr;
        // The content is either the item view itself or a widget with the view inside it. Without
        // a sidebar the answer is null.
        if (!content || qobject_cast<QAbstractItemView*>(content))
            return content;
        return content->findChild<QAbstractItemView*>();
    }
    QWidget* homeButton() const {
        ResultsToolbar* toolbar = results()->toolbar();
        // A toolbar action is not a widget; this is the button the toolbar made for it. Needs the
        // results screen to be shown.
        return toolbar->widgetForAction(toolbar->homeAction());
    }
    // Every button of the screen shown that starts a scan.
    QList<QWidget*> scanButtons() const {
        // Gathered from whichever screen is up, hidden buttons included. With neither home nor
        // results shown, the list stays empty.
        QList<QWidget*> all;
        if (HomeView* h = home()) {
            for (DiskCard* c : h->diskCards())
                all << c->scanButton() << c->rescanButton();
            for (FolderCard* c : h->folderCards())
                all << c->scanButton() << c->rescanButton();
        }
        if (ExplorerView* r = results())
            all << r->toolbar()->widgetForAction(r->toolbar()->rescanAction());
        return all;
    }
    void toHome() {
        // Does nothing but wait when home is already up, so a route can call it from either
        // screen.
        if (!home())
            model().goHome();
        ASSERT_TRUE(waitFor([&] { return home() != nullptr; }));
    }
    void toResults() {
        // Both are needed: a results screen still on show while the model is in another phase does
        // not count as arrived.
        if (results() && model().phase() == AppModel::Phase::results)
            return;
        toHome();
        ASSERT_TRUE(card());
        // View Results opens the stored scan when the card offers it; otherwise the folder is
        // scanned now. Either way the results screen follows.
        click(card()->viewButton()->isVisible() ? card()->viewButton() : card()->scanButton());
        ASSERT_TRUE(waitForResults());
    }
    static std::string describe(const QWidget* w) {
        if (!w)
            return "nothing";
        // Gives the class name, with a button's label added when it has one, such as QPushButton
        // 'Cancel'. Two widgets of one class and label read the same, so this text alone does not
        // prove identity.
        std::string name = w->metaObject()->className();
        if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
            name += " '" + button->text().toStdString() + "'";
        return name;
    }
};

// The results screen has two landings: rows for its list or tree, chart when the chart had the
// keyboard before.
enum class Landing { home, rows, chart, cancel };

// The action runs first and may be empty, as for start-up; the expected landing is checked
// afterwards.
struct Route {
    const char* name;
    Landing expected;
    std::function<void()> act;
};

TEST_F(ScreenLanding, EveryRouteToAScreenLandsTheKeyboardOnItsLanding) {
    // Reports is saved in the settings below and so gets a card; Photos is not, and is reached
    // only by typing its path in the folder dialog.
    const std::string folder = platform.folders.home + "/Reports";
    write(folder + "/figures.ods", pattern(64'000, 'q'));
    write(folder + "/drafts/old.txt", pattern(8'000, 'd'));
    const std::string other = platform.folders.home + "/Photos";
    write(other + "/beach.jpg", pattern(30'000, 'p'));
    const std::string accessProbe = platform.folders.home + "/Library/Safari";
    {
        // Written before start(), so the program finds the settings when it comes up. The block
        // destroys this store before that.
        JsonSettingsStore stored(settingsFile);
        stored.setValue(SettingsKey::onboardingDone, true);
        stored.setValue(SettingsKey::coachMarksDone, true);
        stored.setValue(SettingsKey::savedFolders, QStringList{QString::fromStdString(folder)});
    }
    // The real folder dialog, over the main window.
    auto picker = std::make_shared<DialogFolderPicker>();
    // A function rather than a pointer, because the picker is set up before start() and the parent
    // has to be looked up when a dialog needs it.
    picker->setParentProvider([]() -> QWidget* { return MainWindow::current(); });
    folderPicker = picker;
    start();

    const std::vector<Route> routes{
        {"start-up", Landing::home, [] {}},
        {"the getting-started card's Hide pressed with Space", Landing::home,
         [&] {
             ASSERT_TRUE(home()->gettingStartedCard() && home()->gettingStartedCard()->isVisible());
             // The keyboard is put on the very button whose card is about to go, so the landing
             // has to move elsewhere.
             home()->gettingStartedCard()->hideButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             // An object handed to deleteLater() lives until its deferred delete event is
             // delivered. Delivering it here lets the next line see that the card is gone.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_FALSE(home()->gettingStartedCard());
         }},
        {"the access banner hidden while its button has the keyboard", Landing::home,
         [&] {
             write(accessProbe, "not a folder"); // unreadable as a folder: no access
             model().checkFullDiskAccess();
             ASSERT_TRUE(home()->accessBanner()->isVisible());
             home()->accessBanner()->settingsButton()->setFocus(Qt::TabFocusReason);
             // With the file gone the second check finds access again, which hides the banner
             // while its button still holds the keyboard.
             std::filesystem::remove(accessProbe);
             model().checkFullDiskAccess();
             EXPECT_FALSE(home()->accessBanner()->isVisible());
         }},
        // No result is open: the cancelled scan goes back home.
        {"a scan started from home with Space", Landing::cancel,
         [&] {
             card()->scanButton()->setFocus(Qt::TabFocusReason);
             pressInPlace(Qt::Key_Space);
         }},
        {"that scan cancelled with Space", Landing::home,
         [&] {
             ASSERT_EQ(model().phase(), AppModel::Phase::scanning);
             // Space goes to whatever has the keyboard, so this cancels only because the route
             // before landed on Cancel.
             pressInPlace(Qt::Key_Space);
             // A finished scan would have left a tree, so a null root shows that the cancel came
             // first.
             ASSERT_FALSE(model().root()) << "the scan ended before it was cancelled";
         }},
        {"a scan finished (the folder's Scan pressed with Space)", Landing::rows,
         [&] {
             card()->scanButton()->setFocus(Qt::TabFocusReason);
             // Unlike the in-place press two routes earlier, this scan is left to finish. Its
             // stored result is what the View Results routes below open.
             press(Qt::Key_Space);
             ASSERT_TRUE(waitForResults());
         }},
        {"Ctrl+N from the list", Landing::home,
         [&] {
             rows()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_N, Qt::ControlModifier);
         }},
        {"a stored result opened (View Results pressed with Space)", Landing::rows,
         [&] {
             card()->viewButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             ASSERT_TRUE(waitForResults());
         }},
        {"Ctrl+N from the tree", Landing::home,
         [&] {
             // The choice of tree outlasts the screen: the next route opens its result as a tree,
             // and the one after that switches back to the list.
             app->commands().action(Command::asTree)->trigger();
             rows()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_N, Qt::ControlModifier);
         }},
        {"a stored result opened in the tree (View Results clicked)", Landing::rows,
         [&] {
             click(card()->viewButton());
             ASSERT_TRUE(waitForResults());
         }},
        {"the toolbar's Home pressed with Space", Landing::home,
         [&] {
             app->commands().action(Command::asList)->trigger();
             homeButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
         }},
        {"the toolbar's Home clicked", Landing::home,
         [&] {
             toResults();
             click(homeButton());
         }},
        {"the breadcrumb's first crumb pressed with Space", Landing::home,
         [&] {
             toResults();
             Breadcrumb* crumbs = sidebar()->breadcrumb();
             crumbs->setFocus(Qt::TabFocusReason);
             // Space acts on the crumb the keyboard is on, so this makes sure that it is the first
             // one, the way home.
             ASSERT_EQ(crumbs->keyboardItem(), 0);
             ASSERT_EQ(crumbs->items().front().kind, Breadcrumb::Item::Kind::home);
             press(Qt::Key_Space);
         }},
        {"the breadcrumb's first crumb clicked", Landing::home,
         [&] {
             toResults();
             Breadcrumb* crumbs = sidebar()->breadcrumb();
             // The crumb is clicked by position, at the centre of its rectangle within the
             // breadcrumb.
             click(crumbs, crumbs->itemRect(crumbs->items().front()).center().toPoint());
         }},
        // With a result open, a cancelled scan goes back to it.
        {"a rescan started from home with Space", Landing::cancel,
         [&] {
             card()->rescanButton()->setFocus(Qt::TabFocusReason);
             pressInPlace(Qt::Key_Space);
         }},
        {"that rescan cancelled with Space", Landing::rows,
         [&] {
             pressInPlace(Qt::Key_Space);
             ASSERT_TRUE(waitForResults());
         }},
        {"a rescan from the results screen cancelled with Escape", Landing::rows,
         [&] {
             toResults();
             rows()->setFocus(Qt::TabFocusReason);
             app->commands().action(Command::rescan)->trigger();
             ASSERT_EQ(model().phase(), AppModel::Phase::scanning);
             // Sent to the window, since shortcuts are matched on that path; an event sent
             // straight to a widget, as pressInPlace does, would pass them by.
             QTest::keyClick(QGuiApplication::focusWindow(),
                             Qt::Key_Escape); // its shortcut cancels on the press
             ASSERT_TRUE(waitForResults());
         }},
        {"the folder dialog cancelled with Escape", Landing::home,
         [&] {
             // The route before ended on results, and a cancelled dialog should leave the screen
             // it was opened from.
             toHome();
             press(Qt::Key_O, Qt::ControlModifier);
             ASSERT_TRUE(shownFolderDialog());
             press(Qt::Key_Escape);
         }},
        {"the folder dialog accepted with Return", Landing::rows,
         [&] {
             press(Qt::Key_O, Qt::ControlModifier);
             FolderDialog* shown = shownFolderDialog();
             ASSERT_TRUE(shown);
             // The object name Qt's own file dialog gives its path field.
             auto* path = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             ASSERT_TRUE(path && path->hasFocus());
             path->setText(QString::fromStdString(other)); // as typed
             press(Qt::Key_Return);
             ASSERT_TRUE(waitForResults());
             // Tells the typed folder's scan from a result of the saved folder, which would also
             // show the results screen.
             ASSERT_EQ(std::string(*model().root()->rootPath()), other);
         }},
        {"Ctrl+N from the chart", Landing::home,
         [&] {
             // Leaving with the keyboard in the chart prepares the next route, which expects it
             // back there instead of in the rows.
             chart()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_N, Qt::ControlModifier);
         }},
        {"a stored result opened after the chart had the keyboard", Landing::chart,
         [&] {
             card()->viewButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             ASSERT_TRUE(waitForResults());
         }},
    };

    std::string table;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        route.act();
        // An ASSERT in a route or helper returns from that function alone. Stopping here keeps
        // later routes from starting on the wrong screen.
        if (HasFatalFailure())
            return;
        // No test activates the window: the program does, after a dialog as everywhere else.
        // (A scan in progress is looked at before the event loop turns and ends it.)
        if (route.expected != Landing::cancel) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window(); }))
                << "the main window is not active";
        }
        // Read after the wait for activation, because no widget has the keyboard while the program
        // has no active window.
        QWidget* focus = QApplication::focusWidget();
        table += std::string("  ") + route.name + ": " + describe(focus) + "\n";
        EXPECT_FALSE(scanButtons().contains(focus)) << "a button that starts a scan has the keyboard";
        switch (route.expected) {
        case Landing::home:
            ASSERT_TRUE(home());
            EXPECT_EQ(describe(focus), describe(home()));
            // With the keyboard somewhere else, Space could press a button, even start a scan, and
            // upset the routes that follow.
            if (focus != home() || scanButtons().contains(focus))
                break;
            // Space and Return do nothing there.
            press(Qt::Key_Space);
            press(Qt::Key_Return);
            EXPECT_EQ(model().phase(), AppModel::Phase::home);
            break;
        case Landing::rows:
            ASSERT_TRUE(results());
            // Compared as text first for a readable failure message; the pointer comparison after
            // it settles that it is the same widget.
            EXPECT_EQ(describe(focus), describe(rows()));
            EXPECT_EQ(focus, rows());
            break;
        case Landing::chart:
            ASSERT_TRUE(results());
            EXPECT_EQ(focus, chart());
            break;
        case Landing::cancel: {
            auto* scanning = screenAs<ScanningView>();
            ASSERT_TRUE(scanning) << "the scan ended before the test looked";
            EXPECT_EQ(describe(focus), describe(scanning->cancelButton()));
            break;
        }
        }
    }
    // Failed EXPECTs still get here, so the table shows where each route landed; a failed ASSERT
    // ends the test before it is printed.
    std::printf("Where the keyboard is after each route:\n%s", table.c_str());
}

} // namespace
} // namespace tarvenik::testing
