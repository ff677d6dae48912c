// Where the keyboard goes on the results screen when the control that has it goes away: after
// each action that takes a control away it is in the list, tree, search results or chart the
// rule names, and the next Space is the screen's (a preview), never a toolbar or card button's.

#include "ResultsFixture.h"

#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/SearchResultsView.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Explorer/TreeList.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace tarvenik::testing {
namespace {

using namespace std::chrono_literals;

// Puts the keyboard on a control, makes that control disappear, and checks which widget has the
// keyboard next. Each row of a table performs one such action on a results window and returns the
// widget expected to take over; the loop after the table builds the window, runs the row and
// compares. One model serves all rows while the window is new for each, so the loop must reset the
// model before it builds the window. A final Space, sent to the window, shows whether the screen
// or some button receives it.
class FocusRuleTest : public ResultsTest {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp and the test body. 1.5 seconds
    // keeps the timeout row short and still leaves the other rows time to press a button in the
    // notice.
    FocusRuleTest() { platform.timings.trashNotice = 1500ms; }

    SidebarView& sidebar(ResultsHost& host) const { return *host.view->findChild<SidebarView*>(); }
    // Looked up again on each call because the sidebar's content changes with its state: the rows
    // meet a SearchResultsList during a search and a TreeList in tree mode.
    QWidget* content(ResultsHost& host) const { return sidebar(host).content(); }
    // A press as the window system delivers it, to the window that has the keyboard.
    static void press(Qt::Key key) {
        // The key goes to the window and Qt passes it on to that window's focus widget, so a wrong
        // focus shows up as a wrong effect. Sending it straight to a widget would hide that.
        QWindow* target = QGuiApplication::focusWindow();
        // A failure here leaves press but not the row that called it, which runs on to its own
        // checks.
        ASSERT_TRUE(target);
        QTest::keyClick(target, key);
        QCoreApplication::processEvents();
    }
    static std::string describe(const QWidget* w) { return w ? w->metaObject()->className() : "nothing"; }
};

// One row of the table. The name goes into SCOPED_TRACE, so a failure in the action or in the
// shared checks says which row it belongs to.
struct Case {
    const char* name;
    // Does what takes the control away; returns the widget that should have the keyboard.
    std::function<QWidget*(ResultsHost&)> act;
};

TEST_F(FocusRuleTest, AControlThatGoesAwayHandsTheKeyboardToTheViewTheRuleNames) {
    // The lambdas below keep this reference for the whole test, but the tree is replaced before
    // each row. Nodes are therefore looked up by name inside the rows and not held across them.
    AppModel& m = openFruit();
    const auto list = [&](ResultsHost& host) { return content(host); };
    // Trashes through the model, without the confirmation question, because the rows that use this
    // are about the notice that follows.
    const auto trashApple = [&](ResultsHost& host) {
        m.addToCollector(node("apple"), true);
        m.trashCollected();
        EXPECT_TRUE(host.view->trashNotice()->isVisible());
    };
    // Leaves the keyboard on the first result, ready for the key under test.
    const auto search = [&](ResultsHost& host, const char* text) -> QWidget* {
        SearchQuery query;
        query.text = text;
        m.setSearchQuery(query);
        // The search finishes in the background, so the sidebar's content is read after the wait.
        EXPECT_TRUE(waitFor([&] { return !m.isSearching(); }));
        auto* results = qobject_cast<SearchResultsList*>(content(host));
        EXPECT_TRUE(results);
        // ASSERT_TRUE needs a function returning void, so a lambda with a result uses EXPECT_TRUE
        // and then returns by hand before the null pointer is used.
        if (!results)
            return nullptr;
        results->view()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down); // the first result
        return results->view();
    };
    const std::vector<Case> cases{
        {"Move to Trash confirmed by keys",
         [&](ResultsHost& host) {
             m.addToCollector(node("banana"), true);
             DeleteListBar& bar = *host.view->deleteListBar();
             bar.trashButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             TrashConfirmation* question = host.view->trashConfirmation();
             EXPECT_TRUE(question);
             if (!question)
                 return list(host);
             // The question is a window of its own and press sends to the window with the
             // keyboard, so it must be active before its button can receive the Space.
             question->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(question));
             question->moveButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             // Shows that the move was carried out; a question that merely closed would leave
             // banana collected.
             EXPECT_TRUE(m.collector().empty());
             return list(host);
         }},
        {"Move to Trash confirmed by clicks",
         [&](ResultsHost& host) {
             m.addToCollector(node("banana"), true);
             DeleteListBar& bar = *host.view->deleteListBar();
             // A mouse click is delivered to the widget it names, so unlike the row above this one
             // needs no activation of the question.
             QTest::mouseClick(bar.trashButton(), Qt::LeftButton);
             TrashConfirmation* question = host.view->trashConfirmation();
             EXPECT_TRUE(question);
             if (question)
                 QTest::mouseClick(question->moveButton(), Qt::LeftButton);
             QCoreApplication::processEvents();
             EXPECT_TRUE(m.collector().empty());
             return list(host);
         }},
        {"Undo in the notice",
         [&](ResultsHost& host) {
             trashApple(host);
             host.view->trashNotice()->undoButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             // Hiding the notice is what takes the focused button away, so without this the row
             // would prove nothing about the rule.
             EXPECT_FALSE(host.view->trashNotice()->isVisible());
             return list(host);
         }},
        {"Dismiss in the notice",
         [&](ResultsHost& host) {
             trashApple(host);
             host.view->trashNotice()->dismissButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             EXPECT_FALSE(host.view->trashNotice()->isVisible());
             return list(host);
         }},
        {"the notice times out while Undo has the keyboard",
         [&](ResultsHost& host) {
             trashApple(host);
             host.view->trashNotice()->undoButton()->setFocus(Qt::TabFocusReason);
             // No key is pressed here: the notice hides by itself after 1.5 seconds, and the
             // 10-second limit is slack for a slow machine.
             EXPECT_TRUE(waitFor([&] { return !host.view->trashNotice()->isVisible(); }, 10'000));
             return list(host);
         }},
        {"Return on a search result",
         [&](ResultsHost& host) {
             search(host, "alpha");
             press(Qt::Key_Return);
             EXPECT_FALSE(m.searchQuery().isActive());
             // Asked for after the key, since ending the search can change which widget the
             // sidebar holds.
             return list(host);
         }},
        {"Enter on a search result",
         [&](ResultsHost& host) {
             search(host, "alpha");
             // Qt gives the keypad's Enter a key code of its own, apart from Return, so handling
             // one does not cover the other.
             press(Qt::Key_Enter);
             EXPECT_FALSE(m.searchQuery().isActive());
             return list(host);
         }},
        {"Escape on a search result",
         [&](ResultsHost& host) {
             search(host, "banana");
             press(Qt::Key_Escape);
             EXPECT_FALSE(m.searchQuery().isActive());
             return list(host);
         }},
        {"As Tree while the list has the keyboard",
         [&](ResultsHost& host) {
             m.setSidebarMode(AppModel::SidebarMode::tree);
             EXPECT_TRUE(qobject_cast<TreeList*>(content(host)));
             return content(host);
         }},
        {"the chart had it last, then a notice button",
         [&](ResultsHost& host) -> QWidget* {
             // The keyboard goes from the list to the chart and then to Dismiss. The chart must
             // get it back as the last view that had it; a rule that simply chose the list would
             // fail here.
             QWidget* chart = host.view->findChild<SunburstView*>();
             chart->setFocus(Qt::TabFocusReason);
             trashApple(host);
             host.view->trashNotice()->dismissButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             return chart;
         }},
        {"removing a chip",
         [&](ResultsHost& host) -> QWidget* {
             m.addToCollector(node("banana"), true);
             m.addToCollector(node("zeta"), true);
             m.addToCollector(node("2024"), true);
             // A copy taken before the removal, so the indexes keep their meaning: with chips 0, 1
             // and 2, removing 1 gives the keyboard to 2, the one that followed it.
             const QList<DeleteListChip*> chips = host.view->deleteListBar()->chips();
             chips[1]->removeButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             return chips[2];
         }},
        {"removing the last chip of its row",
         [&](ResultsHost& host) -> QWidget* {
             m.addToCollector(node("banana"), true);
             m.addToCollector(node("zeta"), true);
             const QList<DeleteListChip*> chips = host.view->deleteListBar()->chips();
             // Nothing follows chip 1, so the keyboard goes back to chip 0.
             chips[1]->removeButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             return chips[0];
         }},
        {"removing the only chip",
         [&](ResultsHost& host) {
             m.addToCollector(node("banana"), true);
             host.view->deleteListBar()->chips().front()->removeButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             EXPECT_TRUE(m.collector().empty());
             return list(host);
         }},
        {"Clear",
         [&](ResultsHost& host) {
             m.addToCollector(node("banana"), true);
             host.view->deleteListBar()->clearButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             EXPECT_TRUE(m.collector().empty());
             return list(host);
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Undoes what earlier rows leave in the shared model: tree mode, a search, collected items
        // or a notice. The fresh tree brings back the items they moved to the trash.
        m.setSidebarMode(AppModel::SidebarMode::list);
        m.setSearchQuery(SearchQuery{});
        m.clearCollector();
        m.setShowTrashNotice(false);
        openTree(fruitTree());
        // Destroyed at the end of each pass, so the memory of which view last had the keyboard
        // cannot reach the next row through the window.
        ResultsHost host(m);
        host.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
        content(host)->setFocus(Qt::TabFocusReason); // the list has the keyboard first
        // QPointer becomes null when its widget is destroyed, so a widget that dies while events
        // are handled below fails the assertion instead of leaving a dangling pointer.
        QPointer<QWidget> expected = each.act(host);
        // A closed question leaves the offscreen platform without an active window: a desktop
        // gives the activation back to the main window.
        host.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
        QCoreApplication::processEvents();
        ASSERT_TRUE(expected);
        // The class names are compared first so that a failure is readable; the pointer comparison
        // then requires the very same widget.
        EXPECT_EQ(describe(QApplication::focusWidget()), describe(expected));
        EXPECT_EQ(QApplication::focusWidget(), expected.data());

        if (qobject_cast<DeleteListChip*>(expected.data()))
            continue; // a chip keeps its own keys
        // Space is the screen's: a preview of the selection, and the screen stays.
        m.setSelected(node("zeta"));
        QTest::keyClick(host.handle(), Qt::Key_Space);
        EXPECT_TRUE(m.quickLookURL()) << "Space went to " << describe(QApplication::focusWidget());
        EXPECT_EQ(m.phase(), AppModel::Phase::results);
        // The model outlives this row, and a preview left open would let the next row's Space
        // check pass without its Space doing anything.
        m.setQuickLookURL(std::nullopt);
    }
}

} // namespace
} // namespace tarvenik::testing
