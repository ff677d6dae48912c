// Explorer navigation through the model: the centre, selection and scroll requests, the tree's
// expanded folders, the navigation keys, type-ahead, Escape, Return, the Delete List toggle,
// Quick Look and reveal, and the debounced search.

#include "ModelTreeFixture.h"

namespace tarvenik::testing {
namespace {

using Kind = FileNode::Kind;
using SidebarMode = AppModel::SidebarMode;
using fixtures::TreeBuilder;

// Root rows, largest first: alpha 500, chain 150, bravo.txt 120, beta 90, bet.txt 80, bob.txt 70,
// Hidden Space 60, empty 0. chain/link/end is a chain of single folders.
std::shared_ptr<FileTree> navigationTree() {
    TreeBuilder b("/n", "n");
    FileNode* alpha = b.folder(b.root(), "alpha");
    b.file(alpha, "a1", 300);
    b.file(alpha, "a2", 200);
    FileNode* end = b.folder(b.folder(b.folder(b.root(), "chain"), "link"), "end");
    b.file(end, "e1", 100);
    b.file(end, "e2", 50);
    b.file(b.root(), "bravo.txt", 120);
    b.file(b.folder(b.root(), "beta"), "b1", 90);
    b.file(b.root(), "bet.txt", 80);
    b.file(b.root(), "bob.txt", 70);
    b.file(b.root(), FileNode::hiddenSpaceName, 60, 0, Kind::hidden);
    b.folder(b.root(), "empty");
    return b.finish();
}

class ExplorerTest : public TreeModelTest {
protected:
    AppModel& open() {
        AppModel& m = makeTrashModel();
        openTree(navigationTree());
        return m;
    }
    std::string name(const FileNode* n) const { return n ? std::string(n->name()) : std::string("-"); }
    std::int64_t serial() const { return model->scrollRequest() ? model->scrollRequest()->serial : 0; }
};

TEST_F(ExplorerTest, ListKeyTable) {
    AppModel& m = open();
    struct Case {
        const char* centre;   // relative path; null: the root
        const char* selected; // null: none
        const char* hovered;  // null: none
        OutlineKey key;
        bool handled;
        const char* centreAfter; // null: the root
        const char* selectedAfter;
        bool scrolls;
    };
    const std::vector<Case> cases{
        // No cursor among the rows: Down takes the first row, Up the last.
        {nullptr, nullptr, nullptr, OutlineKey::down, true, nullptr, "alpha", true},
        {nullptr, nullptr, nullptr, OutlineKey::up, true, nullptr, "empty", true},
        {nullptr, "chain/link/end/e1", nullptr, OutlineKey::down, true, nullptr, "alpha", true},
        // Only the hovered node is a row: the keys move from it; the selection goes before it.
        {nullptr, nullptr, "beta", OutlineKey::down, true, nullptr, "bet.txt", true},
        {nullptr, "bravo.txt", "beta", OutlineKey::down, true, nullptr, "beta", true},
        {nullptr, "alpha", nullptr, OutlineKey::up, false, nullptr, "alpha", false},
        // Right opens a folder; a chain of single folders opens at its innermost folder.
        {nullptr, "alpha", nullptr, OutlineKey::right, true, "alpha", nullptr, true},
        {nullptr, "chain", nullptr, OutlineKey::right, true, "chain/link/end", nullptr, true},
        {nullptr, "bravo.txt", nullptr, OutlineKey::right, false, nullptr, "bravo.txt", false},
        // Left goes up and selects the folder just left, skipping folders of a single folder.
        {"alpha", nullptr, nullptr, OutlineKey::left, true, nullptr, "alpha", true},
        {"chain/link/end", nullptr, nullptr, OutlineKey::left, true, nullptr, "chain/link/end", true},
        {"chain/link", nullptr, nullptr, OutlineKey::left, true, nullptr, "chain/link", true},
        // At the root the centre stays and nothing is selected, yet the key did something.
        {nullptr, nullptr, nullptr, OutlineKey::left, true, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.centre ? c.centre : "root") + " " + (c.selected ? c.selected : "-") + " " +
                     std::to_string(static_cast<int>(c.key)));
        m.focus(m.root(), false);
        if (c.centre)
            m.focus(node(c.centre), false);
        m.setSelected(c.selected ? node(c.selected) : nullptr);
        m.setHovered(c.hovered ? node(c.hovered) : nullptr);
        const std::int64_t before = serial();
        EXPECT_EQ(m.handleOutlineKey(c.key), c.handled);
        EXPECT_EQ(m.current(), c.centreAfter ? node(c.centreAfter) : m.root());
        EXPECT_EQ(name(m.selected()), c.selectedAfter ? name(node(c.selectedAfter)) : "-");
        EXPECT_EQ(serial() > before, c.scrolls);
        if (c.handled) {
            EXPECT_EQ(m.hovered(), nullptr);
        }
    }

    // Keys do nothing away from the results screen.
    m.goHome();
    EXPECT_FALSE(m.handleOutlineKey(OutlineKey::down));
    EXPECT_FALSE(m.typeSelect(QStringLiteral("a")));
    EXPECT_FALSE(m.cancelKey());
}

TEST_F(ExplorerTest, TreeKeysExpandCollapseAndOpenExactlyTheFolder) {
    AppModel& m = open();
    m.setSidebarMode(SidebarMode::tree);
    FileNode* chain = node("chain");
    m.setSelected(chain);
    EXPECT_TRUE(m.handleOutlineKey(OutlineKey::right));
    EXPECT_TRUE(m.treeExpanded().count(chain));
    EXPECT_TRUE(m.handleOutlineKey(OutlineKey::right)); // into the first child row
    EXPECT_EQ(m.selected(), node("chain/link"));
    EXPECT_TRUE(m.handleOutlineKey(OutlineKey::left)); // back to the parent row
    EXPECT_EQ(m.selected(), chain);
    EXPECT_TRUE(m.handleOutlineKey(OutlineKey::left)); // collapses
    EXPECT_FALSE(m.treeExpanded().count(chain));
    EXPECT_FALSE(m.handleOutlineKey(OutlineKey::left)); // a top row, collapsed: nothing
    // Left never goes up in the tree.
    EXPECT_EQ(m.current(), m.root());

    // Return opens exactly the folder, expands and selects it.
    m.openHighlighted();
    EXPECT_EQ(m.current(), chain);
    EXPECT_TRUE(m.treeExpanded().count(chain));
    EXPECT_EQ(m.selected(), chain);
    // Return on the centre itself does nothing.
    const qint64 layouts = m.layoutVersion();
    m.openHighlighted();
    EXPECT_EQ(m.layoutVersion(), layouts);
}

TEST_F(ExplorerTest, SelectionMovesTheChartOnlyInTheTreeAndTheSearch) {
    AppModel& m = open();
    FileNode* a1 = node("alpha/a1");
    m.focus(node("chain"), false);
    m.select(a1); // plain list: the chart stays
    EXPECT_EQ(m.current(), node("chain"));
    EXPECT_EQ(m.selected(), a1);
    EXPECT_EQ(m.scrollRequest()->id, a1);

    m.setSidebarMode(SidebarMode::tree);
    m.setSelected(nullptr);
    m.select(a1); // not drawn around chain: the chart moves to its folder
    EXPECT_EQ(m.current(), node("alpha"));
    m.select(node("alpha/a2")); // drawn already: stays
    EXPECT_EQ(m.current(), node("alpha"));

    // A click on a tree row: a folder becomes the centre and opens, a file brings its folder.
    const std::int64_t before = serial();
    m.setHovered(node("beta"));
    m.activateTreeRow(node("chain/link/end"));
    EXPECT_EQ(m.current(), node("chain/link/end"));
    EXPECT_TRUE(m.treeExpanded().count(node("chain/link/end")));
    m.activateTreeRow(node("beta/b1"));
    EXPECT_EQ(m.current(), node("beta"));
    EXPECT_EQ(m.selected(), node("beta/b1"));
    EXPECT_EQ(serial(), before); // no scroll request
}

TEST_F(ExplorerTest, GoingUpSkipsSingleFoldersAndNeverPassesTheRoot) {
    AppModel& m = makeTrashModel();
    TreeBuilder b("/solo", "solo");
    b.file(b.folder(b.folder(b.root(), "only"), "x"), "f", 10);
    openTree(b.finish());
    m.focus(node("only/x"), false);
    ASSERT_EQ(m.current(), node("only/x"));
    m.goUp(); // the menu's command: no selection
    EXPECT_EQ(m.current(), m.root());
    EXPECT_EQ(m.selected(), nullptr);
    const qint64 layouts = m.layoutVersion();
    m.goUp();
    EXPECT_EQ(m.current(), m.root());
    EXPECT_EQ(m.layoutVersion(), layouts);

    // focus() collapses the chain only when asked.
    m.focus(node("only"), true);
    EXPECT_EQ(m.current(), node("only/x"));
}

TEST_F(ExplorerTest, TypeAheadStepsNarrowsAndStartsAgainAfterAPause) {
    AppModel& m = open();
    FakeClock& clock = *platform.clock;
    auto type = [&](const char* text, int afterMs) {
        clock.advance(std::chrono::milliseconds(afterMs));
        return m.typeSelect(QString::fromUtf8(text));
    };
    // The same letter thrice steps through the rows beginning with it.
    EXPECT_TRUE(type("b", 0));
    EXPECT_EQ(name(m.selected()), "bravo.txt");
    EXPECT_TRUE(type("b", 300));
    EXPECT_EQ(name(m.selected()), "beta");
    EXPECT_TRUE(type("b", 300));
    EXPECT_EQ(name(m.selected()), "bet.txt");
    EXPECT_EQ(m.typedPrefix(), "bbb");

    // After a pause: "b" then "e" narrows to rows beginning with "be", from the cursor on.
    m.setSelected(nullptr);
    EXPECT_TRUE(type("b", 2000));
    EXPECT_EQ(name(m.selected()), "bravo.txt");
    EXPECT_TRUE(type("e", 999));
    EXPECT_EQ(name(m.selected()), "beta");
    EXPECT_EQ(m.typedPrefix(), "be");
    // A pause of exactly one second starts again: "e" alone (the hidden space is skipped).
    EXPECT_TRUE(type("e", 1000));
    EXPECT_EQ(m.typedPrefix(), "e");
    EXPECT_EQ(name(m.selected()), "empty");
    EXPECT_FALSE(type("z", 2000));
    EXPECT_EQ(name(m.selected()), "empty");
}

TEST_F(ExplorerTest, EscapeReturnAndTheSearchResults) {
    AppModel& m = open();
    FileNode* alpha = node("alpha");
    m.setSelected(alpha);
    m.setSearchQuery(SearchQuery{"e1", 0, std::nullopt});
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    ASSERT_EQ(m.searchResults(), std::vector<FileNode*>{node("chain/link/end/e1")});
    // Rows are the results; Escape clears the search first, then the selection.
    ASSERT_EQ(m.outlineRows().size(), 1u);
    EXPECT_TRUE(m.cancelKey());
    EXPECT_FALSE(m.searchQuery().isActive());
    EXPECT_TRUE(m.searchResults().empty());
    EXPECT_EQ(m.selected(), alpha);
    EXPECT_TRUE(m.cancelKey());
    EXPECT_EQ(m.selected(), nullptr);
    EXPECT_FALSE(m.cancelKey());

    // Return on a result clears the search, centres on its folder and selects it.
    m.setSearchQuery(SearchQuery{"e1", 0, std::nullopt});
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    EXPECT_TRUE(m.handleOutlineKey(OutlineKey::down));
    m.openHighlighted();
    EXPECT_FALSE(m.searchQuery().isActive());
    EXPECT_EQ(m.current(), node("chain/link/end"));
    EXPECT_EQ(m.selected(), node("chain/link/end/e1"));
    EXPECT_EQ(m.scrollRequest()->id, node("chain/link/end/e1"));
}

TEST_F(ExplorerTest, DeleteListToggleQuickLookAndReveal) {
    AppModel& m = open();
    FileNode* alpha = node("alpha");
    // On the centre itself: nothing.
    m.setHovered(m.root());
    m.toggleCollectorForHighlighted();
    EXPECT_TRUE(m.collector().empty());
    m.setHovered(nullptr);
    m.setSelected(alpha);
    m.toggleCollectorForHighlighted();
    EXPECT_EQ(m.collector(), std::vector<FileNode*>{alpha});
    // Inside the listed folder: nothing changes.
    m.focus(alpha, false);
    m.setSelected(node("alpha/a1"));
    m.toggleCollectorForHighlighted();
    EXPECT_EQ(m.collector(), std::vector<FileNode*>{alpha});
    m.goUp();
    m.setSelected(alpha);
    m.toggleCollectorForHighlighted();
    EXPECT_TRUE(m.collector().empty());

    // Space: a folder's URL ends in "/"; again closes whatever is highlighted.
    m.toggleQuickLook();
    EXPECT_EQ(m.quickLookURL(), QUrl(QStringLiteral("file:///n/alpha/")));
    m.setSelected(node("bravo.txt"));
    m.toggleQuickLook();
    EXPECT_FALSE(m.quickLookURL());
    m.toggleQuickLook();
    EXPECT_EQ(m.quickLookURL(), QUrl(QStringLiteral("file:///n/bravo.txt")));
    m.toggleQuickLook();
    // Only the hidden space under the pointer: nothing opens.
    m.setSelected(nullptr);
    m.setHovered(node("Hidden Space"));
    m.toggleQuickLook();
    EXPECT_FALSE(m.quickLookURL());

    m.reveal(node("Hidden Space"));
    m.reveal(node("chain/link"));
    EXPECT_EQ(platform.workspace->revealed, std::vector<std::string>{"/n/chain/link"});
}

TEST_F(ExplorerTest, SidebarModeIsStoredOnEveryWriteAndTheTreeRevealsTheCentre) {
    AppModel& m = open();
    m.focus(node("chain/link/end"), false);
    SignalCounter counter(&m);
    m.setSidebarMode(SidebarMode::tree);
    EXPECT_EQ(platform.settings->stringValue(SettingsKey::sidebarMode), QStringLiteral("tree"));
    EXPECT_EQ(m.treeExpanded(),
              (Outline::ExpandedSet{node("chain"), node("chain/link"), node("chain/link/end")}));
    EXPECT_EQ(m.scrollRequest()->id, node("chain/link/end"));
    const int writes = platform.settings->writeCount(SettingsKey::sidebarMode);
    const std::int64_t before = serial();
    m.setSidebarMode(SidebarMode::tree);
    EXPECT_EQ(platform.settings->writeCount(SettingsKey::sidebarMode), writes + 1);
    EXPECT_EQ(serial(), before + 1);
    EXPECT_EQ(counter.count("sidebarModeChanged"), 1);
    // Tree rows follow the expanded set.
    std::vector<std::string> rows;
    for (const OutlineRow& row : m.outlineRows())
        rows.push_back(std::string(row.depth, ' ') + name(row.node));
    EXPECT_EQ(rows,
              (std::vector<std::string>{"alpha", "chain", " link", "  end", "   e1", "   e2", "bravo.txt",
                                        "beta", "bet.txt", "bob.txt", "Hidden Space", "empty"}));

    m.setSidebarMode(SidebarMode::list);
    EXPECT_EQ(platform.settings->stringValue(SettingsKey::sidebarMode), QStringLiteral("list"));
    EXPECT_EQ(m.outlineRows().size(), 2u); // e1 and e2 of the centre

    // Expanding a file does nothing; a new tree starts collapsed with nothing selected.
    m.setExpanded(node("bravo.txt"), true);
    EXPECT_FALSE(m.treeExpanded().count(node("bravo.txt")));
    m.setSelected(node("alpha"));
    openTree(navigationTree());
    EXPECT_TRUE(m.treeExpanded().empty());
    EXPECT_EQ(m.selected(), nullptr);
}

TEST_F(ExplorerTest, TypingIsDebouncedAndOutdatedResultsNeverShow) {
    platform.timings.searchDebounce = std::chrono::milliseconds(300);
    AppModel& m = open();
    std::vector<std::vector<std::string>> shown;
    QObject::connect(&m, &AppModel::searchResultsChanged, [&] {
        std::vector<std::string> names;
        for (const FileNode* n : m.searchResults())
            names.emplace_back(n->name());
        shown.push_back(names);
    });
    SignalCounter counter(&m);
    for (const char* text : {"a", "a2", "e"})
        m.setSearchQuery(SearchQuery{text, 0, std::nullopt});
    EXPECT_TRUE(m.isSearching());
    settle(60);
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    // One search, for the last text: names containing "e" below the root, largest first.
    EXPECT_EQ(shown,
              (std::vector<std::vector<std::string>>{{"end", "e1", "beta", "bet.txt", "e2", "empty"}}));
    EXPECT_EQ(counter.count("isSearchingChanged"), 2);

    // An equal query schedules nothing.
    counter.reset();
    m.setSearchQuery(SearchQuery{"e", 0, std::nullopt});
    EXPECT_FALSE(m.isSearching());
    settle(350);
    EXPECT_EQ(counter.counts(), (QMap<QString, int>{}));

    // A new centre searches again at once, below it.
    m.focus(node("alpha"), false);
    EXPECT_TRUE(m.isSearching());
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    EXPECT_TRUE(m.searchResults().empty());
    m.setSearchQuery(SearchQuery{"a", 0, std::nullopt});
    ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
    EXPECT_EQ(m.searchResults(), (std::vector<FileNode*>{node("alpha/a1"), node("alpha/a2")}));
}

} // namespace
} // namespace tarvenik::testing
