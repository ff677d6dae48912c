// Coach marks: where the bubble goes, and the overlay over the registered anchors.
#include "AppModelTests.h"
#include "FontScale.h"
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"
#include "Tarvenik/Views/CoachMarks/CoachMarks.h"
#include "Tarvenik/Views/CoachMarks/CoachPlacement.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"

#include <QPushButton>
#include <QTest>

namespace tarvenik::testing {
namespace {

// These tests check the coach marks from the bottom up: first the geometry that places the bubble
// beside a target, then the bubble's texts, then the live overlay. In the overlay tests the model
// holds the current step, CoachAnchors ties a step to a widget, and CoachMarks is shown only while
// the current step has an anchor on screen. Clicks on the bubble's buttons go back into the model,
// whose step and stored setting are then checked. The overlay tests need a finished scan, so
// showResults() runs first.
TEST(CoachPlacement, BubbleOrigin) {
    const QSizeF screen(1200, 800);
    // The expected origins fit a bubble 300 wide and 170 high, centred on the target and kept 12
    // from the edges. A target at x 1150, 50 wide, has its centre at 1175, which would put the
    // bubble at 1025; the right limit 1200 - 12 - 300 pulls it back to 888. Above a target at y
    // 700 it lands at 700 - 12 - 170 = 518.
    const struct {
        const char* what;
        QRectF target;
        QSizeF container;
        QPointF origin;
    } cases[] = {
        {"tall target: inside its top", {400, 100, 600, 500}, screen, {550, 116}},
        {"room below", {100, 100, 300, 40}, screen, {100, 152}},
        {"no room below: above it", {400, 700, 300, 60}, screen, {400, 518}},
        {"above, but never closer than 12 to the top", {400, 100, 300, 190}, QSizeF(1200, 400), {400, 12}},
        {"taller than the room: its bottom (the buttons) 12 above the container's",
         {400, 100, 300, 190},
         QSizeF(1200, 180),
         {400, -2}},
        {"near the left edge", {0, 100, 100, 40}, screen, {12, 152}},
        {"near the right edge", {1150, 100, 50, 40}, screen, {888, 152}},
        {"too narrow for both limits: the right one wins", {0, 100, 100, 40}, QSizeF(200, 800), {-112, 152}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoachPlacement::bubbleOrigin(c.target, c.container), c.origin) << c.what;
}

TEST(CoachBubble, PositionTextsAndButtons) {
    EXPECT_EQ(CoachBubble::position(CoachStep::chart), QStringLiteral("1/5"));
    EXPECT_EQ(CoachBubble::position(CoachStep::collector), QStringLiteral("5/5"));
    EXPECT_TRUE(
        CoachBubble::text(CoachStep::search).startsWith(QStringLiteral("Press Ctrl+F to find items")));
}

class CoachMarksTest : public ModelTest {
protected:
    void showResults() {
        makeModel();
        scanAndWait(folderTarget(makeTree("Tree")));
        ASSERT_EQ(model->phase(), AppModel::Phase::results);
    }
};

TEST_F(CoachMarksTest, NothingIsDrawnWithoutAnAnchorOnScreen) {
    showResults();
    QWidget host;
    host.resize(1000, 700);
    // Declared after host, so it is destroyed first, while the widget it was given still exists.
    CoachMarks marks(*model, &host);
    host.show();
    model->replayCoachMarks();
    ASSERT_EQ(model->coachStep(), CoachStep::chart);
    EXPECT_FALSE(marks.isShown());

    // Made after host.show(), and Qt keeps a child added to a visible parent hidden until show()
    // is called on it.
    auto* chart = new QWidget(&host);
    chart->setGeometry(400, 50, 560, 600);
    chart->show();
    CoachAnchors::instance().registerAnchor(CoachStep::chart, chart);
    EXPECT_TRUE(marks.isShown());
    EXPECT_EQ(marks.targetRect(), QRectF(400, 50, 560, 600));
    // The highlight lets clicks through to the view below it.
    EXPECT_TRUE(marks.highlight()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // It follows its anchor.
    chart->setGeometry(380, 50, 580, 600);
    EXPECT_EQ(marks.targetRect(), QRectF(380, 50, 580, 600));

    // The next step has no anchor: nothing, and the step stays.
    QTest::mouseClick(marks.bubble()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(model->coachStep(), CoachStep::list);
    EXPECT_FALSE(marks.isShown());
    delete chart;
}

TEST_F(CoachMarksTest, DoneAndSkipTipsEndTheTourForGood) {
    showResults();
    QWidget host;
    host.resize(1000, 700);
    CoachMarks marks(*model, &host);
    // The widgets have two owners, host and this vector. Declared later, the vector goes first,
    // and each deleted widget takes itself off host's children, so none is deleted twice.
    std::vector<std::unique_ptr<QWidget>> anchors;
    for (CoachStep step :
         {CoachStep::chart, CoachStep::list, CoachStep::search, CoachStep::tools, CoachStep::collector}) {
        anchors.push_back(std::make_unique<QWidget>(&host));
        anchors.back()->setGeometry(20 + 100 * static_cast<int>(rawValue(step)), 20, 80, 40);
        CoachAnchors::instance().registerAnchor(step, anchors.back().get());
    }
    host.show();
    model->replayCoachMarks();
    // Five steps need four moves, and the label is read before each click, so the button says Next
    // on every step but the last.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks.bubble()->nextButton()->text(), QStringLiteral("Next"));
        QTest::mouseClick(marks.bubble()->nextButton(), Qt::LeftButton);
    }
    EXPECT_EQ(model->coachStep(), CoachStep::collector);
    EXPECT_EQ(marks.bubble()->nextButton()->text(), QStringLiteral("Done"));
    QTest::mouseClick(marks.bubble()->nextButton(), Qt::LeftButton);
    EXPECT_FALSE(model->coachStep());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::coachMarksDone));

    model->replayCoachMarks();
    QTest::mouseClick(marks.bubble()->skipButton(), Qt::LeftButton);
    EXPECT_FALSE(model->coachStep());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::coachMarksDone));
    EXPECT_FALSE(marks.isShown());
}

// The last tip points at the Delete List bar along the window's bottom: at twice the font (as 192
// dpi makes it) its card is taller than at the default one, and still lies inside the window
// with "Skip Tips" and "Done" in view.
TEST_F(CoachMarksTest, TheLastTipKeepsItsButtonsInsideTheWindowAtALargeFont) {
    showResults();
    for (const double factor : {1.0, 2.0}) {
        SCOPED_TRACE(factor);
        // Made before the widgets of this round and destroyed after them, so the whole window is
        // built and laid out at the scaled font.
        FontScale scaled(factor);
        QWidget host;
        host.resize(1000, 480);
        CoachMarks marks(*model, &host);
        auto* bar = new QWidget(&host);
        bar->setGeometry(0, 480 - 64, 1000, 64);
        CoachAnchors::instance().registerAnchor(CoachStep::collector, bar);
        host.show();
        model->replayCoachMarks();
        while (model->coachStep() != CoachStep::collector)
            model->advanceCoachMarks();
        ASSERT_TRUE(marks.isShown());
        const QRect inside = host.rect();
        for (QWidget* button : {static_cast<QWidget*>(marks.bubble()->skipButton()),
                                static_cast<QWidget*>(marks.bubble()->nextButton())}) {
            const QRect at(button->mapTo(&host, QPoint(0, 0)), button->size());
            EXPECT_TRUE(inside.contains(at)) << button->metaObject()->className() << " at " << at.x() << ","
                                             << at.y() << " " << at.width() << "x" << at.height();
        }
        // Both rounds use the same model, so the tour is ended here before the next round builds a
        // new window.
        model->finishCoachMarks();
        delete bar;
    }
}

} // namespace
} // namespace tarvenik::testing
