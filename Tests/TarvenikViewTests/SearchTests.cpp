// Search: the field's bindings and Escape, the clear button, the filter menu, the results'
// header and empty texts, the folder text of a result, a click on a result, and "Find…".
#include "SidebarFixture.h"

#include "Tarvenik/Views/Explorer/BusyIndicator.h"
#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/SearchResultsView.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace tarvenik::testing {
namespace {

// Drives the sidebar's search from both ends, changing the query in the model or through the
// field, the clear button and the filter menu, then checking that the other side follows. The
// helpers work on the fixture's shared model and sidebar, so a test calls open() and show() before
// it uses bar(). A search ends some time after its query is set, so tests that read results first
// wait for isSearching() to turn false. Filter entries are looked up by the name a screen reader
// gets, then triggered as actions. The folder text is tested on its own, on small trees with no
// widgets.
class SearchTest : public SidebarTest {
public:
protected:
    SearchBar& bar() { return *sidebar->searchBar(); }
    // Qt gives the keyboard only to a widget in the active window, so each test that checks
    // hasFocus() calls this after show().
    void activate() {
        sidebar->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get()));
    }
    // The wait cannot end before the search has begun: isSearching() is already true when
    // setSearchQuery() returns, as HeaderAndEmptyTexts checks.
    void searchAndWait(const SearchQuery& query) {
        model->setSearchQuery(query);
        ASSERT_TRUE(waitFor([&] { return !model->isSearching(); }));
    }
    // The entries as the menu shows them (its access-key markers taken out), as a screen
    // reader reads them.
    static std::vector<QString> shownTexts(QMenu* menu) {
        std::vector<QString> texts;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
        // A menu without an accessible interface gives an empty list, which filterAction() then
        // reports as a missing entry.
        for (int i = 0; iface && i < iface->childCount(); ++i)
            texts.push_back(iface->child(i)->text(QAccessible::Name));
        return texts;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    void triggerFilter(const QString& shown) {
        QAction* action = filterAction(shown);
        ASSERT_TRUE(action);
        action->trigger();
    }
    // Relies on accessible child i being the menu's action i. The headings count as well: "Size"
    // is 0 and "Any size" is 1, so "1 GB or larger" gives actions()[3]. Look the action up again
    // after a query change, since the menu is rebuilt and an older pointer may be gone.
    QAction* filterAction(const QString& shown) {
        QMenu* menu = bar().filterMenu()->menu();
        const std::vector<QString> texts = shownTexts(menu);
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == shown)
                return menu->actions()[static_cast<qsizetype>(i)];
        // An ASSERT needs a void function, so the failure is recorded here and the caller has to
        // check for null.
        ADD_FAILURE() << shown.toStdString();
        return nullptr;
    }
};

TEST_F(SearchTest, FieldFollowsTheQueryAndEditsKeepTheFilters) {
    AppModel& m = open();
    show();
    SearchQuery query;
    query.text = "al";
    query.minSize = 100'000'000;
    m.setSearchQuery(query);
    EXPECT_EQ(bar().field()->text(), QStringLiteral("al"));
    // isVisibleTo() asks about the button's own state within the bar, whether or not the window
    // itself is on the screen.
    EXPECT_TRUE(bar().clearButton()->isVisibleTo(&bar()));

    // An edit writes the whole query; the model's own text does not move the cursor.
    bar().field()->setCursorPosition(1);
    // Typed at position 1, "x" turns "al" into "axl" and leaves the cursor at 2. Were the model's
    // text written back with setText(), the cursor would jump to the end, at 3.
    QTest::keyClicks(bar().field(), "x");
    EXPECT_EQ(m.searchQuery().text, "axl");
    EXPECT_EQ(m.searchQuery().minSize, 100'000'000);
    EXPECT_EQ(bar().field()->cursorPosition(), 2);

    m.setSearchQuery(SearchQuery{});
    EXPECT_TRUE(bar().field()->text().isEmpty());
    EXPECT_FALSE(bar().clearButton()->isVisibleTo(&bar()));
}

TEST_F(SearchTest, EscapeClearsAllThenTheFocusAndTheClearButtonKeepsIt) {
    AppModel& m = open();
    show();
    activate();
    SearchQuery query;
    query.text = "a";
    query.minSize = 1'000'000'000;
    query.kind = FileKind::video;

    m.setSearchQuery(query);
    bar().field()->setFocus();
    ASSERT_TRUE(bar().field()->hasFocus());
    bar().clearButton()->click();
    // Compared as a whole, so the size and the kind must go together with the text.
    EXPECT_EQ(m.searchQuery(), SearchQuery{});
    EXPECT_TRUE(bar().field()->hasFocus());

    // The clear button has emptied the query, so it is set again to give Escape a text, a size and
    // a kind to clear.
    m.setSearchQuery(query);
    QTest::keyClick(bar().field(), Qt::Key_Escape);
    EXPECT_EQ(m.searchQuery(), SearchQuery{});
    EXPECT_FALSE(bar().field()->hasFocus());

    // Also with nothing to clear.
    bar().field()->setFocus();
    // The query is empty already and does not change here, so giving up the keyboard must not
    // depend on a change of the query.
    QTest::keyClick(bar().field(), Qt::Key_Escape);
    EXPECT_FALSE(bar().field()->hasFocus());
}

TEST_F(SearchTest, FindRequestFocusesTheField) {
    AppModel& m = open();
    m.requestSearchFocus(); // before the bar exists: not acted on
    show();
    activate();
    // The early request is not kept and replayed once the bar is there.
    EXPECT_FALSE(bar().field()->hasFocus());
    m.requestSearchFocus();
    EXPECT_TRUE(bar().field()->hasFocus());
}

TEST_F(SearchTest, FilterMenuWritesOneFieldAndShowsWhetherAFilterIsSet) {
    AppModel& m = open();
    show();
    SearchQuery query;
    query.text = "a";
    m.setSearchQuery(query);
    // A text alone does not count as a filter; only a size or a kind does.
    EXPECT_FALSE(bar().filterMenu()->isFilterSet());
    EXPECT_EQ(bar().filterMenu()->toolTip(), QStringLiteral("Filter by size or kind"));

    // Names with "&" show it as it is, not as an access key.
    std::vector<std::string> texts;
    const std::vector<QString> shown = shownTexts(bar().filterMenu()->menu());
    // A "*" is added to each checked entry. With no filter set that is one in each section, "Any
    // size" and "Any kind".
    for (std::size_t i = 0; i < shown.size(); ++i)
        texts.push_back(
            shown[i].toStdString() +
            (bar().filterMenu()->menu()->actions()[static_cast<qsizetype>(i)]->isChecked() ? "*" : ""));
    EXPECT_EQ(texts, (std::vector<std::string>{"Size", "Any size*", "100 MB or larger", "1 GB or larger",
                                               "10 GB or larger", "Kind", "Any kind*", "Video",
                                               "Photos & Images", "Music & Audio", "Documents",
                                               "Archives & Disk Images", "Apps", "Developer"}));

    ASSERT_NO_FATAL_FAILURE(triggerFilter(QStringLiteral("1 GB or larger")));
    EXPECT_EQ(m.searchQuery().minSize, 1'000'000'000);
    EXPECT_EQ(m.searchQuery().text, "a");
    EXPECT_TRUE(bar().filterMenu()->isFilterSet());
    ASSERT_NO_FATAL_FAILURE(triggerFilter(QStringLiteral("Music & Audio")));
    EXPECT_EQ(m.searchQuery().kind, FileKind::audio);
    // Choosing a kind leaves the size chosen before it alone.
    EXPECT_EQ(m.searchQuery().minSize, 1'000'000'000);
    QAction* audio = filterAction(QStringLiteral("Music & Audio"));
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->isChecked());
    ASSERT_NO_FATAL_FAILURE(triggerFilter(QStringLiteral("Any size")));
    ASSERT_NO_FATAL_FAILURE(triggerFilter(QStringLiteral("Any kind")));
    // The two "Any" entries undo their own field only, which leads back to the query with just the
    // text.
    EXPECT_EQ(m.searchQuery(), query);
    EXPECT_FALSE(bar().filterMenu()->isFilterSet());
}

// Every change of the query (each key press in the field) rebuilds the filter menu: what one
// rebuild made goes with the next, so a long search session does not grow it.
TEST_F(SearchTest, FilterMenuRebuiltManyTimesKeepsItsSize) {
    AppModel& m = open();
    show();
    FilterMenu& filter = *bar().filterMenu();
    QTest::keyClicks(bar().field(), "a");
    // Counted after one key press, so a rebuilt menu is compared with a rebuilt menu.
    // findChildren() searches all levels, so an object left behind anywhere under the filter
    // button raises the number.
    const qsizetype objects = filter.findChildren<QObject*>().size();
    EXPECT_EQ(filter.findChildren<QActionGroup*>().size(), 2);

    QTest::keyClicks(bar().field(), QString(150, u'b'));
    ASSERT_NO_FATAL_FAILURE(triggerFilter(QStringLiteral("1 GB or larger")));
    ASSERT_NO_FATAL_FAILURE(triggerFilter(QStringLiteral("Video")));
    filter.setPalette(Theme::darkPalette());
    // One "a" and 150 times "b", each key press a change of the query.
    EXPECT_EQ(m.searchQuery().text.size(), 151u);
    EXPECT_EQ(filter.findChildren<QActionGroup*>().size(), 2);
    EXPECT_EQ(filter.findChildren<QObject*>().size(), objects);
    // Two headings, four sizes and eight kinds, with "Any" counted in both.
    EXPECT_EQ(filter.menu()->actions().size(), 14);
}

// The chosen kind carries a mark beside its symbol, as plain as the chosen size's, in both
// palettes.
TEST_F(SearchTest, FilterMenuMarksTheChosenKindInBothPalettes) {
    AppModel& m = open();
    show();
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The mark's place: the first column of an entry.
        auto markPixel = [&](const std::optional<FileKind>& kind, const QString& entry) {
            SearchQuery query;
            query.kind = kind;
            // The query comes before the palette and the layout, because changing it rebuilds the
            // entries that are measured below.
            m.setSearchQuery(query);
            QMenu* menu = bar().filterMenu()->menu();
            menu->setPalette(dark ? Theme::darkPalette() : QApplication::palette());
            // The menu is never opened here, so it is styled and sized by hand before its picture
            // and the entry's place are taken.
            menu->ensurePolished();
            menu->adjustSize();
            const QImage image = menu->grab().toImage();
            QAction* action = filterAction(entry);
            const QRect rect = action ? menu->actionGeometry(action) : QRect();
            // Reads one pixel, 15 to the right of the entry's left edge and halfway down it.
            return image.pixelColor(rect.left() + 4 + 11, rect.center().y());
        };
        const QColor chosen = markPixel(FileKind::video, QStringLiteral("Video"));
        // The same entry with no kind chosen, so the mark is what sets the two colours apart.
        const QColor other = markPixel(std::nullopt, QStringLiteral("Video"));
        EXPECT_GE(contrastRatio(chosen, other), 3.0)
            << chosen.name().toStdString() << " " << other.name().toStdString();
        // With no size in the query "Any size" is the checked entry, and its mark has to pass the
        // same limit against the same unmarked pixel.
        const QColor anySize = markPixel(std::nullopt, QStringLiteral("Any size"));
        EXPECT_GE(contrastRatio(anySize, other), 3.0);
    }
}

TEST_F(SearchTest, HeaderAndEmptyTexts) {
    AppModel& m = open();
    show();
    SearchQuery query;
    query.text = "a";
    m.setSearchQuery(query);
    // Fetched after the query is set, since the results list is the sidebar's content only during
    // a search. The same list then serves all three queries.
    auto* list = content<SearchResultsList>();
    ASSERT_TRUE(list);
    // Follows the row model's signals through the later queries and, in Fatal mode, aborts the run
    // at the first inconsistent one.
    QAbstractItemModelTester tester(list->view()->items(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(m.isSearching());
    EXPECT_EQ(list->headerText(), QStringLiteral("Searching…"));
    // No empty text while the search still runs, or "No matching items" would show before that is
    // known.
    EXPECT_TRUE(list->emptyText().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    const int count = static_cast<int>(m.searchResults().size());
    // The header expected below is in the plural, so it needs at least two results.
    ASSERT_GT(count, 1);
    EXPECT_EQ(list->view()->items()->rowCount(), count);
    EXPECT_EQ(list->headerText(), QStringLiteral("%1 results, largest first").arg(count));

    // A running search keeps showing the count of the results still listed.
    query.text = "al";
    m.setSearchQuery(query);
    ASSERT_TRUE(m.isSearching());
    // The earlier results stay in the model until the new search ends, which is why the header can
    // still give their count.
    ASSERT_FALSE(m.searchResults().empty());
    EXPECT_EQ(list->headerText(), QStringLiteral("%1 results, largest first").arg(count));
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));

    query.text = "no such name";
    m.setSearchQuery(query);
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    EXPECT_EQ(list->emptyText(), QStringLiteral("No matching items in this folder."));
    EXPECT_EQ(list->view()->items()->rowCount(), 0);
}

TEST_F(SearchTest, ResultClickShowsItInTheChart) {
    AppModel& m = open();
    show();
    SearchQuery query;
    query.text = "a1";
    searchAndWait(query);
    auto* list = content<SearchResultsList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->view()->items()->rowCount(), 1);
    // The row names the folder relative to the one searched, while the tooltip gives the full
    // path.
    EXPECT_EQ(list->view()->folderTextAt(0), QStringLiteral("alpha"));
    EXPECT_EQ(list->view()->toolTipAt(0, RowRegion::body), QStringLiteral("/n/alpha/a1"));

    // Hovering tints the row only.
    platform.clock->advance(std::chrono::seconds(5));
    move(*list->view(), pointOf(*list->view(), 0, RowRegion::body));
    EXPECT_EQ(list->view()->hoveredRow(), 0);
    // The model's hovered item is left unset, so nothing else that follows it reacts to the
    // pointer.
    EXPECT_EQ(m.hovered(), nullptr);

    click(*list->view(), 0);
    // One click ends the search, opens the result's parent folder, selects the result there and
    // brings back the plain list.
    EXPECT_FALSE(m.searchQuery().isActive());
    EXPECT_EQ(name(m.current()), "alpha");
    EXPECT_EQ(name(m.selected()), "a1");
    EXPECT_EQ(sidebar->contentKind(), SidebarView::Content::list);
}

TEST(RelativeFolder, ByPlaceOfTheParent) {
    TreeBuilder b("/Users/me", "me");
    FileNode* trips = b.folder(b.folder(b.root(), "Movies"), "Trips");
    FileNode* clip = b.file(trips, "clip.mov", 10);
    FileNode* top = b.file(b.root(), "top.txt", 5);
    auto tree = b.finish();
    // The parent is the scope itself, so there is no path below it to show and its name is used.
    EXPECT_EQ(relativeFolder(top, tree->root(), "/Users/me"), QStringLiteral("me"));
    // The scope's own name is left out: from /Users/me down to the parent is Movies/Trips.
    EXPECT_EQ(relativeFolder(clip, tree->root(), "/Users/me"), QStringLiteral("Movies/Trips"));
    // Outside the scope: the short path.
    EXPECT_EQ(relativeFolder(top, trips, "/Users/me"), QStringLiteral("~"));
    // The same node and scope with another home: /Users/me is no longer "~" and is written out.
    EXPECT_EQ(relativeFolder(top, trips, "/home/x"), QStringLiteral("/Users/me"));

    // A scope whose name is "/" must not put a slash in front of the folders below it.
    TreeBuilder v("/", "/");
    FileNode* caches = v.folder(v.folder(v.root(), "Library"), "Caches");
    FileNode* item = v.file(caches, "x", 1);
    FileNode* rooted = v.file(v.root(), "y", 1);
    auto volume = v.finish();
    EXPECT_EQ(relativeFolder(item, volume->root(), "/home/me"), QStringLiteral("Library/Caches"));
    EXPECT_EQ(relativeFolder(rooted, volume->root(), "/home/me"), QStringLiteral("/"));
}

} // namespace
} // namespace tarvenik::testing
