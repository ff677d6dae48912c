// Journeys through the results screen's tools: a search with a size filter from the keyboard,
// the cleanup suggestions handed to the Delete List, and the faults met on the way to the Trash.

#include "JourneyFixture.h"
#include "Tarvenik/Presentation/ByteCount.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/Cleanup/ClickableRow.h"
#include "Tarvenik/Views/Cleanup/ItemRow.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/SearchResultsView.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace tarvenik::testing {
namespace {

// A file whose blocks are allocated without writing them (sizes count allocated bytes).
void allocate(const std::string& path, off_t bytes) {
    fixtures::makeDirs(path.substr(0, path.rfind('/')));
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::posix_fallocate(fd, 0, bytes), 0);
    ::close(fd);
}

using ToolsJourney = JourneyTest;

TEST_F(ToolsJourney, SearchWithASizeFilterFromTheKeyboardLandsInTheChart) {
    const std::string media = platform.folders.home + "/Media";
    allocate(media + "/archive/2023/holiday-video.mkv", 120'000'000);
    write(media + "/clips/short-video.mkv", pattern(900'000, 's'));
    write(media + "/video-notes.txt", pattern(10'000, 'v'));
    write(media + "/other.bin", pattern(50'000, 'o'));
    startOn(media);
    FileNode* big = node("archive/2023/holiday-video.mkv");
    ASSERT_TRUE(big);
    ASSERT_GE(big->size(), 100'000'000);

    // The size filter, chosen in the filter button's menu with the keyboard. The menu runs its
    // own loop while open: the keys come from a timer inside it.
    FilterMenu* filter = sidebar()->searchBar()->filterMenu();
    QAction* large = nullptr;
    for (QAction* action : filter->menu()->actions())
        if (action->text() == QStringLiteral("100 MB or larger"))
            large = action;
    ASSERT_TRUE(large);
    QTimer::singleShot(0, filter, [&] {
        QMenu* menu = filter->menu();
        menu->setActiveAction(large);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    click(filter);
    EXPECT_EQ(model().searchQuery().minSize, 100'000'000);
    // The offscreen platform leaves the closed menu the active window; a desktop gives the
    // activation back to the main window.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

    // Ctrl+F, the words, Down to the first result, Return to show it in the chart.
    key(Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = sidebar()->searchBar()->field();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("video"));
    ASSERT_TRUE(waitFor([&] { return !model().isSearching() && model().searchQuery().text == "video"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(model().searchResults(), std::vector<FileNode*>{big}) << "the small videos stay out";
    auto* found = qobject_cast<SearchResultsList*>(sidebar()->content());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->view()->items()->rowCount(), 1);

    key(Qt::Key_Down);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(model().selected(), big);
    key(Qt::Key_Return);
    EXPECT_FALSE(model().searchQuery().isActive());
    EXPECT_EQ(model().current(), node("archive/2023"));
    EXPECT_EQ(model().selected(), big);
    EXPECT_TRUE(model().isInChart(big));
    EXPECT_TRUE(segmentOf(big));
    EXPECT_TRUE(listShows(big));
}

TEST_F(ToolsJourney, CleanupSuggestionsListANestedPickOnce) {
    const std::string code = platform.folders.home + "/Code";
    write(code + "/webapp/package.json", "{}");
    // Suggestions start at a megabyte.
    write(code + "/webapp/node_modules/lib/index.js", pattern(1'500'000, 'w'));
    write(code + "/webapp/src/app.js", pattern(5'000, 'a'));
    write(code + "/api/package.json", "{}");
    write(code + "/api/node_modules/x.js", pattern(1'200'000, 'x'));
    write(code + "/notes.txt", pattern(2'000, 'n'));
    startOn(code);

    // A rule of the user's: web app folders (made in the rules sheet in its own tests).
    const CleanupRule rule(Uuid::random(), "Web apps", "webapp", CleanupRule::Target::folders, "", 0, 0,
                           true);
    model().saveCleanupRule(rule);
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();

    click(results()->toolStrip()->cleanupButton());
    CleanupView* sheet = results()->cleanupSheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    CategoryCard* modules = sheet->card("builtin.nodeModules");
    CategoryCard* webApps = sheet->card("rule." + rule.id.text());
    ASSERT_TRUE(modules && webApps);

    // Both cards open; the web app folder and the node_modules inside it are picked.
    for (CategoryCard* card : {modules, webApps}) {
        QWidget* header = card->header();
        click(header, QPoint(header->width() - 4, header->height() / 2));
    }
    auto rowOf = [](CategoryCard* card, const FileNode* n) -> ItemRow* {
        for (ItemRow* row : card->rows())
            if (row->node() == n)
                return row;
        return nullptr;
    };
    FileNode* webapp = node("webapp");
    FileNode* inner = node("webapp/node_modules");
    ASSERT_EQ(modules->rows().size(), 2u);
    ASSERT_TRUE(rowOf(webApps, webapp) && rowOf(modules, inner));
    click(rowOf(modules, inner));
    click(rowOf(webApps, webapp));
    EXPECT_EQ(sheet->summaryLabel()->text(),
              QStringLiteral("Selected: 1 item · ") + ByteCount::format(webapp->size()));

    click(sheet->addButton());
    EXPECT_FALSE(model().isShowingCleanup());
    EXPECT_EQ(model().collector(), std::vector<FileNode*>{webapp});
    EXPECT_EQ(results()->deleteListBar()->chips().size(), 1);
    EXPECT_FALSE(model().alertMessage());
}

TEST_F(ToolsJourney, AVanishedItemIsOneNoticeLineAndOddNamesGoToTheTrashAndBack) {
    const std::string inbox = platform.folders.home + "/Inbox";
    const std::string newline = "line\nbreak.txt";
    const std::string invalid = "bad\xff\xfe.bin";
    std::map<std::string, std::string> original{{"keep.txt", pattern(30'000, 'k')},
                                                {"gone.txt", pattern(20'000, 'g')},
                                                {newline, pattern(15'000, 'l')},
                                                {invalid, pattern(10'000, 'b')}};
    for (const auto& [name, bytes] : original)
        write(inbox + "/" + name, bytes);
    startOn(inbox);
    const std::int64_t keepSize = node("keep.txt")->size();

    // Three items on the Delete List by their row buttons.
    for (const std::string& name : {std::string("gone.txt"), newline, invalid}) {
        FileNode* n = node(name);
        ASSERT_TRUE(n && listShows(n)) << fixtures::escapeBytes(name);
        click(list()->viewport(), rowPoint(n, true));
    }
    ASSERT_EQ(model().collector().size(), 3u);

    // One of them goes away behind the program's back.
    ASSERT_EQ(::unlink((inbox + "/gone.txt").c_str()), 0);
    click(results()->deleteListBar()->trashButton());
    ASSERT_TRUE(results()->trashConfirmation());
    click(results()->trashConfirmation()->moveButton());
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();

    // One Notice line, for that item only; the others are in the Trash, nothing else moved.
    const QString expected = QStringLiteral(
        "Some items could not be moved to the Trash.\n\n• gone.txt: The item no longer exists.");
    EXPECT_EQ(model().alertMessage(), expected);
    QMessageBox* notice = window().contentView()->sheets().notice();
    ASSERT_TRUE(notice && notice->isVisible());
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Notice"));
    EXPECT_EQ(notice->text(), expected);
    for (const std::string& name : {newline, invalid}) {
        EXPECT_FALSE(exists(inbox + "/" + name)) << fixtures::escapeBytes(name);
        EXPECT_TRUE(contents(trashFolder + "/files/" + name) == original[name])
            << fixtures::escapeBytes(name);
        EXPECT_TRUE(exists(trashFolder + "/info/" + name + ".trashinfo")) << fixtures::escapeBytes(name);
        EXPECT_FALSE(node(name));
    }
    EXPECT_TRUE(contents(inbox + "/keep.txt") == original["keep.txt"]);
    EXPECT_EQ(node("keep.txt")->size(), keepSize);
    EXPECT_TRUE(node("gone.txt")) << "what did not move is not shown as moved";
    ASSERT_TRUE(model().lastTrash());
    EXPECT_EQ(model().lastTrash()->items.size(), 2u);

    // The user closes the notice and undoes the move: both names are back, byte for byte.
    ASSERT_EQ(notice->buttons().size(), 1);
    click(notice->buttons()[0]);
    EXPECT_FALSE(model().alertMessage());
    click(results()->trashNotice()->undoButton());
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();
    for (const std::string& name : {newline, invalid}) {
        EXPECT_TRUE(contents(inbox + "/" + name) == original[name]) << fixtures::escapeBytes(name);
        EXPECT_FALSE(exists(trashFolder + "/files/" + name));
        EXPECT_FALSE(exists(trashFolder + "/info/" + name + ".trashinfo"));
        ASSERT_TRUE(node(name));
        EXPECT_TRUE(segmentOf(node(name)) && listShows(node(name)));
    }
    EXPECT_FALSE(model().alertMessage());
}

// Sixty items of long names on the Delete List, removed behind the program's back, then Move to
// Trash: one notice whose every line reads whole, at any font DPI (ctest runs it at 136, 144 and
// 192 too). A name too long for a line is broken inside it, its bullet before its start, its
// further lines under the name, "• name: reason" whole in the text a selection copies; the
// clipping check finds nothing cut, at the top and scrolled to the end.
TEST_F(ToolsJourney, SixtyLongNamesThatCouldNotMoveReadWholeInTheNotice) {
    const std::string inbox = platform.folders.home + "/Inbox";
    const auto nameOf = [](int i) {
        return "long_file_name_with_descenders_gjpqy_number_" + std::to_string(i) + "_and_more_text.bin";
    };
    for (int i = 1; i <= 60; ++i)
        write(inbox + "/" + nameOf(i), pattern(1000, 'n'));
    startOn(inbox);
    std::vector<FileNode*> picks;
    for (int i = 1; i <= 60; ++i)
        picks.push_back(node(nameOf(i)));
    ASSERT_EQ(std::count(picks.begin(), picks.end(), nullptr), 0);
    model().addToCollector(picks);
    ASSERT_EQ(model().collector().size(), 60u);
    for (int i = 1; i <= 60; ++i)
        ASSERT_EQ(::unlink((inbox + "/" + nameOf(i)).c_str()), 0);
    click(results()->deleteListBar()->trashButton());
    ASSERT_TRUE(results()->trashConfirmation());
    click(results()->trashConfirmation()->moveButton());
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();

    QMessageBox* notice = window().contentView()->sheets().notice();
    ASSERT_TRUE(notice && notice->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
    settle(20);
    const auto expectNothingCut = [&](const char* where) {
        std::string all;
        for (const textfit::Finding& finding : textfit::check(*notice))
            all += "\n  " + finding.describe().toStdString();
        EXPECT_TRUE(all.empty()) << where << ":" << all;
    };
    expectNothingCut("at the top");

    auto* text = notice->findChild<QTextEdit*>();
    ASSERT_TRUE(text) << "the notice shows its message in a label that wraps only between words";
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(text->focusPolicy(), Qt::NoFocus) << "the notice's one stop is its button";
    const QString copied = text->document()->toPlainText();
    const QString reason = QStringLiteral(": The item no longer exists.");
    int items = 0;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().startsWith(QStringLiteral("•")))
            continue;
        ++items;
        const QTextLayout* layout = block.layout();
        ASSERT_GE(layout->lineCount(), 1);
        const QTextLine first = layout->lineAt(0);
        const QString line = block.text().mid(first.textStart(), first.textLength());
        EXPECT_GT(line.trimmed().size(), 2) << "the bullet alone on its line: " << line.toStdString();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine each = layout->lineAt(i);
            EXPECT_LE(each.naturalTextWidth(), each.width() + 1)
                << "wider than its room: "
                << block.text().mid(each.textStart(), each.textLength()).toStdString();
            if (i > 0) {
                EXPECT_GT(each.x(), first.x()) << "a further line not under the name";
            }
        }
    }
    EXPECT_EQ(items, 60);
    for (int i = 1; i <= 60; ++i)
        EXPECT_TRUE(copied.contains(QStringLiteral("• ") + QString::fromStdString(nameOf(i)) + reason))
            << nameOf(i);

    if (auto* area = notice->findChild<SheetScrollArea*>()) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        settle(20);
        expectNothingCut("scrolled to the end");
    }
    click(notice->buttons().front());
}

} // namespace
} // namespace tarvenik::testing
