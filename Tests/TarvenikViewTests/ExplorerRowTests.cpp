// The sidebar's rows: what they show, their geometry, per-region tooltips, clicks in the list
// and the tree, and the pointed item under the 0.6-second keyboard rule.
#include "SidebarFixture.h"

#include "Tarvenik/FolderGuideWording.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/PendingDeletionTag.h"
#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Explorer/SearchResultsItemModel.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

#include <functional>
#include <set>
#include <tuple>

namespace tarvenik::testing {
namespace {

using Form = DeleteListButton::Form;

TEST_F(SidebarTest, RowContentTextsMarkersAndControls) {
    AppModel& m = open();
    m.addToCollector(node("alpha"), false);
    struct Case {
        const char* path; // null: the root
        QString name;
        bool collected, empty, unreadable, drill;
        Form form;
        std::string_view symbol;
        QString help;
    };
    const QString addHelp =
        QStringLiteral("Add to Delete List — nothing is deleted until you move it to the Trash");
    const std::vector<Case> cases{
        {"alpha", "alpha", true, false, false, true, Form::remove, "arrow.uturn.backward.circle.fill",
         "Remove from Delete List"},
        {"alpha/a1", "a1", true, false, false, false, Form::blocked, "checkmark.circle.fill",
         "Already on the way out: “alpha”, which contains it, is in the Delete List."},
        {"bravo.txt", "bravo.txt", false, false, false, false, Form::add, {}, addHelp},
        {"zero.txt", "zero.txt", false, true, false, false, Form::add, {}, addHelp},
        {"locked", "locked", false, true, true, false, Form::add, {}, addHelp},
        {"Hidden Space", "Hidden Space", false, false, false, false, Form::blocked, "lock.circle.fill",
         "This is space the disk reports as used but the scan can’t see, so there is nothing to delete "
         "here."},
        {"bad\xff.txt",
         QString::fromUtf8("bad\xEF\xBF\xBD.txt"),
         false,
         false,
         false,
         false,
         Form::add,
         {},
         addHelp},
        {nullptr, "n", false, false, false, true, Form::blocked, "lock.circle.fill",
         "This is the scanned folder itself. Add the items inside it instead."},
    };
    for (const Case& c : cases) {
        const FileNode* n = c.path ? node(c.path) : m.root();
        const RowContent row = RowContent::make(m, n, m.root()->size());
        SCOPED_TRACE(c.path ? c.path : "root");
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.isCollected, c.collected);
        EXPECT_EQ(row.isEmpty, c.empty);
        EXPECT_EQ(row.isUnreadable, c.unreadable);
        EXPECT_EQ(row.canDrillDown, c.drill);
        EXPECT_EQ(row.control.form, c.form);
        EXPECT_EQ(row.control.symbol, c.symbol);
        EXPECT_EQ(row.control.help, c.help);
        EXPECT_EQ(row.sizeText, ByteCount::format(n->size()));
        EXPECT_EQ(row.percentText, Format::percent(n->size(), m.root()->size()));
    }
    // Markers get their places: the lock after an unreadable name, the tag after a listed one.
    const RowContent locked = RowContent::make(m, node("locked"), 1);
    const RowContent listed = RowContent::make(m, node("alpha"), 1);
    const RowGeometry lockedRow = fileRowLayout(
        QRectF(0, 0, 360, 42), RowPainter::measure(locked, false, RowPainter::SizeWeight::medium, true));
    const RowGeometry listedRow = treeRowLayout(
        QRectF(0, 0, 360, 26), 0, RowPainter::measure(listed, false, RowPainter::SizeWeight::regular, false));
    EXPECT_TRUE(lockedRow.lock.isValid());
    EXPECT_FALSE(lockedRow.tag.isValid());
    EXPECT_TRUE(listedRow.tag.isValid());
    EXPECT_EQ(listedRow.tag.width(), PendingDeletionTag::size().width());
    EXPECT_EQ(PendingDeletionTag::text(), QStringLiteral("To be deleted"));

    // The tree row's share is of its parent; the root's of itself.
    EXPECT_EQ(RowContent::makeTree(m, node("alpha/a1")).percentText, QStringLiteral("60%"));
    EXPECT_EQ(RowContent::makeTree(m, m.root()).percentText, QStringLiteral("100%"));
    // The tint, first match wins; the open folder counts only in the tree.
    RowContent row = RowContent::make(m, m.root(), 1);
    EXPECT_EQ(row.tint(false, false), RowContent::Tint::none);
    EXPECT_EQ(row.tint(false, true), RowContent::Tint::selected);
    EXPECT_EQ(row.tint(true, false), RowContent::Tint::rowHover);
    row.isPointed = true;
    EXPECT_EQ(row.tint(true, false), RowContent::Tint::pointed);
}

TEST_F(SidebarTest, ChangeBadgeAndHue) {
    ASSERT_NO_FATAL_FAILURE(openWithChanges(false));
    const RowContent grew = RowContent::make(*model, node("grew.bin"), model->root()->size());
    EXPECT_EQ(grew.delta.text(), QStringLiteral("+3 MB"));
    EXPECT_TRUE(grew.hue.has_value());
    EXPECT_FALSE(RowContent::make(*model, node("same.bin"), model->root()->size()).delta.isShown());
    // The badge gets its place in the row.
    const RowMeasure measure = RowPainter::measure(grew, false, RowPainter::SizeWeight::medium, true);
    EXPECT_GT(measure.badgeWidth, 0);
    EXPECT_TRUE(fileRowLayout(QRectF(0, 0, 360, 42), measure).badge.isValid());
}

// A row read by a screen reader says the change badge it draws ("+3 MB", "New"), in the list,
// the tree and the search results alike.
TEST_F(SidebarTest, EveryRowReadsTheChangeBadgeItDraws) {
    ASSERT_NO_FATAL_FAILURE(openWithChanges(true));
    show();
    using Mode = AppModel::SidebarMode;
    for (const auto& [what, mode, search] :
         {std::tuple{"list", Mode::list, false}, {"tree", Mode::tree, false}, {"search", Mode::list, true}}) {
        SCOPED_TRACE(what);
        model->setSidebarMode(mode);
        SearchQuery query;
        if (search)
            query.text = "bin";
        model->setSearchQuery(query);
        ASSERT_TRUE(waitFor([&] { return !model->isSearching(); }));
        settle(20);
        // The search results sit below a header of their own.
        auto* view = search ? sidebar->content()->findChild<RowListView*>() : content<RowListView>();
        ASSERT_TRUE(view);
        QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(view);
        std::set<std::string> badges;
        for (const char* path : {"grew.bin", "same.bin", "fresh.bin"}) {
            const int row = view->rowOf(node(path));
            ASSERT_GE(row, 0) << path;
            const QString badge = model->deltaLabel(node(path)).text();
            const QString name = rows->child(row)->text(QAccessible::Name);
            if (badge.isEmpty())
                continue;
            badges.insert(badge.toStdString());
            EXPECT_TRUE(name.contains(QStringLiteral(", ") + badge))
                << path << " reads " << name.toStdString();
        }
        EXPECT_EQ(badges, (std::set<std::string>{"+3 MB", "New"}));
    }
}

TEST(RowLayout, PartsOfEachRowKind) {
    RowMeasure m;
    m.nameWidth = 500; // longer than any row: elided
    m.sizeWidth = 40;
    m.percentWidth = 20;
    m.tagWidth = 60;
    m.lockWidth = 10;
    const QRectF rect(6, 0, 348, 42);
    const RowGeometry list = fileRowLayout(rect, m);
    EXPECT_EQ(list.icon, QRectF(14, 11, 20, 20));
    EXPECT_EQ(list.chevron.right(), rect.right() - 8);
    EXPECT_EQ(list.button.width(), 22);
    EXPECT_EQ(list.button.right(), list.chevron.left() - 10);
    EXPECT_EQ(list.size.right(), list.button.left() - 10);
    EXPECT_EQ(list.percent.right(), list.size.right());
    // The column leaves a size column of at least 70 and the least flexible space.
    EXPECT_EQ(list.bar.right(), list.size.right() - 70 - 24);
    EXPECT_EQ(list.tag.right(), list.bar.right());
    EXPECT_LT(list.name.width(), m.nameWidth);
    EXPECT_EQ(list.regionAt(list.button.center()), RowRegion::button);
    EXPECT_EQ(list.regionAt(list.chevron.center()), RowRegion::body);
    EXPECT_EQ(list.regionAt(QPointF(2, 20)), RowRegion::none);

    for (int depth : {0, 1, 2}) {
        const RowGeometry tree = treeRowLayout(QRectF(6, 0, 348, 26), depth, m);
        EXPECT_EQ(tree.disclosure.left(), 6 + depth * 14 + 2);
        EXPECT_EQ(tree.disclosure.size(), QSizeF(14, 18));
        EXPECT_EQ(tree.icon.left(), tree.disclosure.right() + 6);
        EXPECT_EQ(tree.percent.width(), 38);
        EXPECT_EQ(tree.button.right(), 6 + 348 - 8);
        EXPECT_EQ(tree.regionAt(tree.disclosure.center()), RowRegion::disclosure);
    }
    const RowGeometry search = searchRowLayout(QRectF(6, 0, 348, 44), m);
    EXPECT_FALSE(search.button.isValid()); // the whole result row is one click
    EXPECT_EQ(search.regionAt(QPointF(340, 22)), RowRegion::body);
    EXPECT_EQ(search.folder.left(), search.name.left());
}

TEST_F(SidebarTest, TooltipsByRegion) {
    TreeBuilder b("/g", "g");
    b.file(b.folder(b.root(), "node_modules"), "x.js", 100);
    b.file(b.root(), "plain.txt", 50);
    b.file(b.root(), "<b>bold.txt", 40);
    b.file(b.root(), FileNode::hiddenSpaceName, 10, 0, FileNode::Kind::hidden);
    AppModel& m = open(b.finish());
    show();
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    FileNode* modules = node("node_modules");
    const std::optional<FolderGuideEntry>& entry = m.guide(modules);
    ASSERT_TRUE(entry);
    const int row = list->rowOf(modules);
    EXPECT_EQ(list->toolTipAt(row, RowRegion::body),
              guideTitle(*entry) + "\n" + guideDetail(*entry) + "\n\n" + QStringLiteral("/g/node_modules"));
    EXPECT_EQ(list->toolTipAt(list->rowOf(node("plain.txt")), RowRegion::body),
              QStringLiteral("/g/plain.txt"));
    EXPECT_EQ(list->toolTipAt(list->rowOf(node("Hidden Space")), RowRegion::body),
              RowContent::hiddenSpaceHelp());

    // A tooltip event over the control shows the control's help; over the row, the row's.
    auto tipAt = [&](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list->viewport(), &help);
        return shownRichText(QToolTip::text());
    };
    EXPECT_EQ(tipAt(pointOf(*list, row, RowRegion::button)), DeleteListButton::state(m, modules).help);
    tipAt(pointOf(*list, row, RowRegion::body));
    EXPECT_EQ(QToolTip::text(), plainToolTip(list->toolTipAt(row, RowRegion::body)));
    // A name that looks like markup shows as named.
    EXPECT_EQ(tipAt(pointOf(*list, list->rowOf(node("<b>bold.txt")), RowRegion::body)),
              QStringLiteral("/g/<b>bold.txt"));
    QToolTip::hideText();

    m.setSidebarMode(AppModel::SidebarMode::tree);
    TreeList* tree = content<TreeList>();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->toolTipAt(tree->rowOf(modules), RowRegion::body), QStringLiteral("/g/node_modules"));
}

TEST_F(SidebarTest, ListClicks) {
    AppModel& m = open();
    show();
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    const std::int64_t serial = m.scrollRequest() ? m.scrollRequest()->serial : 0;

    // A file is selected without a scroll request.
    click(*list, list->rowOf(node("bravo.txt")));
    EXPECT_EQ(name(m.selected()), "bravo.txt");
    EXPECT_EQ(m.scrollRequest() ? m.scrollRequest()->serial : 0, serial);
    // An empty folder cannot be opened: it is selected.
    click(*list, list->rowOf(node("empty")));
    EXPECT_EQ(name(m.selected()), "empty");
    EXPECT_EQ(m.current(), m.root());
    // The control lists and unlists.
    click(*list, list->rowOf(node("bravo.txt")), RowRegion::button);
    EXPECT_TRUE(m.isCollected(node("bravo.txt")));
    click(*list, list->rowOf(node("bravo.txt")), RowRegion::button);
    EXPECT_FALSE(m.isCollected(node("bravo.txt")));
    // A folder of single folders opens at its end and clears the selection; the list resets.
    click(*list, list->rowOf(node("chain")));
    EXPECT_EQ(name(m.current()), "end");
    EXPECT_EQ(m.selected(), nullptr);
    EXPECT_EQ(list->items()->rowCount(), 2);

    // A double click acts once, as its first click.
    m.focus(m.root(), false);
    doubleClick(*list, list->rowOf(node("alpha")));
    EXPECT_EQ(name(m.current()), "alpha");
}

TEST_F(SidebarTest, TreeSingleAndDoubleClicks) {
    AppModel& m = open();
    m.setSidebarMode(AppModel::SidebarMode::tree);
    show();
    TreeList* tree = content<TreeList>();
    ASSERT_TRUE(tree);
    QAbstractItemModelTester tester(tree->items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int rows = tree->items()->rowCount();

    // The disclosure toggles at once; rows are inserted in place.
    click(*tree, tree->rowOf(node("alpha")), RowRegion::disclosure);
    EXPECT_TRUE(m.treeExpanded().count(node("alpha")));
    EXPECT_EQ(tree->items()->rowCount(), rows + 2);
    EXPECT_FALSE(tree->hasPendingClick());
    EXPECT_EQ(tree->disclosureAngle(*tree->items()->rowAt(tree->rowOf(node("alpha")))), 90);
    // With motion on, the disclosure turns back over its ease-out.
    Anim::setEnabled(true);
    click(*tree, tree->rowOf(node("alpha")), RowRegion::disclosure);
    Anim::setEnabled(false);
    EXPECT_EQ(tree->items()->rowCount(), rows);
    EXPECT_GT(tree->disclosureAngle(*tree->items()->rowAt(tree->rowOf(node("alpha")))), 0);
    ASSERT_TRUE(waitFor(
        [&] { return tree->disclosureAngle(*tree->items()->rowAt(tree->rowOf(node("alpha")))) == 0; }));

    // A double click on a folder toggles it and drops the single click.
    doubleClick(*tree, tree->rowOf(node("alpha")));
    EXPECT_TRUE(m.treeExpanded().count(node("alpha")));
    EXPECT_FALSE(tree->hasPendingClick());
    settle(50);
    EXPECT_EQ(m.current(), m.root());
    EXPECT_EQ(m.selected(), nullptr);

    // A double click on a file does nothing.
    doubleClick(*tree, tree->rowOf(node("bravo.txt")));
    EXPECT_EQ(m.selected(), nullptr);

    // A single click waits for the double-click interval, then opens and expands the folder.
    click(*tree, tree->rowOf(node("chain")));
    EXPECT_TRUE(tree->hasPendingClick());
    EXPECT_EQ(m.current(), m.root());
    ASSERT_TRUE(waitFor([&] { return !tree->hasPendingClick(); }));
    EXPECT_EQ(name(m.current()), "chain"); // no chain collapsing in the tree
    EXPECT_EQ(name(m.selected()), "chain");
    EXPECT_TRUE(m.treeExpanded().count(node("chain")));

    // A file's single click opens its parent and selects it.
    click(*tree, tree->rowOf(node("alpha/a1")));
    ASSERT_TRUE(waitFor([&] { return !tree->hasPendingClick(); }));
    EXPECT_EQ(name(m.current()), "alpha");
    EXPECT_EQ(name(m.selected()), "a1");
    // A file's disclosure keeps its place but takes no click of its own: the row's click.
    EXPECT_FALSE(tree->items()->rowAt(tree->rowOf(node("bravo.txt")))->isExpandable);
}

TEST_F(SidebarTest, PointedItemFollowsTheRowsAfterTheKeyboardPause) {
    AppModel& m = open();
    show();
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    auto rowNode = [&](int row) { return list->nodeAt(row); };
    platform.clock->advance(std::chrono::seconds(5));

    move(*list, pointOf(*list, 0, RowRegion::body));
    EXPECT_EQ(list->hoveredRow(), 0);
    EXPECT_EQ(m.hovered(), rowNode(0));
    move(*list, pointOf(*list, 1, RowRegion::body));
    EXPECT_EQ(m.hovered(), rowNode(1));

    // Another view points elsewhere: leaving this row leaves that alone.
    m.setHovered(rowNode(4));
    move(*list, pointOf(*list, 2, RowRegion::body));
    EXPECT_EQ(m.hovered(), rowNode(2));
    m.setHovered(rowNode(4));
    move(*list, pointOf(*list, 3, RowRegion::body));
    EXPECT_EQ(m.hovered(), rowNode(3));

    // Within 0.6 s of a keyboard selection rows tint themselves but do not point the model.
    m.select(rowNode(0));
    EXPECT_EQ(m.hovered(), nullptr);
    platform.clock->advance(std::chrono::milliseconds(500));
    move(*list, pointOf(*list, 2, RowRegion::body));
    EXPECT_EQ(list->hoveredRow(), 2);
    EXPECT_EQ(m.hovered(), nullptr);
    platform.clock->advance(std::chrono::milliseconds(200));
    move(*list, pointOf(*list, 1, RowRegion::body));
    EXPECT_EQ(m.hovered(), rowNode(1));
}

TEST_F(SidebarTest, ScrollingUnderARestingPointerMovesTheHover) {
    AppModel& m = open(wideTree(60));
    m.focus(node("many"), false);
    show(300);
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    platform.clock->advance(std::chrono::seconds(5));
    const QPoint rest = pointOf(*list, 0, RowRegion::body);
    move(*list, rest);
    ASSERT_EQ(list->hoveredRow(), 0);

    const int step =
        list->visualRect(list->items()->index(1)).top() - list->visualRect(list->items()->index(0)).top();
    list->verticalScrollBar()->setValue(step * 3);
    EXPECT_EQ(list->hoveredRow(), 3);
    EXPECT_EQ(m.hovered(), list->nodeAt(3));

    // Scrolling right after a keyboard move tints only.
    m.select(list->nodeAt(20));
    list->verticalScrollBar()->setValue(step * 5);
    EXPECT_EQ(list->hoveredRow(), 5);
    EXPECT_EQ(m.hovered(), nullptr);
}

// A listing the model animates brings the row's marks in with it; one it does not is at once.
TEST_F(SidebarTest, DeleteListSpringBringsTheMarksIn) {
    AppModel& m = open();
    show();
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    Anim::setEnabled(true);
    click(*list, list->rowOf(node("bravo.txt")), RowRegion::button);
    const double early = list->markerOpacity(node("bravo.txt"));
    Anim::setEnabled(false);
    EXPECT_TRUE(m.isCollected(node("bravo.txt")));
    EXPECT_LT(early, 1.0);
    EXPECT_EQ(list->markerOpacity(node("alpha")), 1.0);
    ASSERT_TRUE(waitFor([&] { return list->markerOpacity(node("bravo.txt")) == 1.0; }));
}

TEST_F(SidebarTest, EmptyItemsDimAndTheShareBarKeepsTwoPoints) {
    AppModel& m = open();
    SidebarView& view = show();
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    const int row = list->rowOf(node("zero.txt"));
    const RowGeometry g = list->geometryAt(row);
    const QImage image = list->viewport()->grab().toImage();
    const int y = static_cast<int>(g.bar.center().y());
    const QColor start = image.pixelColor(static_cast<int>(g.bar.left() + 1), y);
    const QColor beyond = image.pixelColor(static_cast<int>(g.bar.left() + 10), y);
    EXPECT_NE(start, beyond); // a bar of 2 points even at 0 %
    (void)m;
    (void)view;
}

TEST_F(SidebarTest, ItemModelsPassTheTester) {
    AppModel& m = open();
    OutlineItemModel outline;
    QAbstractItemModelTester outlineTester(&outline, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setSidebarMode(AppModel::SidebarMode::tree);
    outline.reset(m.outlineRows());
    m.setExpanded(node("chain"), true);
    outline.setRows(m.outlineRows());
    m.setExpanded(node("chain/link"), true);
    outline.setRows(m.outlineRows());
    m.setExpanded(node("chain"), false);
    outline.setRows(m.outlineRows());
    EXPECT_EQ(outline.rows(), m.outlineRows());
    outline.setRows(Outline::listRows(node("alpha"), 1), 1);
    EXPECT_EQ(outline.rowCount(), 2);
    outline.setRows({});
    EXPECT_EQ(outline.rowCount(), 0);

    SearchResultsItemModel results;
    QAbstractItemModelTester resultsTester(&results, QAbstractItemModelTester::FailureReportingMode::Fatal);
    results.reset({node("alpha"), node("bravo.txt")});
    EXPECT_EQ(results.rowOf(node("bravo.txt")), 1);
    EXPECT_EQ(results.data(results.index(0)).toString(), QStringLiteral("alpha"));
    results.reset({});
}

// Texts the rows draw, as reported with their room, while `draw` runs.
std::vector<textfit::DrawnText> drawnTexts(const std::function<void()>& draw) {
    std::vector<textfit::DrawnText> texts;
    textfit::setRecorder([&](const textfit::DrawnText& text) { texts.push_back(text); });
    draw();
    textfit::setRecorder({});
    return texts;
}

// Listed folders a few levels down, in a tree at the column's usual width: the "To be deleted"
// tag shrinks to its glyph where the name needs the room, and every name shows whole.
TEST_F(SidebarTest, ListedTreeRowsKeepTheirNamesAtTheUsualWidth) {
    TreeBuilder b("/t", "t");
    FileNode* library = b.folder(b.root(), "Library");
    FileNode* containers = b.folder(library, "Containers");
    FileNode* caches = b.folder(containers, "Caches");
    b.file(b.folder(caches, "Thumbnails"), "t.db", 1'234'567);
    b.file(caches, "cache.bin", 2'345'678);
    b.file(b.root(), "keep.txt", 100);
    AppModel& m = open(b.finish());
    m.services().settings->setValue(SettingsKey::allowSystemFolderDeletion, true);
    m.addToCollector(node("Library"), false);
    m.setSidebarMode(AppModel::SidebarMode::tree);
    m.focus(node("Library/Containers/Caches/Thumbnails"), false);
    sidebar = std::make_unique<SidebarView>(*model);
    sidebar->resize(360, 600); // the results screen's usual sidebar width
    sidebar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    settle(20);
    TreeList* tree = content<TreeList>();
    ASSERT_TRUE(tree);
    const std::vector<std::string> names{"Library", "Containers", "Caches", "Thumbnails", "cache.bin"};
    for (const std::string& name : names)
        ASSERT_GE(tree->rowOf(node(name == "Library"      ? "Library"
                                   : name == "Containers" ? "Library/Containers"
                                   : name == "Thumbnails" ? "Library/Containers/Caches/Thumbnails"
                                   : name == "cache.bin"  ? "Library/Containers/Caches/cache.bin"
                                                          : "Library/Containers/Caches")),
                  0)
            << name;

    const std::vector<textfit::DrawnText> texts = drawnTexts([&] { tree->viewport()->grab(); });
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const QString full = QString::fromStdString(name);
        auto it = std::find_if(texts.begin(), texts.end(),
                               [&](const textfit::DrawnText& t) { return t.full == full; });
        ASSERT_NE(it, texts.end());
        EXPECT_EQ(it->shown, full);
    }
    // The glyph says what it stands for; a row with room keeps the whole tag.
    const int deep = tree->rowOf(node("Library/Containers/Caches/Thumbnails"));
    const RowGeometry g = tree->geometryAt(deep);
    ASSERT_TRUE(g.tag.isValid());
    EXPECT_LT(g.tag.width(), PendingDeletionTag::size().width());
    QHelpEvent help(QEvent::ToolTip, g.tag.center().toPoint(),
                    tree->viewport()->mapToGlobal(g.tag.center().toPoint()));
    QCoreApplication::sendEvent(tree->viewport(), &help);
    EXPECT_EQ(shownRichText(QToolTip::text()), QStringLiteral("To be deleted"));
    QToolTip::hideText();
    EXPECT_EQ(tree->geometryAt(tree->rowOf(node("Library"))).tag.width(), PendingDeletionTag::size().width());
}

// No row text is cut while it would fit, and none runs past its room, at narrow and wide columns.
TEST_F(SidebarTest, RowTextsAreCutOnlyWhenTheyDoNotFit) {
    AppModel& m = open();
    m.addToCollector(node("alpha"), false);
    m.focus(node("chain/link/end"), false);
    m.focus(m.root(), false);
    enum class Shown { list, tree, search };
    for (Shown shown : {Shown::list, Shown::tree, Shown::search}) {
        m.setSearchQuery(SearchQuery{});
        m.setSidebarMode(shown == Shown::tree ? AppModel::SidebarMode::tree : AppModel::SidebarMode::list);
        for (int width : {300, 360, 520}) {
            SCOPED_TRACE(width);
            sidebar = std::make_unique<SidebarView>(m);
            sidebar->resize(width, 500);
            sidebar->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
            if (shown == Shown::search) {
                SearchQuery query;
                query.text = "e";
                m.setSearchQuery(query);
                ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
            }
            settle(10);
            auto* view = sidebar->content()->findChild<RowListView*>();
            if (!view)
                view = qobject_cast<RowListView*>(sidebar->content());
            ASSERT_TRUE(view);
            const std::vector<textfit::DrawnText> texts = drawnTexts([&] {
                view->viewport()->grab();
                sidebar->breadcrumb()->grab();
            });
            EXPECT_GE(texts.size(), 8u);
            for (const textfit::DrawnText& t : texts) {
                SCOPED_TRACE(t.full.toStdString());
                if (t.shown != t.full) {
                    EXPECT_GT(t.fullWidth, t.room);
                }
                EXPECT_LE(t.shownWidth, t.room + 0.01);
            }
        }
    }
}

} // namespace
} // namespace tarvenik::testing
