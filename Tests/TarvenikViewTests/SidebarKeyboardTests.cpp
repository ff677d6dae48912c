// The sidebar from the keyboard and for screen readers: the Tab chain in reading order, the
// focus rings, Space and Return on its buttons, a click giving a list the keyboard, the node
// menu by the Menu key, and what the accessibility interfaces read.
#include "SidebarFixture.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/SearchResultsView.h"
#include "Tarvenik/Views/Explorer/SidebarModePicker.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <set>

namespace tarvenik::testing {
namespace {

class SidebarKeyboardTest : public SidebarTest {
protected:
    void activate() {
        sidebar->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get()));
    }
    // The node menu open on `view`, if any.
    static QMenu* openMenu(QWidget* view) {
        for (QMenu* menu : view->findChildren<QMenu*>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
};

// Tab walks the sidebar as it is read: the search field, the filter button, the two segments of
// the switch, then the list; Shift+Tab walks back. No stop is invisible.
TEST_F(SidebarKeyboardTest, TabVisitsTheControlsInReadingOrder) {
    AppModel& m = open();
    SidebarView& view = show();
    activate();
    // The window coming up gives neither the breadcrumb nor the field the keyboard.
    EXPECT_FALSE(view.breadcrumb()->hasFocus());
    EXPECT_FALSE(view.searchBar()->field()->hasFocus());
    view.searchBar()->field()->setFocus(Qt::TabFocusReason);
    auto chain = [&](int steps, bool forward) {
        std::vector<QWidget*> stops{QApplication::focusWidget()};
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            stops.push_back(QApplication::focusWidget());
        }
        return stops;
    };
    const std::vector<QWidget*> list{view.searchBar()->field(), view.searchBar()->filterMenu(),
                                     view.modePicker()->listButton(), view.modePicker()->treeButton(),
                                     view.content()};
    EXPECT_EQ(chain(4, true), list);
    std::vector<QWidget*> back(list.rbegin(), list.rend());
    EXPECT_EQ(chain(4, false), back);
    for (QWidget* stop : list)
        EXPECT_TRUE(stop->isVisible());

    // A new content takes the list's place in the chain; with a query the clear button joins.
    m.setSidebarMode(AppModel::SidebarMode::tree);
    view.modePicker()->treeButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(chain(1, true).back(), view.content());
    SearchQuery query;
    query.text = "a";
    m.setSearchQuery(query);
    view.searchBar()->field()->setFocus(Qt::TabFocusReason);
    const std::vector<QWidget*> search = chain(4, true);
    EXPECT_EQ(search[1], view.searchBar()->clearButton());
    EXPECT_EQ(search[2], view.searchBar()->filterMenu());
    // The switch is off during a search: Tab goes on to the results.
    EXPECT_EQ(search[3], qobject_cast<SearchResultsList*>(view.content())->view());
}

// The breadcrumb is one stop that Tab and the arrows walk through: the home button, then each
// crumb; Space and Return press the one the keyboard is on.
TEST_F(SidebarKeyboardTest, BreadcrumbIsWalkedAndPressedFromTheKeyboard) {
    AppModel& m = open();
    m.focus(node("chain/link"), false);
    SidebarView& view = show();
    activate();
    Breadcrumb* crumbs = view.breadcrumb();
    auto keyboardText = [&] {
        const int index = crumbs->keyboardItem();
        if (index < 0)
            return std::string("-");
        const Breadcrumb::Item& item = crumbs->items()[static_cast<std::size_t>(index)];
        return item.kind == Breadcrumb::Item::Kind::home ? std::string("home") : item.text.toStdString();
    };
    view.searchBar()->field()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.searchBar()->field(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(crumbs->hasFocus());
    EXPECT_EQ(keyboardText(), "link");
    QTest::keyClick(crumbs, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(keyboardText(), "chain");
    QTest::keyClick(crumbs, Qt::Key_Left);
    EXPECT_EQ(keyboardText(), "n");
    QTest::keyClick(crumbs, Qt::Key_Left);
    EXPECT_EQ(keyboardText(), "home");
    QTest::keyClick(crumbs, Qt::Key_Right);
    QTest::keyClick(crumbs, Qt::Key_Right);
    QTest::keyClick(crumbs, Qt::Key_Space);
    EXPECT_EQ(name(m.current()), "chain");
    EXPECT_TRUE(crumbs->hasFocus());
    EXPECT_EQ(keyboardText(), "chain");
    QTest::keyClick(crumbs, Qt::Key_Left);
    QTest::keyClick(crumbs, Qt::Key_Return);
    EXPECT_EQ(m.current(), m.root());
    // Past the last crumb Tab goes on to the search field.
    QTest::keyClick(crumbs, Qt::Key_Tab);
    EXPECT_TRUE(view.searchBar()->field()->hasFocus());
}

// Space and Return press a focused segment, the clear button and the filter button.
TEST_F(SidebarKeyboardTest, SpaceAndReturnPressTheFocusedButton) {
    AppModel& m = open();
    SidebarView& view = show();
    activate();
    QToolButton* tree = view.modePicker()->treeButton();
    tree->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(m.sidebarMode(), AppModel::SidebarMode::tree);
    QToolButton* list = view.modePicker()->listButton();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(m.sidebarMode(), AppModel::SidebarMode::list);

    SearchQuery query;
    query.text = "a";
    m.setSearchQuery(query);
    QToolButton* clear = view.searchBar()->clearButton();
    clear->setFocus(Qt::TabFocusReason);
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_FALSE(m.searchQuery().isActive());

    FilterMenu* filter = view.searchBar()->filterMenu();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        filter->setFocus(Qt::TabFocusReason);
        bool opened = false;
        QTimer::singleShot(50, filter, [&] {
            opened = filter->menu()->isVisible();
            filter->menu()->close();
        });
        QTest::keyClick(filter, key);
        ASSERT_TRUE(waitFor([&] { return !filter->menu()->isVisible(); }));
        EXPECT_TRUE(opened) << key;
    }
}

// A focused control shows a ring in both palettes: the list, the switch, the filter button.
TEST_F(SidebarKeyboardTest, FocusedControlsShowARing) {
    open();
    SidebarView& view = show();
    activate();
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        view.setPalette(dark ? Theme::darkPalette() : QApplication::palette());
        settle(10);
        auto* list = qobject_cast<RowListView*>(view.content());
        ASSERT_TRUE(list);
        const std::vector<std::pair<QWidget*, QWidget*>> controls{
            {list, list->viewport()},
            {view.modePicker()->treeButton(), view.modePicker()->treeButton()},
            {view.searchBar()->filterMenu(), view.searchBar()->filterMenu()},
        };
        for (const auto& [control, painted] : controls) {
            SCOPED_TRACE(control->metaObject()->className());
            view.searchBar()->field()->setFocus(Qt::TabFocusReason);
            const QImage before = painted->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            const QImage after = painted->grab().toImage();
            // Along the left edge, inside: the ring stands out from what was there.
            double best = 1;
            const int x = painted == list->viewport() ? 2 : 1;
            for (int y = 0; y < after.height(); ++y)
                best = std::max(best, contrastRatio(after.pixelColor(x, y), before.pixelColor(x, y)));
            EXPECT_GE(best, 2.0);
        }
    }
}

// A click on a row gives its view the keyboard, also away from the search field.
TEST_F(SidebarKeyboardTest, ClickOnARowTakesTheKeyboard) {
    AppModel& m = open();
    SidebarView& view = show();
    activate();
    for (AppModel::SidebarMode mode : {AppModel::SidebarMode::list, AppModel::SidebarMode::tree}) {
        m.setSidebarMode(mode);
        view.searchBar()->field()->setFocus(Qt::MouseFocusReason);
        auto* list = qobject_cast<RowListView*>(view.content());
        ASSERT_TRUE(list);
        click(*list, list->rowOf(node("bravo.txt")));
        EXPECT_TRUE(list->hasFocus());
        EXPECT_FALSE(view.searchBar()->field()->hasFocus());
    }
    SearchQuery query;
    query.text = "a1";
    model->setSearchQuery(query);
    ASSERT_TRUE(waitFor([&] { return !model->isSearching(); }));
    view.searchBar()->field()->setFocus(Qt::MouseFocusReason);
    SearchResultsView* results = qobject_cast<SearchResultsList*>(view.content())->view();
    QTest::mousePress(results->viewport(), Qt::LeftButton, {}, pointOf(*results, 0, RowRegion::body));
    EXPECT_TRUE(results->hasFocus());
    QTest::mouseRelease(results->viewport(), Qt::LeftButton, {}, pointOf(*results, 0, RowRegion::body));
}

// The Menu key (a keyboard context-menu event) opens the selected item's menu at its row,
// scrolled into view, in the list, the tree and the search results.
TEST_F(SidebarKeyboardTest, MenuKeyOpensTheSelectedItemsMenuAtItsRow) {
    AppModel& m = open(wideTree(60));
    m.focus(node("many"), false);
    SidebarView& view = show(300);
    activate();
    auto check = [&](RowListView* list, FileNode* selected) {
        ASSERT_TRUE(list);
        list->setFocus(Qt::TabFocusReason);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), list->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::sendEvent(list, &event);
        QMenu* menu = openMenu(list);
        ASSERT_TRUE(menu);
        const int row = list->rowOf(selected);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        EXPECT_TRUE(list->viewport()->rect().contains(rect));
        const QPoint rowBottom = list->viewport()->mapToGlobal(rect.bottomLeft());
        EXPECT_NEAR(menu->geometry().top(), rowBottom.y(), rect.height());
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Quick Look"));
        menu->close();
    };
    m.setSelected(node("many/f100050"));
    check(qobject_cast<RowListView*>(view.content()), node("many/f100050"));

    m.setSidebarMode(AppModel::SidebarMode::tree);
    settle(20);
    m.setSelected(node("many/f100040"));
    check(qobject_cast<RowListView*>(view.content()), node("many/f100040"));

    SearchQuery query;
    query.text = "f1000";
    m.setSearchQuery(query);
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    FileNode* last = m.searchResults().back();
    m.setSelected(last);
    check(qobject_cast<SearchResultsList*>(view.content())->view(), last);

    // Without a selection nothing opens.
    m.setSelected(nullptr);
    RowListView* results = qobject_cast<SearchResultsList*>(view.content())->view();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), results->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(results, &event);
    EXPECT_EQ(openMenu(results), nullptr);
}

// Every interactive element the sidebar shows has a name; every row reads its size; the tree's
// disclosure reads "Expand" or "Collapse"; crumbs and the home button are buttons.
TEST_F(SidebarKeyboardTest, AccessibilityNamesEveryControlAndRow) {
    AppModel& m = open();
    m.addToCollector(node("alpha"), false);
    m.focus(node("chain/link"), false);
    SidebarView& view = show();

    std::vector<QAccessibleInterface*> all;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        if (!iface || iface->state().invisible)
            return;
        all.push_back(iface);
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i));
    };
    auto collect = [&] {
        all.clear();
        walk(QAccessible::queryAccessibleInterface(&view));
    };
    auto find = [&](QAccessible::Role role, const QString& prefix) -> QAccessibleInterface* {
        for (QAccessibleInterface* iface : all)
            if (iface->role() == role && iface->text(QAccessible::Name).startsWith(prefix))
                return iface;
        return nullptr;
    };
    auto checkNames = [&] {
        const std::set<QAccessible::Role> interactive{
            QAccessible::Button,      QAccessible::PushButton,   QAccessible::CheckBox,
            QAccessible::RadioButton, QAccessible::EditableText, QAccessible::ListItem,
            QAccessible::TreeItem,    QAccessible::ButtonMenu,   QAccessible::ComboBox,
            QAccessible::List,        QAccessible::Tree};
        int rows = 0;
        for (QAccessibleInterface* iface : all) {
            const QString name = iface->text(QAccessible::Name);
            if (interactive.count(iface->role())) {
                EXPECT_FALSE(name.isEmpty()) << iface->role();
            }
            if (iface->role() != QAccessible::ListItem && iface->role() != QAccessible::TreeItem)
                continue;
            ++rows;
            // A row reads its size as the row shows it.
            bool hasSize = false;
            for (const char* path : {"alpha", "chain", "bravo.txt", "Hidden Space", "zero.txt", "locked",
                                     "empty", "chain/link", "chain/link/end", "bad\xff.txt"})
                if (name.contains(ByteCount::format(node(path)->size())))
                    hasSize = true;
            EXPECT_TRUE(hasSize) << name.toStdString();
        }
        EXPECT_GT(rows, 0);
    };

    // List mode, and the breadcrumb: the home button and one button per crumb.
    collect();
    checkNames();
    EXPECT_TRUE(find(QAccessible::Button, QStringLiteral("Home")));
    for (const char* crumb : {"n", "chain", "link"})
        EXPECT_TRUE(find(QAccessible::Button, QString::fromLatin1(crumb))) << crumb;
    find(QAccessible::Button, QStringLiteral("chain"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(name(m.current()), "chain");
    m.focus(m.root(), false);

    // A listed row reads its tag, an unreadable one its state, and its control its name.
    collect();
    QAccessibleInterface* alpha = find(QAccessible::ListItem, QStringLiteral("alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->text(QAccessible::Name).contains(QStringLiteral("To be deleted")));
    ASSERT_TRUE(find(QAccessible::ListItem, QStringLiteral("locked")));
    EXPECT_TRUE(find(QAccessible::ListItem, QStringLiteral("locked"))
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("Unreadable")));
    ASSERT_EQ(alpha->childCount(), 1);
    EXPECT_EQ(alpha->child(0)->text(QAccessible::Name), QStringLiteral("Remove from Delete List"));
    QAccessibleInterface* bravo = find(QAccessible::ListItem, QStringLiteral("bravo.txt"));
    ASSERT_TRUE(bravo);
    ASSERT_EQ(bravo->childCount(), 1);
    EXPECT_EQ(bravo->child(0)->text(QAccessible::Name), QStringLiteral("Add to Delete List"));
    bravo->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(m.isCollected(node("bravo.txt")));

    // Tree mode: the disclosure is a button that reads what it does.
    m.setSidebarMode(AppModel::SidebarMode::tree);
    settle(20);
    collect();
    checkNames();
    QAccessibleInterface* chain = find(QAccessible::TreeItem, QStringLiteral("chain"));
    ASSERT_TRUE(chain);
    // A tree of items that say their level (Qt's bridge passes no level of its own: the
    // description says it, before the path).
    EXPECT_EQ(chain->parent()->role(), QAccessible::Tree);
    EXPECT_EQ(chain->text(QAccessible::Description).toStdString(), "Level 1, /n/chain");
    m.setExpanded(node("chain"), true);
    m.setExpanded(node("chain/link"), true);
    collect();
    ASSERT_TRUE(find(QAccessible::TreeItem, QStringLiteral("end")));
    EXPECT_EQ(
        find(QAccessible::TreeItem, QStringLiteral("end"))->text(QAccessible::Description).toStdString(),
        "Level 3, /n/chain/link/end");
    m.setExpanded(node("chain/link"), false);
    m.setExpanded(node("chain"), false);
    collect();
    chain = find(QAccessible::TreeItem, QStringLiteral("chain"));
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->childCount(), 2);
    QAccessibleInterface* disclosure = chain->child(0);
    EXPECT_EQ(disclosure->role(), QAccessible::Button);
    const bool expanded = m.treeExpanded().count(node("chain")) > 0;
    EXPECT_EQ(disclosure->text(QAccessible::Name),
              expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    disclosure->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(m.treeExpanded().count(node("chain")) > 0, !expanded);
    EXPECT_EQ(disclosure->text(QAccessible::Name),
              expanded ? QStringLiteral("Expand") : QStringLiteral("Collapse"));
    // A file has no disclosure, only its control.
    ASSERT_TRUE(find(QAccessible::TreeItem, QStringLiteral("bravo.txt")));
    EXPECT_EQ(find(QAccessible::TreeItem, QStringLiteral("bravo.txt"))->childCount(), 1);

    // The search results read their name, size and place.
    SearchQuery query;
    query.text = "a1";
    m.setSearchQuery(query);
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    collect();
    QAccessibleInterface* result = find(QAccessible::ListItem, QStringLiteral("a1"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text(QAccessible::Name),
              QStringLiteral("a1, %1, alpha").arg(ByteCount::format(node("alpha/a1")->size())));
    EXPECT_TRUE(find(QAccessible::EditableText, QStringLiteral("Search in this folder")));
}

} // namespace
} // namespace tarvenik::testing
