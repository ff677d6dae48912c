// The real main window on the results screen, as a screen reader's object navigation finds it:
// every control Tab reaches (the toolbar's, the screen's, the Delete List's) is a child of a
// child of the window, each naming its parent back, and a file name with markup characters
// reads literally wherever it is named. Then the same window through the changes a reader must
// hear, as its bridge hears them.

#include "AccessibleWalk.h"
#include "JourneyFixture.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/ResultsAnnouncer.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace tarvenik::testing {
namespace {

class AccessibilityMainWindowTest : public JourneyTest {
protected:
    // A scan of a folder with a subfolder two levels deep, open on the results screen.
    void startOnWalked() {
        // The shape matters to the steps below: sub has two direct children, plain and deeper,
        // which is where "2 items" comes from, as leaf is not counted. The steps also rely on the
        // row of the hostile name coming right after the row of sub.
        const std::string folder = dir / "Walked";
        fixtures::makeDirs(folder + "/sub/deeper");
        write(folder + "/" + walk::hostileName, std::string(3000, 'x'));
        write(folder + "/sub/plain", std::string(1000, 'x'));
        write(folder + "/sub/deeper/leaf", std::string(500, 'x'));
        // A fatal failure leaves only the function it happens in, so each level wraps the call to
        // stop as well. The tests do the same with this method.
        ASSERT_NO_FATAL_FAILURE(startOn(folder));
    }
};

TEST_F(AccessibilityMainWindowTest, ResultsScreenFromTheWindowDown) {
    ASSERT_NO_FATAL_FAILURE(startOnWalked());
    FileNode* named = node(walk::hostileName);
    ASSERT_TRUE(named);
    // Listing and selecting the node brings the name with markup into more places than its row, so
    // the walk meets it there too.
    model().addToCollector(named, true);
    model().setSelected(named);
    // Lets the event loop run, so that the views have caught up with the model before the walk
    // looks at them.
    settle(50);

    const std::vector<QWidget*> windows{&window()};
    const std::vector<walk::Reached> reached = walk::walkWindows(windows);
    walk::expectControlsReached(windows, reached);
    walk::expectPlainTexts(reached, true);
}

// The walk over the changes a screen reader must hear, one after the other in the same window.
// After each: every focus event names an element that has a name and can take the keyboard,
// the last one names the element the window's focus leads to (what the reader reads next is
// where the keyboard is), every announcement is made once, and the change's own state changes
// and announcements are heard.
TEST_F(AccessibilityMainWindowTest, ReadersHearEachChangeOnceAndWhereTheKeyboardIs) {
    ASSERT_NO_FATAL_FAILURE(startOnWalked());
    // Starts listening after the results are open, so the events of the scan are not recorded. The
    // steps use it by reference, and some of them clear it partway through.
    walk::EventSpy spy;
    // What the row of a node reads in the list or tree shown.
    const auto treeRow = [&](const char* path) -> QString {
        // The content is fetched on each call because the steps switch between tree and list. If
        // it is not a row list the text is empty, and the loop below reports that instead of
        // comparing against nothing.
        auto* rows = qobject_cast<RowListView*>(sidebar()->content());
        return rows ? rows->accessibleTextAt(rows->rowOf(node(path))) : QString();
    };
    const auto tipText = [](CoachStep step) {
        return std::vector<QString>{CoachBubble::title(step), CoachBubble::text(step)};
    };
    // Looks the view up each time, since the sheet comes and goes during the test; nullptr means
    // the tour is not open.
    const auto tour = [&]() -> OnboardingView* {
        LockedSheet* sheet = window().contentView()->sheets().onboardingSheet();
        return sheet ? sheet->findChild<OnboardingView*>() : nullptr;
    };
    // Asks the accessibility interface and not the widget, so the text is what a screen reader
    // would be given at that moment.
    const auto chartDescription = [&] {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(chart());
        return element ? element->text(QAccessible::Description) : QString();
    };
    const QString trashedName = walk::hostile;

    // Matched against the start of the element's name because a row's text goes on after the file
    // name.
    struct StateHeard {
        QString name; // the start of the element's name
        bool expanded;
    };
    // One step and what must be heard after it. An empty function switches off only its own check:
    // without focused any element may have the focus, and without announced no particular text is
    // required, but nothing may be said twice. The functions run after act, so they can take the
    // expected text from the new state.
    struct Transition {
        std::string what;
        std::function<void()> act;
        // The row the keyboard stays on or goes to, by its name; none: any element.
        std::function<QString()> focused;
        std::vector<StateHeard> states;
        // The pieces of text one announcement says together (its title and text).
        std::function<std::vector<QString>()> announced;
        std::function<void()> after; // further checks of the change's own
    };
    // The order matters, since each step starts from what the one before left behind: collapsing
    // needs the expanded folder, the stored result needs the home screen. A step that is added,
    // moved or removed can change the selected row for those after it.
    const std::vector<Transition> transitions{
        {"the tips appear",
         [&] { model().replayCoachMarks(); },
         {},
         {},
         [&] { return tipText(CoachStep::chart); }},
        {"the next tip",
         [&] {
             // An ASSERT leaves only this lambda. The loop checks for fatal failures after each
             // act, so the following steps do not run on a missing bubble.
             auto* bubble = results()->findChild<CoachBubble*>();
             ASSERT_TRUE(bubble && bubble->isVisible());
             bubble->nextButton()->click();
         },
         {},
         {},
         [&] { return tipText(CoachStep::list); }},
        {"the tips are skipped",
         [&] { results()->findChild<CoachBubble*>()->skipButton()->click(); },
         {},
         {},
         {}},
        {"the tour opens",
         [&] {
             model().setShowOnboarding(true);
             // The sheet appears after the model has changed, so the event loop has to run before
             // the tour can be found.
             settle(20);
             ASSERT_TRUE(tour());
         },
         {},
         {},
         {}},
        {"a tour page turn",
         [&] { tour()->primaryButton()->click(); },
         {},
         {},
         [] {
             return std::vector<QString>{QStringLiteral("Scan a disk or a folder"),
                                         QStringLiteral("Scan a disk from the home screen.")};
         }},
        {"a tour page turn back",
         [&] { tour()->backButton()->click(); },
         {},
         {},
         [] {
             return std::vector<QString>{QStringLiteral("Welcome to Tarvenik"),
                                         QStringLiteral("This short tour shows the basics.")};
         }},
        {"the tour is skipped", [&] { tour()->skipButton()->click(); }, {}, {}, {}},
        {"the tree takes the keyboard on a folder",
         [&] {
             // Focus in Qt follows the active window, so the main window is made active before its
             // content takes the keyboard.
             window().activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
             model().setSidebarMode(AppModel::SidebarMode::tree);
             // The content is fetched after the mode change has settled, so that the focus goes to
             // the tree and not to the view shown before it.
             settle(20);
             model().setSelected(node("sub"));
             sidebar()->content()->setFocus(Qt::TabFocusReason);
         },
         [&] { return treeRow("sub"); },
         {},
         {}},
        // The row keeps the keyboard and its place: no focus again, the status tells the change.
        {"Right expands the folder",
         [&] { key(Qt::Key_Right); },
         {},
         {{QStringLiteral("sub"), true}},
         [] { return std::vector<QString>{QStringLiteral("expanded, 2 items")}; }},
        {"Left collapses it",
         [&] { key(Qt::Key_Left); },
         {},
         {{QStringLiteral("sub"), false}},
         [] { return std::vector<QString>{QStringLiteral("collapsed")}; }},
        {"Down moves to the next row",
         [&] { key(Qt::Key_Down); },
         [&] { return treeRow(walk::hostileName.c_str()); },
         {},
         {}},
        {"Up moves back", [&] { key(Qt::Key_Up); }, [&] { return treeRow("sub"); }, {}, {}},
        {"the node menu opens and closes",
         [&] {
             // The key press has to return with the menu still open, so that the menu can be
             // closed here. After that the focus must be told on the row again, or a reader would
             // not know where the keyboard went.
             key(Qt::Key_Menu);
             QWidget* menu = QApplication::activePopupWidget();
             ASSERT_TRUE(qobject_cast<QMenu*>(menu));
             menu->close();
         },
         [&] { return treeRow("sub"); },
         {},
         {}},
        {"the list takes the keyboard on the same row",
         [&] {
             model().setSidebarMode(AppModel::SidebarMode::list);
             settle(20);
             sidebar()->content()->setFocus(Qt::TabFocusReason);
         },
         [&] { return treeRow("sub"); },
         {},
         {}},
        {"Down moves to the next row of the list",
         [&] { key(Qt::Key_Down); },
         [&] { return treeRow(walk::hostileName.c_str()); },
         {},
         {}},
        {"Ctrl+Backspace lists the row",
         [&] { key(Qt::Key_Backspace, Qt::ControlModifier); },
         {},
         {},
         [&] {
             // The piece ends at the comma and leaves open what follows, since pieces are looked
             // for inside the announcement and need not be all of it.
             return std::vector<QString>{QStringLiteral("Added ") + trashedName +
                                         QStringLiteral(" to the Delete List, 1 item, ")};
         }},
        {"Ctrl+Backspace takes it off the list",
         [&] { key(Qt::Key_Backspace, Qt::ControlModifier); },
         {},
         {},
         [&] {
             return std::vector<QString>{QStringLiteral("Removed ") + trashedName +
                                         QStringLiteral(" from the Delete List, now empty")};
         }},
        {"Return opens the folder",
         [&] {
             model().setSelected(node("sub"));
             settle(20);
             // Selecting the row makes events of its own. They are dropped here so that only what
             // Return causes is judged.
             spy.heard.clear();
             key(Qt::Key_Return);
         },
         {},
         {},
         [] { return std::vector<QString>{QStringLiteral("sub, 2 items")}; }},
        {"Left goes back up", [&] { key(Qt::Key_Left); }, [&] { return treeRow("sub"); }, {}, {}},
        {"Right opens the folder",
         [&] { key(Qt::Key_Right); },
         {},
         {},
         [] { return std::vector<QString>{QStringLiteral("sub, 2 items")}; }},
        {"Left goes back up again", [&] { key(Qt::Key_Left); }, [&] { return treeRow("sub"); }, {}, {}},
        {"Ctrl+Down opens the folder",
         [&] { key(Qt::Key_Down, Qt::ControlModifier); },
         {},
         {},
         [] { return std::vector<QString>{QStringLiteral("sub, 2 items")}; }},
        {"Left goes back up once more",
         [&] {
             // Two keys in one step, so several focus events may come. Each must name a usable
             // element, but only the last one is compared with the expected row.
             key(Qt::Key_Left);
             key(Qt::Key_Down);
         },
         [&] { return treeRow(walk::hostileName.c_str()); },
         {},
         {}},
        {"a move to the Trash of the selected item",
         [&] {
             FileNode* gone = node(walk::hostileName);
             ASSERT_TRUE(gone);
             model().addToCollector(gone, true);
             model().setSelected(gone);
             // Makes sure the name is in the chart's description before the move; otherwise its
             // absence afterwards would prove nothing.
             ASSERT_TRUE(chartDescription().contains(trashedName)) << chartDescription().toStdString();
             // The first click only brings up the question, and the move starts with its button.
             // Waiting for the background work makes sure the move is over before anything is
             // checked.
             click(results()->deleteListBar()->trashButton());
             ASSERT_TRUE(results()->trashConfirmation());
             click(results()->trashConfirmation()->moveButton());
             model().waitForBackgroundWork();
             // As a desktop does when the question goes (the offscreen platform does not).
             window().activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
         },
         {},
         {},
         {},
         [&] {
             // The node is looked up again by name and the earlier pointer is not used, because
             // the item has left the tree by now.
             EXPECT_FALSE(node(walk::hostileName));
             EXPECT_FALSE(chartDescription().contains(trashedName)) << chartDescription().toStdString();
             const std::vector<walk::EventSpy::Heard> described = spy.of(QAccessible::DescriptionChanged);
             ASSERT_FALSE(described.empty()) << "the chart's new description is told";
             // Only the last description counts; earlier events of the same step may still carry
             // the old text.
             EXPECT_FALSE(described.back().description.contains(trashedName))
                 << described.back().description.toStdString();
             const std::map<std::string, int> said = spy.announcements();
             // Checks the beginning and the end of the notice and leaves the part in the brackets
             // open. "Moved 1 item (" must stand at the very start, which the containment check of
             // announced could not tell.
             EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const auto& s) {
                 return s.first.find("Moved 1 item (") == 0 &&
                        s.first.find(") to the Trash.") != std::string::npos;
             })) << "the notice is not said";
         }},
        {"Put Back by its keys",
         [&] {
             key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
             model().waitForBackgroundWork();
         },
         {},
         {},
         [] {
             // Two pieces, with the text between the brackets left out. Both have to occur in the
             // same announcement.
             return std::vector<QString>{QStringLiteral("Put back 1 item ("),
                                         QStringLiteral(") from the Trash.")};
         },
         [&] { EXPECT_TRUE(node(walk::hostileName)); }},
        {"Escape from the search with no row selected",
         [&] {
             // With nothing selected Escape has no row to return to, so the folder's own text is
             // expected instead.
             model().setSelected(nullptr);
             key(Qt::Key_F, Qt::ControlModifier);
             QLineEdit* field = sidebar()->searchBar()->field();
             ASSERT_TRUE(field->hasFocus());
             QTest::keyClicks(field, QStringLiteral("p"));
             // Waits until the search for "p" is finished and not just typed, so that no late
             // result of it is heard after the spy has been cleared.
             ASSERT_TRUE(
                 waitFor([&] { return !model().isSearching() && model().searchQuery().text == "p"; }));
             settle(20);
             spy.heard.clear();
             key(Qt::Key_Escape);
         },
         {},
         {},
         [&] { return std::vector<QString>{ResultsAnnouncer::folderText(*model().root())}; }},
        {"the home screen", [&] { click(buttonOf(results()->toolbar()->homeAction())); }, {}, {}, {}},
        {"a stored result opens",
         [&] {
             // The card exists because the scan at the start of the test was stored; opening it
             // must announce the folder just as going back to it did.
             auto* home = screenAs<HomeView>();
             ASSERT_TRUE(home && !home->folderCards().empty());
             click(home->folderCards().front()->viewButton());
             ASSERT_TRUE(waitForResults());
         },
         {},
         {},
         [&] { return std::vector<QString>{ResultsAnnouncer::folderText(*model().root())}; }},
    };

    for (const Transition& t : transitions) {
        SCOPED_TRACE(t.what);
        spy.heard.clear();
        t.act();
        // Stops the test if act failed fatally, since the checks and the next steps would work on
        // objects that are not there. The leading colons are needed because inside this namespace
        // testing means tarvenik::testing.
        if (::testing::Test::HasFatalFailure())
            return;
        // Gives delayed focus changes and announcements time to arrive before the spy is read.
        settle(30);

        const std::vector<walk::EventSpy::Heard> focus = spy.of(QAccessible::Focus);
        for (const walk::EventSpy::Heard& h : focus) {
            const std::string& what = h.className;
            EXPECT_FALSE(h.name.trimmed().isEmpty())
                << "focus on " << what << " without a name, role " << h.role;
            EXPECT_TRUE(h.state.focusable)
                << "focus on " << what << " '" << h.name.toStdString() << "', which takes no keyboard";
        }
        // After a menu, sheet or window has closed there may be no active window, or one no longer
        // visible. The main window is then taken as the place where the keyboard is.
        QWidget* active = QApplication::activeWindow();
        if (!active || !active->isVisible())
            active = &window();
        QAccessibleInterface* keyboard = walk::focusedElement(active);
        // No focus event at all is fine when the keyboard has not moved, as when a folder expands
        // in place. If there were some, the last must agree with the real focus.
        if (!focus.empty()) {
            EXPECT_EQ(focus.back().element, keyboard)
                << "the last focus event names '" << focus.back().name.toStdString()
                << "', the keyboard is on '"
                << (keyboard ? keyboard->text(QAccessible::Name).toStdString() : std::string("nothing"))
                << "'";
        }
        if (t.focused) {
            const QString expected = t.focused();
            EXPECT_FALSE(expected.isEmpty()) << "the row is shown";
            // Reported separately because back() must not be called on an empty vector.
            if (focus.empty()) {
                ADD_FAILURE() << "no focus event; the keyboard should be on " << expected.toStdString();
            } else {
                EXPECT_EQ(focus.back().name.toStdString(), expected.toStdString());
                // The focus must be told on the row itself. If the list or tree were named, the
                // reader would not learn which row is current.
                EXPECT_TRUE(focus.back().role == QAccessible::TreeItem ||
                            focus.back().role == QAccessible::ListItem)
                    << "a row, not its list: role " << focus.back().role;
            }
        }
        for (const StateHeard& s : t.states) {
            bool heard = false;
            // Looks for one event that fits in all three ways: the name starts as expected, the
            // event is about expanding or collapsing, and the state after it is the wanted one.
            // Other state changes in the same step are allowed.
            for (const walk::EventSpy::Heard& h : spy.of(QAccessible::StateChanged))
                if (h.name.startsWith(s.name) && (h.changed.expanded || h.changed.collapsed) &&
                    static_cast<bool>(h.state.expanded) == s.expanded)
                    heard = true;
            EXPECT_TRUE(heard) << s.name.toStdString() << (s.expanded ? " expanded" : " collapsed")
                               << " is not told";
        }
        // Counts how often each text was said. The same text twice in one step fails even when the
        // step expects no announcement of its own.
        const std::map<std::string, int> said = spy.announcements();
        for (const auto& [text, times] : said)
            EXPECT_EQ(times, 1) << "said " << times << " times: " << text;
        if (t.announced) {
            const std::vector<QString> pieces = t.announced();
            // All pieces must be in one announcement; a title and a text said separately do not
            // pass. An announced function has to return at least one piece, because the failure
            // message reads the first.
            const auto saysAll = [&](const std::string& text) {
                return std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) {
                    return QString::fromStdString(text).contains(piece);
                });
            };
            EXPECT_TRUE(
                std::any_of(said.begin(), said.end(), [&](const auto& s) { return saysAll(s.first); }))
                << "not said: " << pieces.front().toStdString() << " (" << said.size() << " said)";
        }
        // Runs last and before the next clear, so a step's own checks still see all the events it
        // caused.
        if (t.after)
            t.after();
    }
}

} // namespace
} // namespace tarvenik::testing
