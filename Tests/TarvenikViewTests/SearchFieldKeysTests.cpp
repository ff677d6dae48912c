// The keys that leave the search field, as a screen reader follows them: Escape clears the search
// and gives the keyboard to the list or tree the search was in, Down and Return to the search
// results; in each case the row with the keyboard is announced, never the field or nothing. The
// filter menu opened by its accessible action gives the keyboard back when it closes.

#include "ResultsFixture.h"

#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/SearchResultsView.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/TreeList.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QAccessible>
#include <QMenu>

#include <functional>

namespace tarvenik::testing {
namespace {

class SearchFieldKeys : public ResultsTest {
protected:
    SidebarView& sidebar(ResultsHost& host) const { return *host.view->findChild<SidebarView*>(); }
    // The Focus events a screen reader is sent, as (view, row) pairs.
    struct Heard {
        const QObject* object;
        int child;
    };
    std::vector<Heard> focusEvents;
    void listen() {
        Announce::watch([this](QAccessibleEvent& event) {
            if (event.type() == QAccessible::Focus)
                focusEvents.push_back({event.object(), event.child()});
        });
    }
    ~SearchFieldKeys() override { Announce::watch({}); }
};

struct Leaving {
    const char* name;
    Qt::Key key;
    bool searchStays; // Down and Return keep the search; Escape clears it
    AppModel::SidebarMode mode;
};

TEST_F(SearchFieldKeys, EscapeDownAndReturnGiveTheKeyboardToARowThatIsAnnounced) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    listen();
    const std::vector<Leaving> cases{
        {"Escape from the list's search", Qt::Key_Escape, false, AppModel::SidebarMode::list},
        {"Escape from the tree's search", Qt::Key_Escape, false, AppModel::SidebarMode::tree},
        {"Down", Qt::Key_Down, true, AppModel::SidebarMode::list},
        {"Return", Qt::Key_Return, true, AppModel::SidebarMode::list},
    };
    for (const Leaving& each : cases) {
        SCOPED_TRACE(each.name);
        m.setSearchQuery(SearchQuery{});
        m.setSidebarMode(each.mode);
        m.setSelected(node("apple"));
        QWidget* rows = sidebar(host).content();
        ASSERT_TRUE(qobject_cast<RowListView*>(rows));
        rows->setFocus(Qt::TabFocusReason); // the rows had the keyboard before the search
        m.requestSearchFocus();             // Ctrl+F
        QLineEdit* field = sidebar(host).searchBar()->field();
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("a"));
        ASSERT_TRUE(waitFor([&] { return !m.isSearching() && m.searchQuery().text == "a"; }));

        focusEvents.clear();
        QTest::keyClick(host.handle(), each.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(m.searchQuery().isActive(), each.searchStays);
        QWidget* expected = sidebar(host).content();
        if (auto* results = qobject_cast<SearchResultsList*>(expected))
            expected = results->view();
        auto* view = qobject_cast<RowListView*>(QApplication::focusWidget());
        ASSERT_TRUE(view) << "the keyboard is on "
                          << (QApplication::focusWidget()
                                  ? QApplication::focusWidget()->metaObject()->className()
                                  : "nothing");
        EXPECT_EQ(view, expected);
        EXPECT_EQ(each.searchStays, qobject_cast<SearchResultsView*>(view) != nullptr);
        EXPECT_FALSE(field->hasFocus());
        // The row the keyboard is on is announced, last of all.
        ASSERT_TRUE(m.selected());
        ASSERT_FALSE(focusEvents.empty()) << "no row was announced";
        EXPECT_EQ(focusEvents.back().object, view);
        EXPECT_EQ(focusEvents.back().child, view->rowOf(m.selected()));
        EXPECT_GE(focusEvents.back().child, 0);
    }
}

// The filter menu opened through the accessibility interface (a screen reader's "show menu"),
// while the keyboard is in the list: closing it gives the keyboard to the filter button that
// opened it, never to nothing.
TEST_F(SearchFieldKeys, TheFilterMenuOpenedByItsAccessibleActionGivesTheKeyboardBack) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    FilterMenu* filter = sidebar(host).searchBar()->filterMenu();
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(filter);
    ASSERT_TRUE(button && button->actionInterface());
    for (const char* closing : {"Escape", "a choice"}) {
        SCOPED_TRACE(closing);
        sidebar(host).content()->setFocus(Qt::TabFocusReason);
        button->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QMenu* menu = filter->menu();
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        if (std::string(closing) == "Escape") {
            QTest::keyClick(menu, Qt::Key_Escape);
        } else {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }));
        // The window comes back active (asynchronously, as the window system answers).
        waitFor([&] { return QApplication::focusWidget() == filter; });
        EXPECT_EQ(QApplication::focusWidget(), filter)
            << "the keyboard is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
    }
    m.setSearchQuery(SearchQuery{});
}

} // namespace
} // namespace tarvenik::testing
