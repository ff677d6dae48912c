// The main job with the keyboard alone: every key goes to whatever has the focus, as the
// desktop delivers it; no clicks and no calls into the model on the way.

#include "JourneyFixture.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SidebarModePicker.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/FolderCard.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace tarvenik::testing {
namespace {

class KeyboardJourney : public JourneyTest {
protected:
    void type(const QString& text) {
        for (QChar c : text) {
            QWindow* target = QGuiApplication::focusWindow();
            ASSERT_TRUE(target);
            QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }
    // Tab (or Shift+Tab) until `wanted` has the focus; false when the chain comes round first.
    bool tabTo(const std::function<bool(QWidget*)>& wanted, bool backwards = false) {
        QWidget* first = nullptr;
        for (int i = 0; i < 80; ++i) {
            if (QWidget* focus = QApplication::focusWidget(); focus && wanted(focus))
                return true;
            if (QWidget* focus = QApplication::focusWidget()) {
                if (focus == first)
                    return false;
                if (!first)
                    first = focus;
            }
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return false;
    }
};

TEST_F(KeyboardJourney, ScanFindListTrashAndPutBackWithKeysAlone) {
    const std::string folder = platform.folders.home + "/Reports";
    const std::string target = folder + "/quarterly-figures.ods";
    const std::string bytes = pattern(64'000, 'q');
    write(target, bytes);
    write(folder + "/annual-summary.txt", pattern(20'000, 'a'));
    write(folder + "/drafts/old-figures.txt", pattern(8'000, 'd'));
    {
        JsonSettingsStore stored(settingsFile);
        stored.setValue(SettingsKey::onboardingDone, true);
        stored.setValue(SettingsKey::coachMarksDone, true);
        stored.setValue(SettingsKey::savedFolders, QStringList{QString::fromStdString(folder)});
    }
    start();

    // Home: Tab to the saved folder's Scan and press it.
    auto* home = screenAs<HomeView>();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->folderCards().size(), 1);
    CardButton* scan = home->folderCards().front()->scanButton();
    ASSERT_TRUE(scan->isVisible());
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == scan; })) << "Tab never reaches the folder's Scan";
    press(Qt::Key_Space);
    ASSERT_TRUE(waitForResults());
    ASSERT_EQ(std::string(*model().root()->rootPath()), folder);

    // Ctrl+F, the file's name, Down to the result, Ctrl+Backspace lists it.
    press(Qt::Key_F, Qt::ControlModifier);
    type(QStringLiteral("quarterly"));
    ASSERT_TRUE(waitFor([&] { return !model().isSearching() && model().searchQuery().text == "quarterly"; }));
    press(Qt::Key_Down);
    FileNode* file = node("quarterly-figures.ods");
    ASSERT_TRUE(file);
    EXPECT_EQ(model().selected(), file);
    press(Qt::Key_Backspace, Qt::ControlModifier);
    ASSERT_EQ(model().collector(), std::vector<FileNode*>{file});

    // Tab to "Move to Trash" and press Space: the question, not a preview.
    QPushButton* trash = results()->deleteListBar()->trashButton();
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == trash; })) << "Tab never reaches Move to Trash";
    press(Qt::Key_Space);
    EXPECT_FALSE(model().quickLookURL());
    TrashConfirmation* question = results()->trashConfirmation();
    ASSERT_TRUE(question && question->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(question));

    // The question's own keys: its focus starts on Cancel; Tab to Move to Trash, Space.
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == question->moveButton(); }));
    press(Qt::Key_Space);
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().isConfirmingTrash());
    EXPECT_FALSE(exists(target));
    EXPECT_TRUE(contents(trashFolder + "/files/quarterly-figures.ods") == bytes);
    EXPECT_TRUE(exists(trashFolder + "/info/quarterly-figures.ods.trashinfo"));
    // The keyboard of the button that went is in the view that had it last (Tab passed the
    // chart on the way), not on a toolbar button. (The offscreen platform leaves the closed
    // question the active window; a desktop gives the activation back to the main window.)
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(QApplication::focusWidget(), chart());

    // Ctrl+Shift+Z, to the main window that has the keyboard again: back byte for byte.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_TRUE(contents(target) == bytes);
    EXPECT_FALSE(exists(trashFolder + "/files/quarterly-figures.ods"));
    EXPECT_FALSE(exists(trashFolder + "/info/quarterly-figures.ods.trashinfo"));
    EXPECT_TRUE(node("quarterly-figures.ods"));
    EXPECT_EQ(QApplication::focusWidget(), chart()) << "the put back leaves the keyboard where it was";
    press(Qt::Key_Space);
    EXPECT_EQ(model().phase(), AppModel::Phase::results) << "Space stays on the results screen";
}

// The results screen's Tab chain in the main window: toolbar, breadcrumb, search field, its clear
// button (during a search), filter, view switch, the list, tree or search results, tool strip,
// chart, trash notice, Delete List bar; Shift+Tab the same the other way round. Walked with a
// search active and after switching to the tree and back to the list.
TEST_F(KeyboardJourney, TabWalksTheResultsScreenInReadingOrderWithASearchAndAfterSwitchingViews) {
    const std::string folder = platform.folders.home + "/Reports";
    write(folder + "/quarterly-figures.ods", pattern(64'000, 'q'));
    write(folder + "/quarterly-notes.txt", pattern(20'000, 'a'));
    write(folder + "/drafts/old-figures.txt", pattern(8'000, 'd'));
    startOn(folder);
    model().addToCollector(node("drafts"), true);
    ExplorerView& screen = *results();
    ResultsToolbar& toolbar = *screen.toolbar();
    QWidget* home = toolbar.widgetForAction(toolbar.homeAction());

    // Which part of the screen a stop is in, in the order Tab should take.
    const auto part = [&](const QWidget* w) -> int {
        SidebarView& side = *sidebar();
        const QWidget* const parts[] = {static_cast<const QWidget*>(&toolbar),
                                        static_cast<const QWidget*>(side.breadcrumb()),
                                        static_cast<const QWidget*>(side.searchBar()->field()),
                                        static_cast<const QWidget*>(side.searchBar()->clearButton()),
                                        static_cast<const QWidget*>(side.searchBar()->filterMenu()),
                                        static_cast<const QWidget*>(side.modePicker()),
                                        side.content(),
                                        static_cast<const QWidget*>(screen.toolStrip()),
                                        screen.chartColumn(),
                                        static_cast<const QWidget*>(screen.trashNotice()),
                                        static_cast<const QWidget*>(screen.deleteListBar())};
        for (std::size_t i = 0; i < std::size(parts); ++i)
            if (parts[i] == w || parts[i]->isAncestorOf(w))
                return static_cast<int>(i);
        return -1;
    };
    const auto walk = [&](const char* state, bool backwards) {
        SCOPED_TRACE(std::string(state) + (backwards ? ", Shift+Tab" : ", Tab"));
        home->setFocus(Qt::TabFocusReason);
        std::vector<int> parts;
        std::string seen;
        for (int i = 0; i < 100; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            if (i > 0 && focus == home)
                break;
            parts.push_back(part(focus));
            seen += std::string(focus->metaObject()->className()) + "(" + std::to_string(parts.back()) + ") ";
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        if (backwards) // from Home backwards the walk starts at the far end: Home, then the bar…
            std::reverse(parts.begin() + 1, parts.end());
        EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end())) << seen;
        EXPECT_EQ(std::count(parts.begin(), parts.end(), 6), 1) << "the view is one stop: " << seen;
        EXPECT_EQ(std::count(parts.begin(), parts.end(), -1), 0) << "a stop outside the screen: " << seen;
    };

    press(Qt::Key_F, Qt::ControlModifier);
    type(QStringLiteral("quarterly"));
    ASSERT_TRUE(waitFor([&] { return !model().isSearching() && model().searchQuery().text == "quarterly"; }));
    ASSERT_TRUE(sidebar()->searchBar()->clearButton()->isVisible());
    walk("a search", false);
    walk("a search", true);

    sidebar()->searchBar()->clearButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_FALSE(model().searchQuery().isActive());
    app->commands().action(Command::asTree)->trigger();
    walk("the tree", false);
    walk("the tree", true);
    app->commands().action(Command::asList)->trigger();
    walk("the list again", false);
    walk("the list again", true);
}

} // namespace
} // namespace tarvenik::testing
