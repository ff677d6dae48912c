// The cleanup suggestions sheet: cards, picks, the category check box, the summary and the
// hand-over to the Delete List.

#include "CleanupScreenFixture.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Cleanup/CardHeader.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/Cleanup/ItemRow.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace tarvenik::testing {
namespace {

using State = CheckBox::State;
const std::string nodeModules = "builtin.nodeModules";

class CleanupViewTest : public CleanupScreenTest {
protected:
    void SetUp() override {
        makeModel();
        openTree(cleanupTree());
        records = addRule(makeRule("Records", "*.rec"));
        recordsId = "rule." + records.id.text();
    }
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Clicks the header away from its check box (on the figures' side).
    static void clickHeader(CategoryCard* card) {
        QWidget* header = card->header();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 4, header->height() / 2));
        // The rows it shows are laid out when the event loop next runs, before a user's next click.
        QCoreApplication::processEvents();
    }

    CleanupRule records = makeRule("", "x");
    std::string recordsId;
};

TEST_F(CleanupViewTest, CategoryCheckBoxCyclesFromAllItemsNotOnlyTheRowsShown) {
    CleanupView sheet(*model);
    sheet.show();
    CategoryCard* card = sheet.card(recordsId);
    ASSERT_TRUE(card);
    clickHeader(card);
    ASSERT_TRUE(card->isExpanded());
    ASSERT_EQ(card->rows().size(), 300u); // the 301st item has no row

    struct Step {
        const char* what;
        std::function<void()> act;
        State expected;
    };
    const Step steps[] = {
        {"none picked", [] {}, State::off},
        {"off → on", [&] { click(card->checkBox()); }, State::on},
        {"on → off", [&] { click(card->checkBox()); }, State::off},
        {"some picked", [&] { click(card->rows()[3]); }, State::mixed},
        {"mixed → on", [&] { click(card->checkBox()); }, State::on},
        {"one row off again", [&] { click(card->rows()[0]); }, State::mixed},
        {"all 300 rows on, the item beyond them off",
         [&] {
             click(card->checkBox()); // on
             click(card->checkBox()); // off
             for (ItemRow* row : card->rows())
                 click(row);
         },
         State::mixed},
        {"mixed beyond the rows → on", [&] { click(card->checkBox()); }, State::on},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(card->checkBox()->state(), step.expected) << step.what;
    }
    // Every one of the 301 records is picked now and counted.
    EXPECT_TRUE(sheet.summaryLabel()->text().startsWith(QStringLiteral("Selected: 301 item")))
        << sheet.summaryLabel()->text().toStdString();
    EXPECT_EQ(sheet.selectedNodes().size(), 301u);
    ASSERT_TRUE(card->moreNote());
    EXPECT_TRUE(card->moreNote()->text().startsWith(QStringLiteral("And 1 more item")));
}

TEST_F(CleanupViewTest, HeaderClickExpandsButTheCheckBoxDoesNot) {
    CleanupView sheet(*model);
    CategoryCard* card = sheet.card(nodeModules);
    ASSERT_TRUE(card);
    click(card->checkBox());
    EXPECT_FALSE(card->isExpanded());
    EXPECT_TRUE(card->rows().empty()); // rows are built on first expansion only
    clickHeader(card);
    EXPECT_TRUE(card->isExpanded());
    ASSERT_EQ(card->rows().size(), 2u);
    EXPECT_EQ(card->rows()[0]->checkBox()->state(), State::on);
    clickHeader(card);
    EXPECT_FALSE(card->isExpanded());
}

TEST_F(CleanupViewTest, PicksSurviveARecomputationAndGoWithANewScan) {
    CleanupView sheet(*model);
    CategoryCard* card = sheet.card(nodeModules);
    clickHeader(card);
    click(card->rows()[0]);
    const FileNode* picked = card->rows()[0]->node();

    // A rule edited meanwhile recomputes the suggestions: new cards, same picks and expansions.
    addRule(makeRule("Films", "*.mov"));
    ASSERT_EQ(sheet.cards().size(), 3u);
    card = sheet.card(nodeModules);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isExpanded());
    EXPECT_EQ(card->checkBox()->state(), State::mixed);
    EXPECT_TRUE(sheet.selection().isPicked(picked));
    EXPECT_EQ(card->rows()[0]->checkBox()->state(), State::on);

    openTree(cleanupTree("/data/other"));
    EXPECT_TRUE(sheet.selection().picked.empty());
    EXPECT_TRUE(sheet.selection().expanded.empty());
    EXPECT_TRUE(sheet.selectedNodes().empty());
    EXPECT_FALSE(sheet.addButton()->isEnabled());
}

TEST_F(CleanupViewTest, SummaryCountsANestedPickOnce) {
    addRule(makeRule("Projects", "Projects", CleanupRule::Target::folders));
    CleanupView sheet(*model);
    EXPECT_EQ(sheet.summaryLabel()->text(),
              QStringLiteral("Total: ") + ByteCount::format(CleanupAdvisor::total(model->cleanup())));
    EXPECT_FALSE(sheet.addButton()->isEnabled());

    const std::string projectsId = "rule." + model->cleanupRules().back().id.text();
    CategoryCard* projects = sheet.card(projectsId);
    CategoryCard* modules = sheet.card(nodeModules);
    ASSERT_TRUE(projects && modules);
    click(modules->checkBox());
    EXPECT_EQ(sheet.summaryLabel()->text(),
              QStringLiteral("Selected: 2 items · ") + ByteCount::format(5 * MB));
    // The Projects folder holds both node_modules: it alone is counted.
    click(projects->checkBox());
    EXPECT_EQ(sheet.summaryLabel()->text(),
              QStringLiteral("Selected: 1 item · ") + ByteCount::format(node("Projects")->size()));
    EXPECT_TRUE(sheet.addButton()->isEnabled());
}

TEST_F(CleanupViewTest, AddHandsOverExactlyThePickedNodesInCardOrderAndCloses) {
    model->setIsShowingCleanup(true);
    CleanupView sheet(*model);
    sheet.show();
    CategoryCard* modules = sheet.card(nodeModules);
    CategoryCard* recordsCard = sheet.card(recordsId);
    clickHeader(modules);
    clickHeader(recordsCard);
    // Picked out of order: records first, then the smaller node_modules, then the larger.
    click(recordsCard->rows()[5]);
    click(modules->rows()[1]);
    click(modules->rows()[0]);
    std::vector<FileNode*> expected;
    for (const CleanupCategory& c : model->cleanup()) {
        if (c.id() == nodeModules)
            expected.insert(expected.end(), {c.items[0], c.items[1]});
        if (c.id() == recordsId)
            expected.push_back(c.items[5]);
    }
    EXPECT_EQ(sheet.selectedNodes(), expected);

    click(sheet.addButton());
    EXPECT_EQ(model->collector(), expected);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(model->isShowingCleanup());
    EXPECT_FALSE(model->alertMessage());
}

// A pick the Delete List refuses (a home's standard folder) is told in one notice; a pick listed
// already is not; the sheet closes as before.
TEST_F(CleanupViewTest, AddTellsTheRefusedPicksInOneNotice) {
    fixtures::TreeBuilder b("/home/anna", "anna");
    FileNode* projects = b.folder(b.root(), "Projects");
    b.file(b.folder(b.folder(projects, "webapp"), "node_modules"), "lib.js", 3 * MB);
    b.file(b.folder(b.folder(projects, "api"), "node_modules"), "x.js", 2 * MB);
    b.file(b.folder(b.root(), "Videos"), "clip.mp4", 2 * MB);
    openTree(b.finish());
    addRule(makeRule("Films", "Videos", CleanupRule::Target::folders));
    model->addToCollector(node("Projects/api/node_modules"), false);
    model->setIsShowingCleanup(true);
    CleanupView sheet(*model);
    sheet.show();
    const std::string filmsId = "rule." + model->cleanupRules().back().id.text();
    ASSERT_TRUE(sheet.card(nodeModules) && sheet.card(filmsId));
    click(sheet.card(nodeModules)->checkBox());
    click(sheet.card(filmsId)->checkBox());
    ASSERT_EQ(sheet.selectedNodes().size(), 3u);

    click(sheet.addButton());
    EXPECT_EQ(model->collector(), (std::vector<FileNode*>{node("Projects/api/node_modules"),
                                                          node("Projects/webapp/node_modules")}));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(
        model->alertMessage(),
        QString::fromUtf8("• Videos: A standard folder the operating system expects to exist. The folder "
                          "stays, but you can add the items inside it.\nTo change this: Settings › General "
                          "› Allow deleting system folders."));
}

TEST_F(CleanupViewTest, EscapeClosesWithoutTouchingTheDeleteListAndReturnNeedsAPick) {
    model->setIsShowingCleanup(true);
    CleanupView sheet(*model);
    sheet.show();
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible()); // nothing picked: Return does nothing
    click(sheet.card(nodeModules)->checkBox());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(model->collector().empty());
    EXPECT_FALSE(model->isShowingCleanup());
}

// Return on a check box is the sheet's: with something picked it presses "Add to Delete
// List", wherever the box sits (a card's header would otherwise take it and open the card);
// with nothing picked it does nothing.
TEST_F(CleanupViewTest, ReturnOnAnyCheckBoxAddsThePicks) {
    struct Case {
        const char* what;
        bool category; // the card's own box, else its first row's
        bool picked;
    };
    const Case cases[] = {
        {"a category's box, picked", true, true},
        {"an item's box, picked", false, true},
        {"a category's box, nothing picked", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->clearCollector();
        model->setIsShowingCleanup(true);
        CleanupView sheet(*model);
        sheet.show();
        CategoryCard* card = sheet.card(nodeModules);
        ASSERT_TRUE(card);
        if (!c.category)
            clickHeader(card);
        QWidget* box =
            c.category ? static_cast<QWidget*>(card->checkBox()) : card->rows().front()->checkBox();
        box->setFocus(Qt::TabFocusReason);
        if (c.picked)
            QTest::keyClick(box, Qt::Key_Space);
        ASSERT_EQ(sheet.addButton()->isEnabled(), c.picked);
        const bool wasExpanded = card->isExpanded();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(card->isExpanded(), wasExpanded) << "Return opened or closed the card";
        EXPECT_EQ(sheet.isVisible(), !c.picked);
        EXPECT_EQ(model->collector().empty(), !c.picked);
    }
}

TEST_F(CleanupViewTest, NothingToSuggestShowsThePlaceholderAndTheRulesStillOpen) {
    fixtures::TreeBuilder b("/data/plain", "plain");
    b.file(b.root(), "a.txt", 10);
    openTree(b.finish());
    model->deleteCleanupRule(records.id);
    model->waitForBackgroundWork();
    CleanupView sheet(*model);
    sheet.show();
    EXPECT_TRUE(sheet.placeholder()->isVisible());
    EXPECT_EQ(sheet.summaryLabel()->text(), QStringLiteral("Total: ") + ByteCount::format(0));
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    click(sheet.rulesButton());
    ASSERT_TRUE(sheet.rulesSheet());
    EXPECT_TRUE(sheet.rulesSheet()->findChild<CleanupRulesView*>());
}

TEST_F(CleanupViewTest, RuleCardShowsTheNameVerbatimAndTheSummary) {
    addRule(makeRule("Cancel", "*.mov", CleanupRule::Target::files));
    CleanupView sheet(*model);
    CategoryCard* card = sheet.card("rule." + model->cleanupRules().back().id.text());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(card->subtitle(), QStringLiteral("*.mov · files only"));
}

// A long rule name, and a summary holding a long folder path without a space, shorten inside
// the 680-point sheet; the sizes, counts and chevrons of every card stay in sight.
TEST_F(CleanupViewTest, LongRuleNamesAndFoldersElideInsideTheSheet) {
    const std::string longFolder = "/data/" + std::string(160, 'f');
    openTree(cleanupTree(longFolder));
    model->deleteCleanupRule(records.id); // it would take the records first
    CleanupRule rule = makeRule(
        "Recordings of every meeting we ever had about the quarterly planning of the planning meetings",
        "*.rec");
    rule.folder = longFolder + "/records";
    addRule(rule);
    CleanupView sheet(*model);
    sheet.show();
    QApplication::processEvents();
    CategoryCard* card = sheet.card("rule." + rule.id.text());
    ASSERT_TRUE(card);
    EXPECT_NE(card->titleLabel()->shownText(), card->titleLabel()->text());
    QWidget* viewport = sheet.scrollArea()->viewport();
    for (CategoryCard* c : sheet.cards()) {
        const QRect inViewport(c->mapTo(viewport, QPoint(0, 0)), c->size());
        EXPECT_LE(inViewport.right(), viewport->width() - 1) << c->id();
        // The figures' column and the chevron are the last widgets of the header row.
        for (QWidget* child : c->header()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect place(child->mapTo(viewport, QPoint(0, 0)), child->size());
            EXPECT_LE(place.right(), viewport->width() - 1)
                << c->id() << " " << child->metaObject()->className();
        }
    }
    // Nothing cut that would fit, nothing running out of sight.
    for (const textfit::Finding& finding : textfit::check(sheet))
        ADD_FAILURE() << finding.describe().toStdString();
}

} // namespace
} // namespace tarvenik::testing
