/*
 * Checks how a folder tree becomes a flat, pre-ordered list of ring segments, and how ring depths,
 * radii and points in the chart relate. The layout tests fill a TreeBuilder, call finish() and
 * only then ask for segments, comparing them with angles recomputed here by the same arithmetic.
 * The geometry tests need no tree: they build a SunburstGeometry from plain numbers and query its
 * radii and hits. Boundary cases step to the neighbouring double with std::nextafter, so each
 * threshold is pinned from both sides.
 */
#include "Support/Fixtures.h"
#include "TarvenikCore/SunburstLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tarvenik;
using tarvenik::fixtures::TreeBuilder;

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

// The layout's own expressions: radians per byte of a folder, and a child's span.
double scaleOf(double span, std::int64_t size) {
    return span / static_cast<double>(size);
}
// Size times a precomputed scale, not size * span / total: the two can round differently, and the
// expected angles are compared for exact equality.
double spanOf(std::int64_t size, double scale) {
    return static_cast<double>(size) * scale;
}

// Angles are compared with EXPECT_EQ, without tolerance, so a caller has to build start and end by
// the same chain of additions as the layout. A segment for a real node leaves aggregated at 0; an
// aggregate passes a null node and the number of children it groups.
void expectSegment(const SunburstSegment& s, int id, const FileNode* node, const FileNode* parent, int depth,
                   double start, double end, std::int64_t size, std::int64_t aggregated = 0) {
    // Failures are reported at lines inside this helper, so the trace tells which segment was
    // being checked.
    SCOPED_TRACE("segment " + std::to_string(id));
    EXPECT_EQ(s.id, id);
    EXPECT_EQ(s.node, node);
    EXPECT_EQ(s.parent, parent);
    EXPECT_EQ(s.depth, depth);
    EXPECT_EQ(s.startAngle, start);
    EXPECT_EQ(s.endAngle, end);
    EXPECT_EQ(s.size, size);
    EXPECT_EQ(s.aggregatedCount, aggregated);
}

} // namespace

namespace tarvenik {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// SunburstGeometry; in the anonymous namespace above it would not be found for a Hit.
void PrintTo(const SunburstGeometry::Hit& h, std::ostream* os) {
    *os << "{kind " << static_cast<int>(h.kind) << ", depth " << h.depth << ", angle " << h.angle << "}";
}
} // namespace tarvenik

TEST(SunburstLayout, ThreeChildrenSplitTheFullTurn) {
    TreeBuilder b;
    FileNode* a = b.file(b.root(), "a", 600);
    // Added before the larger "b", yet expected last: segments follow falling size, 600, 300, 100.
    FileNode* c = b.file(b.root(), "c", 100);
    FileNode* bb = b.file(b.root(), "b", 300);
    b.finish();
    auto segments = SunburstLayout::segments(b.root(), 6, 0.006);
    ASSERT_EQ(segments.size(), 3u);
    const double scale = scaleOf(fullTurn, 1000);
    const double e0 = spanOf(600, scale);
    const double e1 = e0 + spanOf(300, scale);
    const double e2 = e1 + spanOf(100, scale);
    expectSegment(segments[0], 0, a, b.root(), 1, 0, e0, 600);
    expectSegment(segments[1], 1, bb, b.root(), 1, e0, e1, 300);
    expectSegment(segments[2], 2, c, b.root(), 1, e1, e2, 100);
    // The exact checks only compare two runs of the same formula; these tie the result to the real
    // angles, with room for rounding in the sums.
    EXPECT_NEAR(e0, 0.6 * fullTurn, 1e-12);
    EXPECT_NEAR(e2, fullTurn, 1e-12);
    EXPECT_EQ(segments[1].midAngle(), (e0 + e1) * 0.5);
}

TEST(SunburstLayout, NestedTreeInPreOrderWithAggregates) {
    // root (own 100): A (a1 400, a2 190, small 6 + 4 + 0), B 200, tiny 1 — total 1000
    TreeBuilder b;
    FileNode* a = b.folder(b.root(), "A");
    FileNode* a1 = b.file(a, "a1", 400);
    FileNode* a2 = b.file(a, "a2", 190);
    b.file(a, "s6", 6);
    b.file(a, "s4", 4);
    b.file(a, "s0", 0);
    FileNode* bb = b.file(b.root(), "B", 299);
    b.file(b.root(), "tiny", 1);
    // Bytes of the root's own, set before finish(), which adds the children's: 100 + 600 + 299 + 1
    // = 1000.
    b.root()->setSize(100);
    b.finish();
    ASSERT_EQ(b.root()->size(), 1000);
    const double minAngle = 0.03; // 4.8 bytes of the root: s6 is kept, s4 and s0 grouped

    auto segments = SunburstLayout::segments(b.root(), 6, minAngle);
    // A, then its four segments (a1, a2, s6 and the group), then B: a folder's whole subtree comes
    // before its next sibling.
    ASSERT_EQ(segments.size(), 6u);
    const double rootScale = scaleOf(fullTurn, 1000);
    const double aSpan = spanOf(600, rootScale);
    // Derived from A's own span instead of reusing rootScale; equal on paper, but the last bit may
    // differ.
    const double aScale = scaleOf(aSpan, 600);
    const double a1End = spanOf(400, aScale);
    const double a2End = a1End + spanOf(190, aScale);
    const double s6End = a2End + spanOf(6, aScale);
    const double groupEnd = s6End + spanOf(4, aScale);
    const double bEnd = aSpan + spanOf(299, rootScale);
    expectSegment(segments[0], 0, a, b.root(), 1, 0, aSpan, 600);
    expectSegment(segments[1], 1, a1, a, 2, 0, a1End, 400);
    expectSegment(segments[2], 2, a2, a, 2, a1End, a2End, 190);
    EXPECT_EQ(segments[3].node->name(), "s6");
    expectSegment(segments[4], 4, nullptr, a, 2, s6End, groupEnd, 4, 2); // zero-size child counted
    expectSegment(segments[5], 5, bb, b.root(), 1, aSpan, bEnd, 299);
    // "tiny" (1 byte) is grouped alone; its angle is below a quarter of minAngle: not drawn.
    EXPECT_TRUE(segments[4].isAggregate());
    EXPECT_LT(bEnd, fullTurn); // the root's own 100 bytes leave the rest of ring 1 empty
}

TEST(SunburstLayout, Thresholds) {
    // root 1000: big 900, mid 90, small 4, 3, 2, 1, 0
    auto build = [](TreeBuilder& b) {
        b.file(b.root(), "big", 900);
        b.file(b.root(), "mid", 90);
        // These five add up to 10 bytes, and the zero-size one still counts as a child.
        for (int s : {4, 3, 2, 1, 0})
            b.file(b.root(), "s" + std::to_string(s), s);
        b.finish();
    };
    TreeBuilder b;
    build(b);
    const double scale = scaleOf(fullTurn, 1000);
    const double midAngle = spanOf(90, scale);
    const double groupAngle = spanOf(10, scale);

    // A child whose angle equals minAngle is kept; just above its angle, it is grouped.
    auto kept = SunburstLayout::segments(b.root(), 6, midAngle);
    // A quarter of this minAngle is worth 22.5 bytes, so the 10-byte group is not drawn and only
    // big and mid can be relied on.
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept[1].node->name(), "mid");
    auto grouped = SunburstLayout::segments(b.root(), 6, std::nextafter(midAngle, 10.0));
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_TRUE(grouped[1].isAggregate());
    // mid now joins the five small children: 90 + 10 bytes, six children.
    EXPECT_EQ(grouped[1].size, 100);
    EXPECT_EQ(grouped[1].aggregatedCount, 6);

    // The aggregate is drawn when its angle is exactly a quarter of minAngle; not just below.
    auto atQuarter = SunburstLayout::segments(b.root(), 6, groupAngle * 4);
    // minAngle is worth 40 bytes here, so big and mid stay on their own. Multiplying by 4 is exact
    // in binary floating point, so a quarter of it is groupAngle again, to the bit.
    ASSERT_EQ(atQuarter.size(), 3u);
    EXPECT_EQ(atQuarter[2].size, 10);
    EXPECT_EQ(atQuarter[2].aggregatedCount, 5);
    EXPECT_EQ(atQuarter[2].endAngle, atQuarter[2].startAngle + groupAngle);
    auto belowQuarter = SunburstLayout::segments(b.root(), 6, std::nextafter(groupAngle * 4, 10.0));
    EXPECT_EQ(belowQuarter.size(), 2u);

    // Small children of size 0 only: no aggregate.
    TreeBuilder zeros;
    zeros.file(zeros.root(), "all", 1000);
    zeros.file(zeros.root(), "z1", 0);
    zeros.file(zeros.root(), "z2", 0);
    zeros.finish();
    EXPECT_EQ(SunburstLayout::segments(zeros.root(), 6, 0.006).size(), 1u);
}

TEST(SunburstLayout, DepthLimitsAndDegenerateCentres) {
    TreeBuilder b;
    FileNode* n = b.root();
    for (int d = 0; d < 10; ++d)
        n = b.folder(n, "d" + std::to_string(d));
    // The only bytes in the tree, so each folder of the chain spans the full turn and none is
    // grouped. The leaf lies at depth 11, which is why limits of 11 and 20 give the same count.
    b.file(n, "leaf", 100);
    b.finish();
    for (int maxDepth : {0, -3, 1, 4, 6, 11, 20}) {
        auto segments = SunburstLayout::segments(b.root(), maxDepth, 0.006);
        EXPECT_EQ(static_cast<int>(segments.size()), std::clamp(maxDepth, 0, 11)) << maxDepth;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].depth, static_cast<int>(i) + 1);
            EXPECT_EQ(segments[i].id, static_cast<int>(i));
        }
    }
    TreeBuilder empty;
    empty.file(empty.root(), "zero", 0);
    empty.finish();
    EXPECT_TRUE(SunburstLayout::segments(empty.root(), 6, 0.006).empty()); // size 0
    FileNode* leaf = b.root()->descendant(b.root()->path() + "/d0/d1/d2/d3/d4/d5/d6/d7/d8/d9/leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(SunburstLayout::segments(leaf, 6, 0.006).empty()); // no children
}

TEST(SunburstLayout, SegmentAtAngle) {
    TreeBuilder b;
    b.file(b.root(), "a", 500);
    b.file(b.root(), "b", 400);
    b.root()->setSize(100); // the last tenth stays empty
    b.finish();
    auto segments = SunburstLayout::segments(b.root(), 6, 0.006);
    ASSERT_EQ(segments.size(), 2u);
    const auto& first = segments[0];
    const auto& second = segments[1];
    EXPECT_EQ(SunburstLayout::segment(0, 1, segments)->id, 0);
    // Segments cover their start but not their end, so neighbours never both claim an angle.
    EXPECT_EQ(SunburstLayout::segment(first.endAngle, 1, segments)->id, 1); // an end is the next start
    EXPECT_FALSE(SunburstLayout::segment(second.endAngle, 1, segments));    // nothing starts there
    // Both children are files, so ring 2 is empty at every angle.
    EXPECT_FALSE(SunburstLayout::segment(first.midAngle(), 2, segments));
    // A negative angle is not wrapped round to the end of the turn.
    EXPECT_FALSE(SunburstLayout::segment(-0.1, 1, segments));
}

TEST(SunburstGeometry, ClampsOnCreation) {
    SunburstGeometry g({3, 4}, 0.5, 0, 0.26, 2);
    EXPECT_EQ(g.radius(), 1);
    EXPECT_EQ(g.maxDepth(), 1);
    EXPECT_EQ(g.falloff(), 1);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(g.center(), (SunburstGeometry::Point{3, 4}));
    EXPECT_EQ(g.centerRatio(), 0.26);
    EXPECT_EQ(SunburstGeometry({0, 0}, 10, 3, 1.5, 0.1).falloff(), 0.3);
    EXPECT_EQ(SunburstGeometry({0, 0}, 10, 3, 1.5, 0.1).centerRatio(), 1.5); // not clamped
    EXPECT_EQ(SunburstGeometry({0, 0}, 10, 3, 0.2, 0.5), SunburstGeometry({0, 0}, 10, 3, 0.2, 0.5));
}

TEST(SunburstGeometry, RingRadiiOfTheChart) {
    SunburstGeometry g({0, 0}, 100, 6, 0.26, 0.8);
    EXPECT_DOUBLE_EQ(g.innerRadius(), 26);
    // The centre takes 26 of the radius 100; the other 74 is shared by six rings, each 0.8 as wide
    // as the one before. The first is 74 * 0.2 / (1 - 0.8^6) = 20.0581 wide, the sixth 20.0581 *
    // 0.8^5 = 6.5726.
    const double boundaries[] = {26, 46.0581, 62.1046, 74.9418, 85.2116, 93.4274, 100};
    for (int d = 1; d <= 6; ++d) {
        auto r = g.radii(d);
        EXPECT_NEAR(r.inner, boundaries[d - 1], 1e-4) << d;
        EXPECT_NEAR(r.outer, boundaries[d], 1e-4) << d;
    }
    EXPECT_NEAR(g.radii(1).outer - g.radii(1).inner, 20.0581, 1e-4);
    EXPECT_NEAR(g.radii(6).outer - g.radii(6).inner, 6.5726, 1e-4);
    // Depths below 1 are treated as ring 1.
    EXPECT_EQ(g.radii(0), g.radii(1));
    EXPECT_EQ(g.radii(-5), g.radii(1));
    // Past maxDepth the series simply goes on: the next ring starts at the chart's edge and is
    // again 0.8 as wide.
    auto beyond = g.radii(7);
    EXPECT_EQ(beyond.inner, g.radii(6).outer);
    EXPECT_NEAR(beyond.outer - beyond.inner, (g.radii(6).outer - g.radii(6).inner) * 0.8, 1e-9);
}

TEST(SunburstGeometry, HitTest) {
    using Hit = SunburstGeometry::Hit;
    const SunburstGeometry::Point c{200, 150};
    SunburstGeometry g(c, 100, 6, 0.26, 0.8);
    const double pi = std::numbers::pi;
    auto at = [&](double dx, double dy) { return g.hit({c.x + dx, c.y + dy}); };

    EXPECT_EQ(at(0, 0), Hit::center());
    EXPECT_EQ(at(0, -26), Hit::center());    // exactly the centre radius
    EXPECT_EQ(at(0, -100), Hit::ring(6, 0)); // exactly the outer radius
    EXPECT_EQ(at(0, -100.001), Hit::outside());
    // About 100.13 from the centre, though each offset alone is well within the radius.
    EXPECT_EQ(at(70.8, 70.8), Hit::outside());

    // A boundary between rings belongs to the outer ring (centred at the origin, so the
    // distance is exactly the boundary).
    SunburstGeometry origin({0, 0}, 100, 6, 0.26, 0.8);
    // Stops before ring 6, whose outer edge is the chart's own and still belongs to it, as checked
    // above.
    for (int d = 1; d < 6; ++d) {
        const double boundary = origin.radii(d).outer;
        EXPECT_EQ(origin.hit({0, -boundary}), Hit::ring(d + 1, 0)) << d;
        EXPECT_EQ(origin.hit({0, -std::nextafter(boundary, 0.0)}), Hit::ring(d, 0)) << d;
    }

    // Angles clockwise from 12 o'clock, y down.
    EXPECT_EQ(at(50, 0), Hit::ring(2, pi / 2));
    // A distance of 50 lies between 46.0581 and 62.1046, hence ring 2 in each direction.
    EXPECT_EQ(at(0, 50), Hit::ring(2, pi / 2 + pi / 2));
    EXPECT_EQ(at(-50, 0), Hit::ring(2, pi + pi / 2));
    // A hair to the left of 12 o'clock, about 2e-11 radians short of the full turn: the angle has
    // to come out just under 2 * pi, not as a small negative number.
    Hit nearlyFull = at(-1e-9, -50);
    EXPECT_EQ(nearlyFull.kind, Hit::Kind::ring);
    EXPECT_GE(nearlyFull.angle, 0);
    EXPECT_LT(nearlyFull.angle, 2 * pi);
    EXPECT_GT(nearlyFull.angle, 2 * pi - 1e-6);
}
