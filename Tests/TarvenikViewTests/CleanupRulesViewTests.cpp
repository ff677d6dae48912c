// The rules list and the rule summary.

#include "CleanupScreenFixture.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/CleanupRules/RuleListWidget.h"
#include "Tarvenik/Views/CleanupRules/RuleRow.h"
#include "Tarvenik/Views/CleanupRules/RuleSummary.h"

#include <QCheckBox>
#include <QDrag>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tarvenik::testing {
namespace {

using Target = CleanupRule::Target;

TEST(RuleSummaryTest, PartsInOrder) {
    struct Case {
        const char* pattern;
        Target target;
        const char* folder;
        std::int64_t size;
        std::int64_t days;
        QString expected;
    };
    const QString dot = QStringLiteral(" \u00B7 ");
    const Case cases[] = {
        {"*.mov; *.mp4", Target::files, "~/Movies", 250'000'000, 30,
         QStringLiteral(
             "*.mov, *.mp4 · files only · in ~/Movies · 250 MB or larger · unchanged for 30+ days")},
        {"*.log", Target::any, "", 0, 0, QStringLiteral("*.log")},
        // Spaces and tabs are trimmed from the folder; "~" stays; a blank folder adds nothing.
        {"a", Target::folders, " \t~/x \t", 0, 0, QStringLiteral("a · folders only · in ~/x")},
        {"a", Target::any, "  \t ", 0, 0, QStringLiteral("a")},
        // Sizes and days of 0 or below add nothing.
        {"a", Target::any, "", -5, -1, QStringLiteral("a")},
        {"a", Target::any, "", 1'500'000, 1,
         QStringLiteral("a · ") + ByteCount::format(1'500'000) +
             QStringLiteral(" or larger · unchanged for 1+ days")},
        // No patterns: the first part is empty, so the separator leads; alone it is empty.
        {" ,; ", Target::folders, "", 0, 0, dot + QStringLiteral("folders only")},
        {"", Target::any, "", 0, 0, QString()},
    };
    for (const Case& c : cases) {
        const CleanupRule rule(Uuid::random(), "n", c.pattern, c.target, c.folder, c.size, c.days, true);
        EXPECT_EQ(ruleSummary(rule), c.expected) << c.pattern << " / " << c.folder;
    }
}

class CleanupRulesViewTest : public CleanupScreenTest {
protected:
    void SetUp() override { makeModel(); }
    std::vector<std::string> modelNames() const {
        std::vector<std::string> names;
        for (const CleanupRule& r : model->cleanupRules())
            names.push_back(r.name);
        return names;
    }
    static std::vector<std::string> rowNames(const CleanupRulesView& view) {
        std::vector<std::string> names;
        for (int i = 0; i < view.list()->count(); ++i)
            names.push_back(view.row(i)->rule().name);
        return names;
    }
};

TEST_F(CleanupRulesViewTest, PlaceholderListAndHintFollowTheRuleCount) {
    CleanupRulesView view(*model);
    view.resize(560, 400);
    view.show();
    // "Add Rule…" keeps its own width whether the hint beside it shows or not.
    const auto addKeepsItsWidth = [&] {
        view.layout()->activate();
        EXPECT_EQ(view.addButton()->width(), view.addButton()->sizeHint().width());
    };
    EXPECT_TRUE(view.placeholder()->isVisible());
    EXPECT_FALSE(view.hint()->isVisible());
    addKeepsItsWidth();
    model->saveCleanupRule(makeRule("One", "*.a"));
    EXPECT_TRUE(view.list()->isVisible());
    EXPECT_FALSE(view.hint()->isVisible());
    model->saveCleanupRule(makeRule("Two", "*.b"));
    EXPECT_TRUE(view.hint()->isVisible());
    addKeepsItsWidth();
    EXPECT_EQ(rowNames(view), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(CleanupRulesViewTest, DragMovesGoThroughTheModelAndTheListFollows) {
    struct Case {
        int row; // the row under the pointer, -1 below the last
        bool lowerHalf;
        std::size_t from;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {-1, false, 0, {"B", "C", "A"}}, // first row below the last
        {0, false, 2, {"C", "A", "B"}},  // last row onto the top half of the first
        {2, false, 0, {"B", "A", "C"}},  // first row before the third
        {1, true, 0, {"B", "A", "C"}},   // lower half of the second: before the third
        {0, true, 0, {"A", "B", "C"}},   // just below itself: no change
        {1, false, 1, {"A", "B", "C"}},  // onto itself: no change
    };
    CleanupRulesView view(*model);
    for (const Case& c : cases) {
        while (!model->cleanupRules().empty())
            model->deleteCleanupRule(model->cleanupRules().front().id);
        for (const char* name : {"A", "B", "C"})
            model->saveCleanupRule(makeRule(name, "*.x"));
        const std::size_t destination = RuleListWidget::dropDestination(c.row, c.lowerHalf, 3);
        emit view.list()->moveRequested(c.from, destination);
        EXPECT_EQ(modelNames(), c.expected) << c.row << " " << c.lowerHalf << " " << c.from;
        EXPECT_EQ(rowNames(view), c.expected);
    }
}

// The picture of a dragged row stays where the pointer took it, over the row itself, instead
// of hanging beside the pointer over the drop line.
TEST_F(CleanupRulesViewTest, DraggedRowIsHeldWhereItWasGrabbed) {
    CleanupRulesView view(*model);
    view.resize(560, 400);
    view.show();
    for (const char* name : {"A", "B", "C"})
        model->saveCleanupRule(makeRule(name, "*.x"));
    RuleListWidget* list = view.list();
    for (int row : {0, 2}) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        for (QPoint grabbed : {QPoint(30, 5), QPoint(200, rect.height() - 4)}) {
            QDrag* drag = list->makeRowDrag(row, rect.topLeft() + grabbed);
            EXPECT_EQ(drag->hotSpot(), grabbed) << row;
            EXPECT_EQ(drag->pixmap().deviceIndependentSize().toSize(), rect.size());
            EXPECT_EQ(drag->mimeData()->data(QStringLiteral("application/x-tarvenik-rule-row")),
                      QByteArray::number(row));
            delete drag;
        }
    }
}

TEST_F(CleanupRulesViewTest, TrashAndContextDeleteAtOnceSwitchFollowsTheModel) {
    CleanupRulesView view(*model);
    view.resize(560, 400);
    view.show();
    model->saveCleanupRule(makeRule("A", "*.a"));
    model->saveCleanupRule(makeRule("B", "*.b", Target::any, false));
    EXPECT_DOUBLE_EQ(view.row(0)->textOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(view.row(1)->textOpacity(), 0.5);

    view.row(1)->enabledBox()->click();
    EXPECT_TRUE(model->cleanupRules()[1].isEnabled);
    EXPECT_DOUBLE_EQ(view.row(1)->textOpacity(), 1.0);

    view.row(0)->deleteButton()->click();
    EXPECT_EQ(modelNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(rowNames(view), std::vector<std::string>{"B"});
    EXPECT_FALSE(view.editor());
}

TEST_F(CleanupRulesViewTest, AddAndEditOpenTheEditor) {
    QWidget window;
    auto* view = new CleanupRulesView(*model, &window);
    window.show();
    view->addButton()->click();
    ASSERT_TRUE(view->editor());
    EXPECT_EQ(view->editor()->confirmButton()->text(), QStringLiteral("Add Rule"));
    EXPECT_FALSE(view->editor()->confirmButton()->isEnabled());
    EXPECT_EQ(view->editor()->statusText(), QStringLiteral("Enter a name pattern."));
    view->editor()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view->editor());
    EXPECT_TRUE(model->cleanupRules().empty()); // a cancelled new rule leaves no trace

    model->saveCleanupRule(makeRule("A", "*.a"));
    QTest::mouseDClick(view->row(0), Qt::LeftButton, {}, QPoint(view->row(0)->width() / 2, 4));
    ASSERT_TRUE(view->editor());
    EXPECT_EQ(view->editor()->confirmButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(view->editor()->rule().name, "A");
}

} // namespace
} // namespace tarvenik::testing
