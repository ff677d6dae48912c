// The sidebar's column: what it shows per mode and search, the breadcrumb, the list's note and
// empty texts, the footer, and the scroll requests of the list and the tree.
#include "SidebarFixture.h"

#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/SidebarModePicker.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace tarvenik::testing {
namespace {

using Content = SidebarView::Content;

TEST_F(SidebarTest, WithoutAnOpenFolderOnlyTheBackgroundShows) {
    makeModel();
    SidebarView& view = show();
    EXPECT_EQ(view.contentKind(), Content::none);
    EXPECT_FALSE(view.breadcrumb()->isVisible());
    EXPECT_FALSE(view.searchBar()->isVisible());
    EXPECT_FALSE(view.footer()->isVisible());
}

TEST_F(SidebarTest, ContentFollowsModeAndSearch) {
    AppModel& m = open();
    m.setSidebarMode(AppModel::SidebarMode::list);
    SidebarView& view = show();
    EXPECT_EQ(view.contentKind(), Content::list);
    EXPECT_TRUE(view.breadcrumb()->isVisible());
    EXPECT_TRUE(view.searchBar()->isVisible());
    EXPECT_EQ(CoachAnchors::instance().anchor(CoachStep::list), view.content());
    EXPECT_EQ(CoachAnchors::instance().anchor(CoachStep::search), view.searchBar());

    view.modePicker()->treeButton()->click();
    EXPECT_EQ(m.sidebarMode(), AppModel::SidebarMode::tree);
    EXPECT_EQ(view.contentKind(), Content::tree);
    EXPECT_EQ(CoachAnchors::instance().anchor(CoachStep::list), view.content());

    SearchQuery query;
    query.kind = FileKind::documents;
    m.setSearchQuery(query);
    EXPECT_EQ(view.contentKind(), Content::search);
    EXPECT_TRUE(qobject_cast<SearchResultsList*>(view.content()));
    EXPECT_FALSE(view.modePicker()->isEnabled());

    // Ending the search brings back the mode chosen before.
    m.setSearchQuery(SearchQuery{});
    EXPECT_EQ(view.contentKind(), Content::tree);
    EXPECT_TRUE(view.modePicker()->isEnabled());
    view.modePicker()->listButton()->click();
    EXPECT_EQ(view.contentKind(), Content::list);
}

TEST_F(SidebarTest, ListNoteAndEmptyTexts) {
    struct Case {
        int children;
        int rows;
        QString note;
    };
    for (const Case& c : {Case{1234, 1001, QStringLiteral("and 234 more")}, Case{1000, 1000, QString()}}) {
        AppModel& m = open(wideTree(c.children));
        m.setSidebarMode(AppModel::SidebarMode::list);
        m.focus(node("many"), false);
        show();
        ChildrenList* list = content<ChildrenList>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->items()->rowCount(), c.rows) << c.children;
        EXPECT_EQ(list->noteText(), c.note);
        EXPECT_TRUE(list->emptyText().isEmpty());
        if (!c.note.isEmpty()) {
            EXPECT_TRUE(list->items()->isNote(1000));
            EXPECT_EQ(list->nodeAt(1000), nullptr); // the note takes no clicks
        }
        sidebar.reset();
    }

    // A folder without children shows its text instead of rows; only the scan's root can be
    // an open folder without children.
    for (bool unreadable : {false, true}) {
        TreeBuilder b("/e", "e");
        b.root()->setUnreadable(unreadable);
        open(b.finish());
        show();
        ChildrenList* list = content<ChildrenList>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->items()->rowCount(), 0);
        EXPECT_EQ(list->emptyText(), unreadable
                                         ? QStringLiteral("You don’t have permission to read this folder.")
                                         : QStringLiteral("This folder is empty."));
        sidebar.reset();
    }
}

TEST_F(SidebarTest, FooterCountsUnreadableEntries) {
    makeTrashModel();
    std::shared_ptr<FileTree> tree = sidebarTree();
    ASSERT_FALSE(
        ScanCache::save(*tree->root(), ScanSnapshotInfo("/n", "n", 2000.0, std::nullopt, false, 12345)));
    model->open(SavedFolder{"/n", "n", true, ScanCache::info("/n"), std::nullopt});
    ASSERT_TRUE(waitFor([&] { return model->root() && !model->isLoadingCache(); }));
    model->waitForBackgroundWork();
    SidebarView& view = show();
    EXPECT_TRUE(view.footer()->isVisible());
    EXPECT_EQ(view.footerText(), QStringLiteral("12,345 items couldn’t be read because of permissions"));
    sidebar.reset();

    open();
    EXPECT_FALSE(show().footer()->isVisible());
}

TEST_F(SidebarTest, BreadcrumbShowsTheAncestryScrolledToItsEnd) {
    AppModel& m = open();
    SidebarView& view = show();
    Breadcrumb* crumbs = view.breadcrumb();
    auto kinds = [&] {
        std::string text;
        for (const Breadcrumb::Item& item : crumbs->items())
            text += item.kind == Breadcrumb::Item::Kind::home        ? "H"
                    : item.kind == Breadcrumb::Item::Kind::separator ? ">"
                    : item.isCurrent                                 ? "[" + item.text.toStdString() + "]"
                                                                     : item.text.toStdString();
        return text;
    };
    EXPECT_EQ(kinds(), "H>[n]");
    EXPECT_EQ(crumbs->offset(), 0);

    // A deep folder in a narrow column: the open folder's crumb ends at the trailing edge.
    view.resize(150, 600);
    settle(10);
    m.focus(node("chain"), true);
    EXPECT_EQ(kinds(), "H>n>chain>link>[end]");
    EXPECT_GT(crumbs->offset(), 0);
    EXPECT_DOUBLE_EQ(crumbs->offset(), crumbs->contentWidth() - crumbs->contentsRect().width());

    // A click on an ancestor whose only child is a folder opens exactly that ancestor.
    const Breadcrumb::Item chain = crumbs->items()[4];
    ASSERT_EQ(chain.text, QStringLiteral("chain"));
    const QPointF at = chain.rect.center() + QPointF(crumbs->contentsRect().left() - crumbs->offset(),
                                                     crumbs->contentsRect().top());
    QTest::mouseClick(crumbs, Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(name(m.current()), "chain");
    EXPECT_EQ(kinds(), "H>n>[chain]");

    // The home button goes home.
    const QPointF home =
        crumbs->items()[0].rect.center() +
        QPointF(crumbs->contentsRect().left() - crumbs->offset(), crumbs->contentsRect().top());
    QTest::mouseClick(crumbs, Qt::LeftButton, {}, home.toPoint());
    EXPECT_EQ(m.phase(), AppModel::Phase::home);
}

// Crumbs scroll under the column's 12-point inset, and a resize keeps where the wheel left them.
TEST_F(SidebarTest, BreadcrumbKeepsItsInsetAndItsWheelPosition) {
    AppModel& m = open();
    SidebarView& view = show();
    view.resize(170, 600);
    settle(10);
    m.focus(node("chain"), true);
    Breadcrumb* crumbs = view.breadcrumb();
    const double end = crumbs->offset();
    ASSERT_GT(end, 20);

    // Nothing is drawn in the insets, at the end of the row and in its middle.
    auto insetsClear = [&] {
        const QImage image = crumbs->grab().toImage();
        const QColor background = image.pixelColor(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, 4, 8, 11, image.width() - 12, image.width() - 8, image.width() - 1})
                if (image.pixelColor(x, y) != background)
                    return false;
        return true;
    };
    EXPECT_TRUE(insetsClear());
    auto wheel = [&](int dx) {
        QWheelEvent event(QPointF(50, 10), crumbs->mapToGlobal(QPointF(50, 10)), QPoint(dx, 0), QPoint(dx, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(crumbs, &event);
    };
    wheel(10);
    const double scrolled = crumbs->offset();
    EXPECT_DOUBLE_EQ(scrolled, end - 10);
    EXPECT_TRUE(insetsClear());

    view.resize(180, 600);
    settle(10);
    EXPECT_DOUBLE_EQ(crumbs->offset(), scrolled);
    // At the end of the row it stays at the end when the column narrows.
    wheel(-1000);
    view.resize(160, 600);
    settle(10);
    EXPECT_DOUBLE_EQ(crumbs->offset(), crumbs->contentWidth() - crumbs->contentsRect().width());
}

// Off during a search, the switch still shows both its pictures plainly, in both palettes.
TEST_F(SidebarTest, DisabledModeSwitchKeepsItsPicturesReadable) {
    AppModel& m = open();
    SidebarView& view = show();
    SearchQuery query;
    query.text = "a";
    m.setSearchQuery(query);
    SidebarModePicker* picker = view.modePicker();
    ASSERT_FALSE(picker->isEnabled());
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        view.setPalette(dark ? Theme::darkPalette() : QApplication::palette());
        settle(10);
        for (QToolButton* button : {picker->listButton(), picker->treeButton()}) {
            const QImage image = button->grab().toImage();
            // The segment's own background beside its glyph, and the strongest glyph pixel.
            const QColor background = image.pixelColor(4, image.height() / 2);
            double best = 1;
            const QPoint centre = image.rect().center();
            for (int y = centre.y() - 7; y <= centre.y() + 7; ++y)
                for (int x = centre.x() - 7; x <= centre.x() + 7; ++x)
                    best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
            EXPECT_GE(best, 3.0) << button->accessibleName().toStdString();
        }
    }
}

// Least scrolling for every new request, again for the same node, none for a node without a row.
TEST_F(SidebarTest, ListScrollsToEveryRequest) {
    AppModel& m = open(wideTree(60));
    m.focus(node("many"), false);
    show(300);
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    QScrollBar* bar = list->verticalScrollBar();
    auto visible = [&](int row) {
        return list->viewport()->rect().contains(list->visualRect(list->items()->index(row)));
    };
    ASSERT_FALSE(visible(50));
    FileNode* target = list->nodeAt(50);
    m.select(target);
    EXPECT_TRUE(visible(50));
    // The row ends at the bottom edge: least scrolling.
    EXPECT_GE(list->visualRect(list->items()->index(50)).bottom(), list->viewport()->height() - 2);

    bar->setValue(0);
    m.select(target);
    EXPECT_TRUE(visible(50));

    bar->setValue(0);
    m.scrollTo(node("many")); // no row in the list
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SidebarTest, RequestsBeforeTheFirstShowAreIgnoredAndLaterOnesWaitForGeometry) {
    AppModel& m = open(wideTree(60));
    m.focus(node("many"), false);
    m.select(node("many/f100050")); // present when the list is made: not acted on
    SidebarView& view = show(300);
    ChildrenList* list = content<ChildrenList>();
    ASSERT_TRUE(list);
    settle(20);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);

    view.hide();
    m.select(node("many/f100055")); // while hidden: acted on once shown and laid out
    view.show();
    ASSERT_TRUE(waitFor([&] { return list->verticalScrollBar()->value() > 0; }));
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->items()->index(55))));
}

TEST_F(SidebarTest, TreeRevealsAndCentresTheOpenFolderOnFirstShow) {
    AppModel& m = open(wideTree(10, 60));
    m.focus(node("many/sub40"), false);
    m.setSidebarMode(AppModel::SidebarMode::tree);
    show(300);
    TreeList* tree = content<TreeList>();
    ASSERT_TRUE(tree);
    QAbstractItemModelTester tester(tree->items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int row = tree->rowOf(node("many/sub40"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(waitFor([&] { return tree->verticalScrollBar()->value() > 0; }));
    const QRect rect = tree->visualRect(tree->items()->index(row));
    EXPECT_NEAR(rect.center().y(), tree->viewport()->height() / 2, rect.height());

    // A new open folder elsewhere is revealed: its ancestors open in place.
    m.focus(node("many"), false);
    m.setExpanded(node("many"), false);
    m.focus(node("many/sub3"), false);
    EXPECT_GE(tree->rowOf(node("many/sub3")), 0);
}

} // namespace
} // namespace tarvenik::testing
