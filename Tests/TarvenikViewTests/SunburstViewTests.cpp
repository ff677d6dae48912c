// The ring chart: drawing, pointer, clicks and the base layer's cache.
#include "SunburstFixture.h"
#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Sunburst/ChangesLegend.h"
#include "Tarvenik/Views/Sunburst/DimmedImage.h"
#include "Tarvenik/Views/Sunburst/LiftedSegment.h"
#include "Tarvenik/Views/Sunburst/SunburstPainter.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>

#include <numbers>

namespace tarvenik::testing {
namespace {

constexpr double turn = 2 * std::numbers::pi;

// The quadrant of a chart angle, counted clockwise from 12 o'clock.
int quadrant(double angle) {
    return static_cast<int>(angle / (std::numbers::pi / 2));
}

TEST_F(ChartTest, TopFoldersAreDrawnInTheirOwnColourInEveryQuadrant) {
    const QImage image = picture();
    std::set<int> quadrants;
    for (const char* name : {"A", "B", "C", "D"}) {
        const SunburstSegment& s = segmentOf(node(name));
        quadrants.insert(quadrant(s.midAngle()));
        const QPointF p = middle(s);
        const QColor expected = Palette::color(s.node, s.midAngle() / turn, 1);
        EXPECT_TRUE(near(image.pixelColor(p.toPoint()), expected))
            << name << " at " << p.x() << "," << p.y() << ": "
            << image.pixelColor(p.toPoint()).name().toStdString() << " expected "
            << expected.name().toStdString();
    }
    // A in the upper right, then clockwise: a mirrored or turned chart puts another colour there.
    EXPECT_EQ(quadrants, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(quadrant(segmentOf(node("A")).midAngle()), 0);
    EXPECT_GT(middle(segmentOf(node("A"))).x(), 200);
    EXPECT_LT(middle(segmentOf(node("A"))).y(), 200);
}

TEST_F(ChartTest, GroupsHiddenSpaceListedNodesAndChangesHaveTheirColours) {
    const SunburstSegment* grouped = group();
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->aggregatedCount, 20);
    EXPECT_TRUE(near(picture().pixelColor(middle(*grouped).toPoint()), Palette::grey(0.62)));

    // B on the Delete List: its own segment and the one below it are darkened.
    const SunburstSegment b = segmentOf(node("B"));
    const SunburstSegment bFile = segmentOf(node("B/b.bin"));
    model->addToCollector(node("B"), false);
    ASSERT_EQ(model->collector().size(), 1u);
    const QImage listed = picture();
    for (const SunburstSegment& s : {b, bFile}) {
        const QColor plain = SunburstPainter::fill(s, nullptr);
        const QColor dark =
            QColor::fromRgbF(plain.redF() * 0.65f, plain.greenF() * 0.65f, plain.blueF() * 0.65f);
        EXPECT_TRUE(near(listed.pixelColor(middle(s).toPoint()), dark)) << s.depth;
    }
    EXPECT_TRUE(near(listed.pixelColor(middle(*grouped).toPoint()), Palette::grey(0.62)));

    // A hidden-space segment is grey; with change colouring a group takes the change grey.
    fixtures::TreeBuilder other("/x", "x");
    FileNode* hidden = other.file(other.root(), "Hidden Space", 10, 0, FileNode::Kind::hidden);
    SunburstSegment h{0, hidden, other.root(), 1, 0, 1, 10, 0};
    EXPECT_EQ(SunburstPainter::fill(h, nullptr), Palette::grey(0.42));
    ScanComparison none({}, {});
    EXPECT_EQ(SunburstPainter::fill(*grouped, &none), Palette::grey(0.55));
}

TEST_F(ChartTest, ChangeColouringPaintsGrowthNewItemsAndTheLegend) {
    openTree(makeTree(), makeTree(true));
    ASSERT_TRUE(waitFor([&] { return model->comparison() != nullptr; }));
    model->setShowChanges(true);
    ASSERT_EQ(view->changeColoring(), model->comparison().get());
    const QImage image = picture();
    const SunburstSegment d = segmentOf(node("D"));
    EXPECT_TRUE(near(image.pixelColor(middle(d).toPoint()), Palette::changeColor(d, *model->comparison())));
    EXPECT_TRUE(
        near(image.pixelColor(middle(segmentOf(node("C/c.txt"))).toPoint()), Palette::hsb(0.58, 0.55, 0.92)));
    const QRectF legend = ChangesLegend::rect(view->size());
    EXPECT_EQ(legend.bottom(), 400);
    EXPECT_TRUE(near(image.pixelColor(QPointF(legend.left() + 12 + 4.5, legend.center().y()).toPoint()),
                     Palette::hsb(0.07, 0.7, 0.85)));
    model->setShowChanges(false);
    EXPECT_EQ(view->changeColoring(), nullptr);
}

TEST_F(ChartTest, ClicksFocusTheFolderInEachQuadrantTheCentreGoesUpOutsideDoesNothing) {
    FileNode* root = model->root();
    // C holds a folder and a file, so no chain is collapsed.
    for (const char* name : {"A", "B", "C", "D"}) {
        clickAt(middle(segmentOf(node(name))));
        EXPECT_EQ(model->current(), node(name)) << name;
        clickAt(QPointF(200, 200));
        EXPECT_EQ(model->current(), root) << name;
    }
    // A file opens nothing; a group opens the folder that holds it; outside does nothing.
    clickAt(middle(segmentOf(node("D/d1.bin"))));
    EXPECT_EQ(model->current(), root);
    clickAt(middle(*group()));
    EXPECT_EQ(model->current(), node("A"));
    const qint64 version = model->layoutVersion();
    clickAt(QPointF(2, 2));
    EXPECT_EQ(model->current(), node("A"));
    EXPECT_EQ(model->layoutVersion(), version);
    // At the root the centre does nothing.
    clickAt(QPointF(200, 200));
    clickAt(QPointF(200, 200));
    EXPECT_EQ(model->current(), root);
}

TEST_F(ChartTest, CentreClickClimbsOnceSkippingSingleChildFolders) {
    fixtures::TreeBuilder b("/data/chain", "chain");
    FileNode* outer = b.folder(b.root(), "outer");
    FileNode* inner = b.folder(outer, "inner");
    b.file(b.folder(inner, "leaf"), "x.bin", 1000);
    b.file(inner, "y.bin", 1000);
    b.file(b.root(), "z.bin", 1000);
    openTree(b.finish());
    model->focus(node("outer/inner"), false);
    ASSERT_EQ(model->current(), node("outer/inner"));
    clickAt(QPointF(200, 200));
    // "outer" holds only "inner": the climb passes it and stops at the root, in one step.
    EXPECT_EQ(model->current(), model->root());
}

TEST_F(ChartTest, HoveringNeverRedrawsTheBaseLayer) {
    picture();
    EXPECT_EQ(view->baseRedrawCount(), 1);
    const qint64 version = model->layoutVersion();
    for (const char* name : {"A", "B", "C/node_modules", "D/d2.bin"}) {
        pointAt(middle(segmentOf(node(name))));
        picture();
    }
    pointAt(middle(*group()));
    pointAt(QPointF(200, 200));
    leave();
    picture();
    EXPECT_EQ(view->baseRedrawCount(), 1);
    EXPECT_EQ(model->layoutVersion(), version);

    // What the base depends on redraws it: a size, the change colouring, the palette.
    view->resize(300, 300);
    picture();
    EXPECT_EQ(view->baseRedrawCount(), 2);
    view->setPalette(Theme::darkPalette());
    picture();
    EXPECT_EQ(view->baseRedrawCount(), 3);
    model->focus(node("A"), true);
    picture();
    EXPECT_EQ(view->baseRedrawCount(), 4);
}

TEST_F(ChartTest, TheDimmedCopyIsMadeWithTheBaseNeverInAHoverFrame) {
    // Each change that redraws the base makes its dimmed copy in the same paint; the hover
    // frames after it (the first lift included) only copy it, at either pixel ratio.
    auto liftAndDrop = [&](double ratio) {
        QImage frame(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(ratio);
        auto paint = [&] {
            QPainter painter(&frame);
            view->paintChart(painter, false);
        };
        paint();
        const int copies = view->dimmedCopyCount();
        for (const SunburstSegment& s : {model->segments().front(), model->segments().back()}) {
            pointAt(middle(s));
            paint();
            leave();
            paint();
        }
        EXPECT_EQ(view->dimmedCopyCount(), copies) << ratio;
        return copies;
    };
    EXPECT_EQ(liftAndDrop(1), 1);
    EXPECT_EQ(liftAndDrop(2), 2);
    view->resize(380, 380);
    EXPECT_EQ(liftAndDrop(1), 3);
    view->setPalette(Theme::darkPalette());
    EXPECT_EQ(liftAndDrop(1), 4);
    model->focus(node("A"), true);
    EXPECT_EQ(liftAndDrop(1), 5);
    EXPECT_EQ(view->baseRedrawCount(), 5);
}

TEST(DimmedImage, MovesColoursHalfwayToGreyAndFadesThem) {
    // Saturation 0.7 and opacity 0.6 by the floating-point formula, within rounding.
    for (const QColor colour : {QColor(255, 59, 48), QColor(0, 122, 255), QColor(40, 205, 65, 128),
                                QColor(0, 0, 0, 0), QColor(255, 255, 255)}) {
        const QRgb in = qPremultiply(colour.rgba());
        const QRgb out = DimmedImage::pixel(in);
        const double luma = 0.2126 * qRed(in) + 0.7152 * qGreen(in) + 0.0722 * qBlue(in);
        auto expected = [&](int c) { return (0.7 * c + 0.3 * luma) * 0.6; };
        EXPECT_NEAR(qAlpha(out), qAlpha(in) * 0.6, 1.5);
        EXPECT_NEAR(qRed(out), expected(qRed(in)), 2) << colour.name().toStdString();
        EXPECT_NEAR(qGreen(out), expected(qGreen(in)), 2);
        EXPECT_NEAR(qBlue(out), expected(qBlue(in)), 2);
        EXPECT_LE(qRed(out), qAlpha(out));
    }
    QImage image(3, 700, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(255, 59, 48));
    const QImage dimmed = DimmedImage::of(image);
    EXPECT_EQ(dimmed.devicePixelRatio(), 2);
    EXPECT_EQ(dimmed.pixel(2, 699), DimmedImage::pixel(image.pixel(2, 699)));
}

TEST_F(ChartTest, HoverWritesThePointedNodeOnlyWhenItChangesAndClearsOnLeave) {
    QSignalSpy counter(model.get(), &AppModel::hoveredChanged);
    const SunburstSegment a = segmentOf(node("A"));
    pointAt(middle(a));
    pointAt(middle(a) + QPointF(1, 1));
    EXPECT_EQ(model->hovered(), node("A"));
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(view->liftedSegments().size(), 1u);

    // Another view points at D meanwhile: moving within A's segment does not take it back.
    model->setHovered(node("D"));
    pointAt(middle(a) + QPointF(2, 0));
    EXPECT_EQ(model->hovered(), node("D"));

    pointAt(middle(segmentOf(node("B"))));
    EXPECT_EQ(model->hovered(), node("B"));
    // A group clears it but is lifted itself, with the selected node.
    model->setSelected(node("D"));
    pointAt(middle(*group()));
    EXPECT_EQ(model->hovered(), nullptr);
    std::vector<int> lifted;
    for (const SunburstSegment& s : view->liftedSegments())
        lifted.push_back(s.id);
    EXPECT_EQ(lifted, (std::vector<int>{group()->id, segmentOf(node("D")).id}));
    // The centre clears the segment; leaving clears the pointer and the model's node.
    pointAt(QPointF(200, 200));
    EXPECT_TRUE(view->hoveringCenter());
    EXPECT_FALSE(view->hoverSegment());
    pointAt(middle(a));
    counter.clear();
    leave();
    EXPECT_EQ(model->hovered(), nullptr);
    EXPECT_EQ(counter.count(), 1);
    EXPECT_FALSE(view->hoverPoint());
    // A new layout drops the pointed segment of the old one.
    pointAt(middle(a));
    model->focus(node("D"), true);
    EXPECT_FALSE(view->hoverSegment());
}

TEST_F(ChartTest, AnimatedChangesSettleOnTheNewLayout) {
    view->show();
    picture();
    Anim::setEnabled(true);
    pointAt(middle(segmentOf(node("A"))));
    model->focus(node("D"), true); // animated by the model: the new rings fade and grow in
    pointAt(middle(segmentOf(node("D/d1.bin"))));
    settle(600);
    Anim::setEnabled(false);
    const SunburstSegment d1 = segmentOf(node("D/d1.bin"));
    ASSERT_EQ(d1.depth, 1);
    // Settled: the pointed segment fully lifted (outline white), the rest dimmed, nothing
    // left of the old rings.
    const QImage image = picture();
    const SunburstSegment d2 = segmentOf(node("D/d2.bin"));
    const QColor plain = SunburstPainter::fill(d2, nullptr);
    EXPECT_FALSE(near(image.pixelColor(middle(d2).toPoint()), plain));
    leave();
    EXPECT_TRUE(near(picture().pixelColor(middle(d2).toPoint()), plain));
}

TEST_F(ChartTest, ThinSegmentsLiftAtLeastTheMinimumWidth) {
    const SunburstSegment thin{0, node("B"), model->root(), 1, 1.0, 1.01, 1, 0};
    const LiftedSegment::Shape shape = LiftedSegment::shape(thin, view->geometry(), nullptr);
    EXPECT_NEAR(shape.end - shape.start, 0.03, 1e-12);
    EXPECT_NEAR((shape.end + shape.start) / 2, 1.005, 1e-12);
    EXPECT_NEAR(shape.scale, 1.14, 1e-12);
    const SunburstSegment wide{0, node("B"), model->root(), 1, 0, 3, 1, 0};
    EXPECT_LT(LiftedSegment::shape(wide, view->geometry(), nullptr).scale, 1.14);
}

TEST_F(ChartTest, GeometryOfTinyAndEmptyViews) {
    // Below 14 points the radius stays 1; the sector's edges are clamped at 0.
    const SunburstGeometry tiny = SunburstView::geometryFor(QSizeF(8, 30), model->segments());
    EXPECT_EQ(tiny.radius(), 1);
    EXPECT_EQ(tiny.maxDepth(), 3);
    for (int depth = 1; depth <= 3; ++depth) {
        const SunburstPainter::Edges e = SunburstPainter::edges(tiny, depth);
        EXPECT_GE(e.inner, 0);
        EXPECT_GE(e.outer, e.inner);
    }
    EXPECT_EQ(SunburstPainter::diskRadius(tiny), 0);
    EXPECT_EQ(SunburstView::geometryFor(QSizeF(400, 300), {}).maxDepth(), 1);
    view->resize(8, 8);
    picture(); // draws without a fault
}

} // namespace
} // namespace tarvenik::testing
