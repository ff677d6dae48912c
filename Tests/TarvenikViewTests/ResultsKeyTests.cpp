// The results screen's keys, sent through its window as the desktop delivers them: every row of
// the key table, the guards that keep the screen's handling out, the search field's own branch
// and the classes of characters that type-select.

#include "ResultsFixture.h"

#include "Tarvenik/Platform/Workspace.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Explorer/ResultsKeyFilter.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace tarvenik::testing {
namespace {

using namespace std::chrono_literals;

class ResultsKeyTest : public ResultsTest {
protected:
    // Sends one key (after its modifier keys, as QTest does) to the screen's window; true when
    // the screen consumed it (the focused probe did not see it).
    bool press(ResultsHost& host, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               std::optional<QString> text = std::nullopt) {
        host.probe->setFocus(); // a Tab passed on moves the focus
        host.probe->keys.clear();
        if (text)
            QTest::sendKeyEvent(QTest::Click, host.handle(), key, *text, modifiers);
        else
            QTest::keyClick(host.handle(), key, modifiers);
        const std::vector<int>& seen = host.probe->keys;
        return std::find(seen.begin(), seen.end(), key) == seen.end();
    }
    std::string selectedName() const {
        return model->selected() ? std::string(model->selected()->name()) : "";
    }
    std::string currentName() const { return std::string(model->current()->name()); }
};

TEST_F(ResultsKeyTest, EveryRowOfTheKeyTable) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    struct Case {
        const char* name;
        const char* selectedBefore; // "" for none
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool consumed;
        const char* selectedAfter;
        const char* currentAfter;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const std::vector<Case> cases{
        {"down without cursor", "", Qt::Key_Down, none, true, "alpha", "scan"},
        {"down", "alpha", Qt::Key_Down, none, true, "beta", "scan"},
        {"up", "beta", Qt::Key_Up, none, true, "alpha", "scan"},
        {"home", "zeta", Qt::Key_Home, none, true, "alpha", "scan"},
        {"end", "alpha", Qt::Key_End, none, true, "2024", "scan"},
        {"page down", "alpha", Qt::Key_PageDown, none, true, "2024", "scan"},
        {"page up", "zeta", Qt::Key_PageUp, none, true, "alpha", "scan"},
        {"down on the keypad", "alpha", Qt::Key_Down, Qt::KeypadModifier, true, "beta", "scan"},
        {"right opens", "alpha", Qt::Key_Right, none, true, "", "alpha"},
        {"return opens", "alpha", Qt::Key_Return, none, true, "", "alpha"},
        {"keypad enter opens", "alpha", Qt::Key_Enter, Qt::KeypadModifier, true, "", "alpha"},
        {"ctrl down opens", "alpha", Qt::Key_Down, Qt::ControlModifier, true, "", "alpha"},
        {"shift return passes", "alpha", Qt::Key_Return, Qt::ShiftModifier, false, "alpha", "scan"},
        {"ctrl shift down passes", "alpha", Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, false,
         "alpha", "scan"},
        {"alt up passes", "beta", Qt::Key_Up, Qt::AltModifier, false, "beta", "scan"},
        {"escape clears the selection", "beta", Qt::Key_Escape, none, true, "", "scan"},
        {"escape with nothing passes", "", Qt::Key_Escape, none, false, "", "scan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.focus(m.root(), false);
        m.setSelected(*c.selectedBefore ? node(c.selectedBefore) : nullptr);
        m.setHovered(nullptr);
        EXPECT_EQ(press(host, c.key, c.modifiers), c.consumed);
        EXPECT_EQ(selectedName(), c.selectedAfter);
        EXPECT_EQ(currentName(), c.currentAfter);
    }

    // Left goes up one level and selects the folder it left.
    m.focus(node("alpha"), false);
    EXPECT_TRUE(press(host, Qt::Key_Left));
    EXPECT_EQ(currentName(), "scan");
    EXPECT_EQ(selectedName(), "alpha");
}

TEST_F(ResultsKeyTest, SpaceEscapeAndCtrlBackspaceActOnTheHighlightedItem) {
    AppModel& m = openFruit();
    ResultsHost host(m);

    // Space with nothing to preview passes on.
    EXPECT_FALSE(press(host, Qt::Key_Space));
    EXPECT_FALSE(m.quickLookURL());

    // Space previews the selection and closes the preview again.
    m.setSelected(node("apple"));
    EXPECT_TRUE(press(host, Qt::Key_Space));
    EXPECT_EQ(m.quickLookURL(), localFileUrl("/data/scan/apple"));
    EXPECT_TRUE(press(host, Qt::Key_Space));
    EXPECT_FALSE(m.quickLookURL());

    // The preview never has the focus: Escape closes it here and goes no further (the
    // selection stays).
    EXPECT_TRUE(press(host, Qt::Key_Space));
    ASSERT_TRUE(m.quickLookURL());
    EXPECT_TRUE(press(host, Qt::Key_Escape));
    EXPECT_FALSE(m.quickLookURL());
    EXPECT_EQ(m.selected(), node("apple"));

    // Escape ends an active search before it touches the selection.
    m.setSearchQuery(SearchQuery{"an", 0, std::nullopt});
    EXPECT_TRUE(press(host, Qt::Key_Escape));
    EXPECT_FALSE(m.searchQuery().isActive());
    EXPECT_EQ(m.selected(), node("apple"));

    // Ctrl+Backspace lists the target and takes it off again; plain Backspace passes on.
    EXPECT_TRUE(press(host, Qt::Key_Backspace, Qt::ControlModifier));
    EXPECT_EQ(m.collector(), std::vector<FileNode*>{node("apple")});
    EXPECT_FALSE(press(host, Qt::Key_Backspace));
    EXPECT_EQ(m.collector().size(), 1u);
    EXPECT_TRUE(press(host, Qt::Key_Backspace, Qt::ControlModifier));
    EXPECT_TRUE(m.collector().empty());

    // The hovered item counts when nothing is selected.
    m.setSelected(nullptr);
    m.setHovered(node("zeta"));
    EXPECT_TRUE(press(host, Qt::Key_Space));
    EXPECT_EQ(m.quickLookURL(), localFileUrl("/data/scan/zeta"));
}

TEST_F(ResultsKeyTest, TypeSelectTakesLettersMarksDigitsAndPunctuationWithShiftAtMost) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    struct Case {
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool typed;    // reached type-select (the prefix is the text)
        bool consumed; // a row matched
        const char* selected;
    };
    const std::vector<Case> cases{
        {"b", Qt::Key_B, Qt::NoModifier, true, true, "beta"}, // the first row that begins so
        {"Z", Qt::Key_Z, Qt::ShiftModifier, true, true, "zeta"},
        {"2", Qt::Key_2, Qt::NoModifier, true, true, "2024"},
        {"\u00e9", Qt::Key_Eacute, Qt::NoModifier, true, false, ""},
        {"\u0301", Qt::Key_unknown, Qt::NoModifier, true, false, ""}, // a combining mark
        {"_", Qt::Key_Underscore, Qt::ShiftModifier, true, false, ""},
        {".", Qt::Key_Period, Qt::NoModifier, true, false, ""},
        {"+", Qt::Key_Plus, Qt::ShiftModifier, false, false, ""},
        {"\u20ac", Qt::Key_unknown, Qt::NoModifier, false, false, ""}, // a currency symbol
        {" ", Qt::Key_Space, Qt::ShiftModifier, false, false, ""},
        {"\t", Qt::Key_Tab, Qt::NoModifier, false, false, ""},
        {"a", Qt::Key_A, Qt::ControlModifier, false, false, ""},
        {"a", Qt::Key_A, Qt::AltModifier, false, false, ""},
        {"a", Qt::Key_A, Qt::MetaModifier, false, false, ""},
        {"", Qt::Key_F5, Qt::NoModifier, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform.clock->advance(2s); // each case starts a new prefix
        m.setSelected(nullptr);
        const std::string before = m.typedPrefix();
        EXPECT_EQ(press(host, c.key, c.modifiers, q(c.text)), c.consumed);
        EXPECT_EQ(m.typedPrefix(), c.typed ? std::string(c.text) : before);
        EXPECT_EQ(selectedName(), c.selected);
    }

    // Two letters within a second select by both.
    platform.clock->advance(2s);
    EXPECT_TRUE(press(host, Qt::Key_B, Qt::NoModifier, q("b")));
    EXPECT_TRUE(press(host, Qt::Key_A, Qt::NoModifier, q("a")));
    EXPECT_EQ(selectedName(), "banana");
}

TEST_F(ResultsKeyTest, TheSearchFieldKeepsItsKeysButDownReturnAndEnterLeaveIt) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{Qt::Key_Down, Qt::NoModifier}, Case{Qt::Key_Return, Qt::NoModifier},
                          Case{Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(c.key);
        m.setSelected(nullptr);
        host.field->clear();
        host.field->setFocus();
        // Letters go to the field, never to type-select.
        QTest::sendKeyEvent(QTest::Click, host.handle(), Qt::Key_Z, q("z"), Qt::NoModifier);
        EXPECT_EQ(host.field->text(), q("z"));
        EXPECT_FALSE(m.selected());
        // Shift+Down stays in the field.
        QTest::keyClick(host.handle(), Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_TRUE(host.field->hasFocus());
        QTest::keyClick(host.handle(), c.key, c.modifiers);
        EXPECT_FALSE(host.field->hasFocus());
        EXPECT_EQ(selectedName(), "alpha"); // the list's first row
    }

    // With no rows the key stays in the field.
    m.setSearchQuery(SearchQuery{"nothing like it", 0, std::nullopt});
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    ASSERT_TRUE(m.outlineRows().empty());
    m.setSelected(nullptr);
    host.field->setFocus();
    QTest::keyClick(host.handle(), Qt::Key_Down);
    EXPECT_TRUE(host.field->hasFocus());
    EXPECT_FALSE(m.selected());
}

TEST_F(ResultsKeyTest, NothingReachesTheScreenWhileSomethingCoversIt) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    ResultsKeyFilter& keys = *host.view->keyFilter();
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Whether a Down key through the window leaves the selection alone, and (where the window
    // still gets its keys) the filter itself turns it down.
    auto downIsIgnored = [&] {
        m.setSelected(nullptr);
        QTest::keyClick(host.handle(), Qt::Key_Down);
        const bool untouched = !m.selected();
        return untouched && !keys.handleKey(down) && !m.selected();
    };
    ASSERT_FALSE(downIsIgnored()); // the key works while nothing covers the screen

    // The sheets the model shows; the cleanup sheet and the confirmation are this screen's.
    for (auto [name, flag] : std::initializer_list<std::pair<const char*, void (AppModel::*)(bool)>>{
             {"cleanup sheet", &AppModel::setIsShowingCleanup},
             {"trash confirmation", &AppModel::setIsConfirmingTrash},
             {"onboarding", &AppModel::setShowOnboarding},
             {"shortcuts", &AppModel::setShowShortcuts}}) {
        SCOPED_TRACE(name);
        (m.*flag)(true);
        EXPECT_TRUE(downIsIgnored());
        (m.*flag)(false);
        QApplication::processEvents();
    }
    // The onboarding and the shortcuts sheet belong to the root view: keys pass on untouched.
    m.setShowShortcuts(true);
    EXPECT_FALSE(press(host, Qt::Key_Down));
    m.setShowShortcuts(false);
    {
        SCOPED_TRACE("a modal dialog");
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        EXPECT_TRUE(downIsIgnored());
    }
    {
        SCOPED_TRACE("an open popup");
        QMenu menu(&host.window);
        menu.addAction(QStringLiteral("x"));
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(QApplication::activePopupWidget());
        EXPECT_TRUE(downIsIgnored());
        menu.close();
    }
    {
        SCOPED_TRACE("another window");
        QWidget other;
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        m.setSelected(nullptr);
        QTest::keyClick(other.windowHandle(), Qt::Key_Down);
        EXPECT_FALSE(m.selected());
    }
    ASSERT_FALSE(downIsIgnored());
    {
        SCOPED_TRACE("another phase");
        m.goHome();
        EXPECT_TRUE(downIsIgnored());
    }
}

TEST_F(ResultsKeyTest, AFocusedControlKeepsItsKeys) {
    platform.timings.trashNotice = std::chrono::minutes(1); // stays however slow the machine
    AppModel& m = openFruit();
    ResultsHost host(m);
    m.addToCollector(node("2024"), true);
    m.trashCollected(); // the notice with its Undo
    m.addToCollector(node("beta"), true);
    m.addToCollector(node("zeta"), true);
    ASSERT_TRUE(host.view->trashNotice()->isVisible());
    DeleteListBar& bar = *host.view->deleteListBar();
    ResultsToolbar& toolbar = *host.view->toolbar();
    struct Case {
        const char* name;
        QAbstractButton* button;
        Qt::Key key;
    };
    // In an order that keeps each next button on screen.
    const std::vector<Case> cases{
        {"Move to Trash, Space", bar.trashButton(), Qt::Key_Space},
        {"Move to Trash, Return", bar.trashButton(), Qt::Key_Return},
        {"Cleanup Suggestions, Space", host.view->toolStrip()->cleanupButton(), Qt::Key_Space},
        {"Cleanup Suggestions, Return", host.view->toolStrip()->cleanupButton(), Qt::Key_Return},
        {"Show in File Manager, Space",
         qobject_cast<QAbstractButton*>(toolbar.widgetForAction(toolbar.showInFileManagerAction())),
         Qt::Key_Space},
        {"Show in File Manager, Return",
         qobject_cast<QAbstractButton*>(toolbar.widgetForAction(toolbar.showInFileManagerAction())),
         Qt::Key_Return},
        {"a chip's remove button, Space", bar.chips().front()->removeButton(), Qt::Key_Space},
        {"Clear, Return", bar.clearButton(), Qt::Key_Return},
        {"Dismiss, Space", host.view->trashNotice()->dismissButton(), Qt::Key_Space},
        {"Undo, Space", host.view->trashNotice()->undoButton(), Qt::Key_Space},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m.showTrashNotice())
            m.setShowTrashNotice(true);
        ASSERT_TRUE(c.button && c.button->isVisible());
        m.setSelected(node("apple"));
        host.window.activateWindow(); // back from the sheet the last press opened
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
        c.button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.button->hasFocus());
        QSignalSpy clicked(c.button, &QAbstractButton::clicked);
        const std::size_t listed = m.collector().size();
        QTest::keyClick(host.handle(), c.key);
        QApplication::processEvents();
        // A chip's button goes with its chip, before the spy hears the click.
        const bool pressed = clicked.count() == 1 || m.collector().size() == listed - 1;
        EXPECT_TRUE(pressed) << "the key presses the focused button";
        EXPECT_FALSE(m.quickLookURL()) << "no preview";
        EXPECT_EQ(currentName(), "scan") << "nothing opened";
        m.setIsConfirmingTrash(false);
        m.setIsShowingCleanup(false);
        QApplication::processEvents();
    }
    EXPECT_EQ(platform.workspace->revealed.size(), 2u);
    EXPECT_TRUE(m.collector().empty());
    EXPECT_TRUE(node("2024")) << "undone";

    // The arrows and type-select stay with a focused button as well; with the focus back on
    // the screen itself its keys work again.
    m.addToCollector(node("zeta"), true);
    bar.trashButton()->setFocus(Qt::TabFocusReason);
    m.setSelected(node("apple"));
    QTest::keyClick(host.handle(), Qt::Key_Down);
    QTest::sendKeyEvent(QTest::Click, host.handle(), Qt::Key_Z, q("z"), Qt::NoModifier);
    EXPECT_EQ(selectedName(), "apple");
    host.view->setFocus();
    ASSERT_TRUE(host.view->hasFocus());
    QTest::keyClick(host.handle(), Qt::Key_Space);
    EXPECT_EQ(m.quickLookURL(), localFileUrl("/data/scan/apple"));
}

TEST_F(ResultsKeyTest, MenuKeyAndShiftF10OpenTheFocusedWidgetsMenu) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    m.addToCollector(node("apple"), true);
    DeleteListChip* chip = host.view->deleteListBar()->chips().front();

    // The focused widget gets a keyboard context-menu request; the chip opens its own menu.
    struct Probe : QWidget {
        using QWidget::QWidget;
        std::vector<QContextMenuEvent::Reason> reasons;
        void contextMenuEvent(QContextMenuEvent* event) override { reasons.push_back(event->reason()); }
    };
    auto* probe = new Probe(&host.window);
    probe->setFocusPolicy(Qt::StrongFocus);
    probe->setGeometry(0, 0, 10, 10);
    probe->show();
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    for (auto [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        SCOPED_TRACE(key);
        probe->reasons.clear();
        probe->setFocus();
        QTest::keyClick(host.handle(), key, modifiers);
        EXPECT_EQ(probe->reasons, std::vector<QContextMenuEvent::Reason>{QContextMenuEvent::Keyboard});

        chip->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(chip->hasFocus());
        QTest::keyClick(host.handle(), key, modifiers);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), q("Show in File Manager"));
        EXPECT_TRUE(chip->rect().adjusted(-4, -4, 4, 4).contains(chip->mapFromGlobal(menu->pos())))
            << "the menu opens at the chip";
        menu->close();
        QApplication::processEvents();
    }
    // Plain F10 is the menu bar's, not the screen's.
    probe->reasons.clear();
    probe->setFocus();
    QTest::keyClick(host.handle(), Qt::Key_F10);
    EXPECT_TRUE(probe->reasons.empty());
}

// While the screen itself has the keyboard (as when it opens) or nothing has, the Menu key and
// Shift+F10 open the selection's menu at its row in the list, the tree or the search results.
TEST_F(ResultsKeyTest, WithTheScreenOrNothingFocusedTheMenuKeyOpensTheSelectionsMenuAtItsRow) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    auto* sidebar = qobject_cast<SidebarView*>(host.view->sidebar());
    ASSERT_TRUE(sidebar);
    struct Case {
        const char* name;
        AppModel::SidebarMode mode;
        const char* search; // "" for none
        const char* selected;
    };
    const std::vector<Case> cases{
        {"list", AppModel::SidebarMode::list, "", "beta"},
        {"tree", AppModel::SidebarMode::tree, "", "apple"},
        {"search results", AppModel::SidebarMode::list, "an", "banana"},
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const Case& c : cases)
        for (const bool screenFocused : {true, false})
            for (const auto& [key, modifiers] : keys) {
                SCOPED_TRACE(std::string(c.name) +
                             (screenFocused ? ", the screen focused" : ", nothing focused") +
                             (key == Qt::Key_Menu ? ", Menu" : ", Shift+F10"));
                m.setSearchQuery(*c.search ? SearchQuery{c.search, 0, std::nullopt} : SearchQuery{});
                ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
                m.setSidebarMode(c.mode);
                m.setSelected(node(c.selected));
                QApplication::processEvents();
                if (screenFocused)
                    host.view->setFocus();
                else if (QWidget* focus = host.window.focusWidget())
                    focus->clearFocus();
                ASSERT_EQ(QApplication::focusWidget(), screenFocused ? host.view : nullptr);

                QTest::keyClick(host.handle(), key, modifiers);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_TRUE(menu) << "no menu opened";
                RowListView* rows = nullptr;
                for (RowListView* shown : sidebar->findChildren<RowListView*>())
                    if (shown->isVisible())
                        rows = shown;
                ASSERT_TRUE(rows);
                EXPECT_EQ(menu->parentWidget(), rows) << "the menu of the shown rows";
                const QRect row = rows->visualRect(rows->model()->index(rows->rowOf(node(c.selected)), 0));
                ASSERT_TRUE(row.isValid());
                const QPoint rowBottom = rows->viewport()->mapToGlobal(row.bottomLeft());
                EXPECT_NEAR(menu->geometry().top(), rowBottom.y(), row.height()) << "at the row";
                menu->close();
                QApplication::processEvents();
            }

    // Without a selection nothing opens.
    m.setSelected(nullptr);
    host.view->setFocus();
    QTest::keyClick(host.handle(), Qt::Key_Menu);
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(ResultsKeyTest, TheFilterLivesAndDiesWithTheScreen) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    ASSERT_EQ(host.view->keyFilter()->window(), host.handle());
    delete host.view;
    m.setSelected(nullptr);
    QTest::keyClick(host.handle(), Qt::Key_Down);
    EXPECT_FALSE(m.selected());

    // A second screen in the same window: one filter, so one key moves one row.
    auto* again = new ExplorerView(m, &host.window);
    host.window.layout()->addWidget(again);
    auto* third = new ExplorerView(m, &host.window);
    delete third;
    host.probe->setFocus();
    QTest::keyClick(host.handle(), Qt::Key_Down);
    EXPECT_EQ(selectedName(), "alpha");
    QTest::keyClick(host.handle(), Qt::Key_Down);
    EXPECT_EQ(selectedName(), "beta");
}

TEST_F(ResultsKeyTest, AScreenMadeBeforeItsWindowExistsFindsTheWindowWhenShown) {
    AppModel& m = openFruit();
    QWidget window;
    auto* view = new ExplorerView(m, &window);
    EXPECT_FALSE(view->keyFilter()->window());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(view->keyFilter()->window(), window.windowHandle());
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(selectedName(), "alpha");
}

} // namespace
} // namespace tarvenik::testing
