/*
 * Lays out a folder tree as a flat list of ring segments and maps a point back to a ring and an
 * angle. The layout walks depth first over an explicit stack of frames, each dealing out its
 * folder's arc to the children in order. Ring edges come from one series of shrinking widths,
 * which radii() and hit() add up alike. The depth and angle of a ring hit can be passed to
 * segment() to find what lies there.
 */
#include "TarvenikCore/SunburstLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvenik {
namespace {

// One folder being laid out: where its next kept child starts and what it grouped so far.
struct Frame {
    FileNode* folder;
    int depth;
    double scale; // radians per byte
    std::size_t next = 0;
    double angle;
    std::int64_t smallTotal = 0;
    std::int64_t smallCount = 0;
};

// The size test also protects the caller, which divides by the node's size to get radians per
// byte.
bool laysOut(const FileNode* node, int depth, int maxDepth) {
    return depth <= maxDepth && node->size() > 0 && node->childCount() > 0;
}

} // namespace

std::vector<SunburstSegment> SunburstLayout::segments(FileNode* center, int maxDepth, double minAngle) {
    std::vector<SunburstSegment> out;
    if (!center || center->size() <= 0 || !laysOut(center, 1, maxDepth))
        return out;
    const double fullTurn = 2 * std::numbers::pi;
    std::vector<Frame> stack;
    stack.push_back({center, 1, fullTurn / static_cast<double>(center->size()), 0, 0.0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        auto kids = frame.folder->children();
        if (frame.next == kids.size()) {
            if (frame.smallTotal > 0) {
                double grouped = static_cast<double>(frame.smallTotal) * frame.scale;
                if (grouped >= minAngle * 0.25)
                    out.push_back({static_cast<int>(out.size()), nullptr, frame.folder, frame.depth,
                                   frame.angle, frame.angle + grouped, frame.smallTotal, frame.smallCount});
            }
            stack.pop_back();
            continue;
        }
        // Advanced before any push, so the folder resumes at the next sibling once this child's
        // subtree is done.
        FileNode* child = kids[frame.next++];
        double span = static_cast<double>(child->size()) * frame.scale;
        // Small children do not move the angle, so their aggregate starts where the last kept
        // child ends.
        if (span < minAngle) {
            frame.smallTotal += child->size();
            frame.smallCount += 1;
            continue;
        }
        double start = frame.angle;
        out.push_back({static_cast<int>(out.size()), child, frame.folder, frame.depth, start, start + span,
                       child->size(), 0});
        frame.angle = start + span;
        int childDepth = frame.depth + 1;
        // `frame` may dangle after the push below.
        if (laysOut(child, childDepth, maxDepth))
            stack.push_back({child, childDepth, span / static_cast<double>(child->size()), 0, start});
    }
    return out;
}

std::optional<SunburstSegment> SunburstLayout::segment(double angle, int depth,
                                                       const std::vector<SunburstSegment>& in) {
    for (const auto& s : in)
        if (s.depth == depth && s.startAngle <= angle && angle < s.endAngle)
            return s;
    return std::nullopt;
}

SunburstGeometry::SunburstGeometry(Point center, double radius, int maxDepth, double centerRatio,
                                   double falloff)
    : center_(center), radius_(std::max(radius, 1.0)), maxDepth_(std::max(maxDepth, 1)),
      centerRatio_(centerRatio), falloff_(std::min(std::max(falloff, 0.3), 1.0)) {}

// With radius 100, centre ratio 0.3, 3 rings and falloff 0.5, the sum is 1.75 and the widths are
// 40, 20 and 10, filling the 70 left. At least one ring keeps the sum from being zero.
double SunburstGeometry::firstRingWidth() const {
    double sum = 0;
    double power = 1;
    for (int k = 0; k < maxDepth_; ++k) {
        sum += power;
        power *= falloff_;
    }
    return (radius_ - innerRadius()) / sum;
}

SunburstGeometry::Radii SunburstGeometry::radii(int depth) const {
    double inner = innerRadius();
    double width = firstRingWidth();
    for (int d = 1; d < depth; ++d) {
        inner += width;
        width *= falloff_;
    }
    return {inner, inner + width};
}

SunburstGeometry::Hit SunburstGeometry::hit(Point p) const {
    const double dx = p.x - center_.x;
    const double dy = p.y - center_.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r <= innerRadius())
        return Hit::center();
    if (r > radius_)
        return Hit::outside();
    const double fullTurn = 2 * std::numbers::pi;
    // atan2 counts from 3 o'clock, so a quarter turn is added: a point straight left gives pi,
    // then 3pi/2. Only the upper left quarter comes out negative.
    double angle = std::atan2(dy, dx) + std::numbers::pi / 2;
    if (angle < 0)
        angle += fullTurn;
    // A tiny negative angle plus a full turn can round to the full turn itself, which belongs at
    // 0.
    if (angle >= fullTurn)
        angle -= fullTurn;
    // Same accumulation as radii(), so a boundary here is exactly radii(d).outer.
    double inner = innerRadius();
    double width = firstRingWidth();
    // The last ring is not tested, so rounding in the summed widths cannot leave a point within
    // the radius without a ring.
    for (int d = 1; d < maxDepth_; ++d) {
        if (r < inner + width)
            return Hit::ring(d, angle);
        inner += width;
        width *= falloff_;
    }
    return Hit::ring(maxDepth_, angle);
}

} // namespace tarvenik
