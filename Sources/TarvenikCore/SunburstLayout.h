#pragma once

// The ring chart's geometry: a subtree becomes a flat list of ring segments (pre-order,
// small children grouped), and a point in the drawing area is hit-tested to a ring and an
// angle. Pure functions; nothing here draws.
//
// Angles are radians, clockwise from 12 o'clock in screen coordinates (y grows downwards):
// 0 up, pi/2 right, pi down, 3pi/2 left. The view converts to its toolkit's convention.

#include "TarvenikCore/FileNode.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvenik {

struct SunburstSegment {
    int id = 0;                 // index in the list segments() returned
    FileNode* node = nullptr;   // none for the aggregate of a folder's small children
    FileNode* parent = nullptr; // the folder whose child (or small children) this shows
    int depth = 0;              // ring number, 1 for the centre's children
    double startAngle = 0;
    double endAngle = 0;
    std::int64_t size = 0;            // node's size, or the grouped children's total
    std::int64_t aggregatedCount = 0; // grouped children (zero-size ones included); 0 for a node

    double midAngle() const { return (startAngle + endAngle) * 0.5; }
    bool isAggregate() const { return node == nullptr; }
    bool operator==(const SunburstSegment&) const = default;
};

class SunburstLayout {
public:
    SunburstLayout() = delete;

    // Rings 1 to maxDepth below `center`, in pre-order. A child whose angle is strictly
    // below minAngle is grouped with its small siblings into one aggregate after the kept
    // children's subtrees; the aggregate is drawn when its angle is at least minAngle / 4.
    static std::vector<SunburstSegment> segments(FileNode* center, int maxDepth, double minAngle);

    // The first segment of ring `depth` whose arc holds `angle` (start <= angle < end).
    static std::optional<SunburstSegment> segment(double angle, int depth,
                                                  const std::vector<SunburstSegment>& in);
};

class SunburstGeometry {
public:
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Radii {
        double inner = 0;
        double outer = 0;
        bool operator==(const Radii&) const = default;
    };
    struct Hit {
        enum class Kind { ring, center, outside };
        Kind kind = Kind::outside;
        int depth = 0;    // ring only
        double angle = 0; // ring only
        static Hit ring(int depth, double angle) { return {Kind::ring, depth, angle}; }
        static Hit center() { return {Kind::center, 0, 0}; }
        static Hit outside() { return {Kind::outside, 0, 0}; }
        bool operator==(const Hit&) const = default;
    };

    // radius becomes at least 1, maxDepth at least 1, falloff is clamped to [0.3, 1];
    // center and centerRatio are kept as given.
    SunburstGeometry(Point center, double radius, int maxDepth, double centerRatio, double falloff);

    Point center() const { return center_; }
    double radius() const { return radius_; }
    int maxDepth() const { return maxDepth_; }
    double centerRatio() const { return centerRatio_; }
    double falloff() const { return falloff_; }
    // The centre disk's radius, the inner edge of ring 1.
    double innerRadius() const { return radius_ * centerRatio_; }

    // Each ring is `falloff` times as wide as the one inside it; ring maxDepth ends at
    // radius. Depth 1 or less gives ring 1; beyond maxDepth the progression continues.
    Radii radii(int depth) const;
    // A point on the centre radius is the centre; on a ring boundary, the outer ring; on
    // the outer radius, ring maxDepth. Allocates nothing.
    Hit hit(Point p) const;

    bool operator==(const SunburstGeometry&) const = default;

private:
    double firstRingWidth() const;

    Point center_;
    double radius_;
    int maxDepth_;
    double centerRatio_;
    double falloff_;
};

} // namespace tarvenik
