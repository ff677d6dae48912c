// What a screen reader finds from the program's application object: every window and every
// popup shown now (menus, the tray panel, the history popover, the settings window), each with
// its role, as a child the reader can walk into; and the shortcuts sheet, each row of which reads as one
// sentence.

#include "AccessibleWalk.h"
#include "JourneyFixture.h"

#include "Tarvenik/Shell/ShortcutsView.h"
#include "Tarvenik/Shell/TrayHost.h"
#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/CleanupHistoryFooter.h"
#include "Tarvenik/Views/Home/FolderCard.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace tarvenik::testing {
namespace {

// The sheet read from its window down: the title, one sentence per row in the table's order,
// then "Done"; nothing reads a key text or a description on its own.
TEST(ShortcutsSheetReading, EachRowIsOneSentenceInTheTablesOrder) {
    ShortcutsView sheet;
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QStringList expected{QStringLiteral("Keyboard Shortcuts")};
    for (const ShortcutsView::Row& row : ShortcutsView::rows())
        expected << row.keys + QStringLiteral(", ") + row.description;
    expected << QStringLiteral("Done");
    QStringList read;
    for (const walk::Reached& r : walk::walk(QAccessible::queryAccessibleInterface(&sheet))) {
        const QString name = r.element->text(QAccessible::Name);
        if (r.element->object() == &sheet || name.isEmpty())
            continue;
        read << name;
        if (name.contains(QStringLiteral(", "))) {
            EXPECT_EQ(r.element->role(), QAccessible::StaticText) << r.path;
        }
    }
    EXPECT_EQ(read.join(QStringLiteral(" | ")).toStdString(),
              expected.join(QStringLiteral(" | ")).toStdString());
}

class AccessibleWindowsTest : public JourneyTest {
protected:
    static QAccessibleInterface* application() { return QAccessible::queryAccessibleInterface(qApp); }

    // The application's child that is `window`, or none; the child names its index back.
    static QAccessibleInterface* childOfApplication(QWidget* window) {
        QAccessibleInterface* app = application();
        for (int i = 0; i < app->childCount(); ++i) {
            QAccessibleInterface* child = app->child(i);
            if (child && child->object() == window) {
                EXPECT_EQ(app->indexOfChild(child), i);
                return child;
            }
        }
        return nullptr;
    }

    // `popup` is shown, a child of the application with `role` beside the main window; a reader
    // walks into it from there and finds what has the keyboard in it, and what `inside` wants.
    void expectInTree(const char* what, QWidget* popup, QAccessible::Role role,
                      const std::function<void(const std::vector<walk::Reached>&)>& inside = {}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(popup) << "not open";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        EXPECT_TRUE(childOfApplication(&window())) << "the main window";
        QAccessibleInterface* element = childOfApplication(popup);
        ASSERT_TRUE(element) << popup->metaObject()->className() << " is no child of the application";
        EXPECT_EQ(element->role(), role);
        if (role != QAccessible::PopupMenu) {
            EXPECT_FALSE(element->text(QAccessible::Name).isEmpty()) << "a window without a name";
        }
        const std::vector<walk::Reached> reached = walk::walk(element);
        EXPECT_GT(reached.size(), 1u) << "nothing inside";
        if (inside)
            inside(reached);
        // The keyboard's place inside the popup is where the reader looks for it.
        if (QWidget* focus = QApplication::focusWidget(); focus && popup->isAncestorOf(focus)) {
            QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(focus);
            EXPECT_TRUE(std::any_of(reached.begin(), reached.end(),
                                    [&](const walk::Reached& r) { return r.element == focused; }))
                << walk::label(focused) << " has the keyboard but the walk never finds it";
        }
        QPointer<QWidget> shown = popup;
        popup->close();
        QCoreApplication::processEvents();
        if (shown && !shown->isVisible()) {
            EXPECT_FALSE(childOfApplication(shown)) << "still listed once closed";
        }
        // The offscreen platform gives the keyboard back to no window when a popup closes.
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    static QMenu* openMenu() {
        QMenu* menu = nullptr;
        waitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        return menu;
    }
    static bool hasItems(const std::vector<walk::Reached>& reached) {
        return std::any_of(reached.begin(), reached.end(),
                           [](const walk::Reached& r) { return r.element->role() == QAccessible::MenuItem; });
    }
};

TEST_F(AccessibleWindowsTest, EveryPopupAndThePopoverIsAChildOfTheApplicationWithItsRole) {
    const std::string folder = platform.folders.home + "/Reports";
    write(folder + "/figures.ods", pattern(64'000, 'q'));
    write(folder + "/drafts/old.txt", pattern(8'000, 'd'));
    startOn(folder);
    const auto menuItems = [](const std::vector<walk::Reached>& reached) {
        EXPECT_TRUE(hasItems(reached)) << "a menu without items";
    };

    // The node menu, from the Menu key on the list.
    press(Qt::Key_Down);
    ASSERT_TRUE(model().selected());
    press(Qt::Key_Menu);
    expectInTree("the node menu", openMenu(), QAccessible::PopupMenu, menuItems);

    // The filter menu, from Space on its button: it waits in the menu's own loop meanwhile.
    FilterMenu* filter = sidebar()->searchBar()->filterMenu();
    filter->setFocus(Qt::TabFocusReason);
    bool looked = false;
    QTimer::singleShot(0, [&] {
        expectInTree("the filter menu", openMenu(), QAccessible::PopupMenu, menuItems);
        looked = true;
    });
    press(Qt::Key_Space);
    EXPECT_TRUE(looked);

    // A menu of the menu bar, from F10.
    results()->setFocus(Qt::OtherFocusReason);
    key(Qt::Key_F10);
    expectInTree("a menu of the menu bar", openMenu(), QAccessible::PopupMenu, menuItems);
    window().menuBar()->setActiveAction(nullptr);

    // Something in the history, then the home screen: a card's menu and the history popover.
    model().addToCollector(node("drafts"), true);
    model().trashCollected();
    model().waitForBackgroundWork();
    model().goHome();
    ASSERT_TRUE(waitFor([&] { return screenAs<HomeView>() != nullptr; }));
    HomeView& home = *screenAs<HomeView>();
    ASSERT_FALSE(home.folderCards().empty());
    CardButton* more = home.folderCards().front()->moreButton();
    more->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    expectInTree("a card's menu", openMenu(), QAccessible::PopupMenu, menuItems);

    CleanupHistoryFooter& footer = *home.historyFooter();
    ASSERT_TRUE(waitFor([&] { return footer.isVisible(); })) << "no history to show";
    footer.historyButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_TRUE(footer.isShowingList());
    expectInTree("the history popover", footer.popup(), QAccessible::Window,
                 [](const std::vector<walk::Reached>& reached) {
                     int lists = 0, rows = 0;
                     for (const walk::Reached& r : reached) {
                         lists += r.element->role() == QAccessible::List;
                         rows += r.element->role() == QAccessible::ListItem &&
                                 r.element->text(QAccessible::Name).contains(QStringLiteral("drafts"));
                     }
                     EXPECT_EQ(lists, 1) << "the records as a list";
                     EXPECT_EQ(rows, 1) << "the record of the move, read with its names";
                 });

    // The tray panel, as a click on the icon opens it.
    app->tray().showPanel();
    expectInTree("the tray panel", app->tray().panel(), QAccessible::Window,
                 [](const std::vector<walk::Reached>& reached) {
                     EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), [](const walk::Reached& r) {
                         return r.element->role() == QAccessible::Button &&
                                r.element->text(QAccessible::Name) == QStringLiteral("Quit Tarvenik");
                     }));
                 });

    // The settings window: a window named by its title, not a "filler" without a name.
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(settings && QTest::qWaitForWindowExposed(settings));
    QAccessibleInterface* element = childOfApplication(settings);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Settings"));
    expectInTree("the settings window", settings, QAccessible::Window);
}

} // namespace
} // namespace tarvenik::testing
