// The chart's path card leaves nothing behind: what the window shows (its backing store, not a
// fresh grab) after the chart was moved or resized under a resting pointer and the card then moved.
#include "SunburstFixture.h"
#include "Tarvenik/Views/Sunburst/PathTooltip.h"

#include <QHBoxLayout>
#include <QScreen>

namespace tarvenik::testing {
namespace {

// What the window shows now, as painted so far.
QImage shown(QWidget& window) {
    QApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage();
}

TEST_F(ChartTest, TheCardLeavesNoPieceBehindWhenTheWindowIsResizedUnderARestingPointer) {
    view.reset();
    struct Case {
        const char* change;
        QSize before, after;
        bool fixedChart; // else the chart takes a quarter of the window's width
    };
    // The chart moves right (a window widened in front of a chart of a fixed size), or moves
    // and grows (a quarter of a wider window).
    const Case cases[] = {{"moved", {800, 460}, {1000, 460}, true},
                          {"moved and resized", {1200, 460}, {1600, 500}, false}};
    for (const Case& c : cases) {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* chart = new SunburstView(*model, &window);
        row->addStretch(3);
        if (c.fixedChart)
            chart->setFixedSize(400, 400);
        row->addWidget(chart, 1);
        window.resize(c.before);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QColor background = shown(window).pixelColor(2, 2);

        // The pointer rests on a segment left of the centre with a long path: its card opens to
        // the left, past the chart's edge.
        const auto pointAtChart = [&](QPointF p) {
            QMouseEvent move(QEvent::MouseMove, p, chart->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(chart, &move);
        };
        pointAtChart(middle(*chart, segmentOf(node("C/node_modules"))));
        ASSERT_TRUE(chart->tooltip()) << c.change;
        window.resize(c.after);
        (void)shown(window);
        // Where the card is now drawn, in the window, and a point of it left of the chart.
        const std::optional<ChartTooltip> tip = chart->tooltip();
        ASSERT_TRUE(tip) << c.change;
        const QRectF card =
            PathTooltip::placement(PathTooltip::size(tip->text), tip->anchor, chart->size(), tip->outward)
                .translated(chart->pos());
        ASSERT_LT(card.left(), chart->x() - 20) << c.change << ": the card should reach past the chart";
        const QPoint piece(static_cast<int>(card.left()) + 8, static_cast<int>(card.center().y()));
        ASSERT_NE(shown(window).pixelColor(piece), background) << c.change << ": the card is not drawn";

        // The pointer goes to the right half: the card goes with it, and nothing stays where it was.
        pointAtChart(middle(*chart, segmentOf(node("B"))));
        EXPECT_EQ(shown(window).pixelColor(piece), background)
            << c.change << ": a piece of the card stays at " << piece.x() << "," << piece.y();
    }
}

} // namespace
} // namespace tarvenik::testing
