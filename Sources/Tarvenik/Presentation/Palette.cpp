/*
 * Gives the rings' nodes opaque colours in two ways: color works from the branch's hue and the
 * depth, changeColor from what a scan comparison says of the node. Both build their results with
 * hsb and grey, which bring their inputs into range first. Depth 1 gets the base shade, and deeper
 * rings shift from there.
 */
#include "Tarvenik/Presentation/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tarvenik {

namespace Palette {

QColor hsb(double hue, double saturation, double brightness) {
    double h = std::fmod(hue, 1.0);
    // fmod keeps the sign of its input, so a hue of -0.25 needs the added turn to become 0.75.
    if (h < 0)
        h += 1.0;
    return QColor::fromHsvF(static_cast<float>(h), static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                            static_cast<float>(std::clamp(brightness, 0.0, 1.0)), 1.0f);
}

QColor grey(double white) {
    const auto w = static_cast<float>(std::clamp(white, 0.0, 1.0));
    return QColor::fromRgbF(w, w, w, 1.0f);
}

QColor color(const FileNode* node, double hue, int depth) {
    const double c = static_cast<double>(depth) - 1.0;
    if (node && node->kind() == FileNode::Kind::hidden)
        return grey(0.42);
    if (node && node->kind() == FileNode::Kind::directory)
        return hsb(hue, std::max(0.72 - 0.08 * c, 0.28), std::min(0.82 + 0.03 * c, 0.98));
    return hsb(hue, 0.16, std::min(0.74 + 0.02 * c, 0.9));
}

QColor changeColor(const SunburstSegment& segment, const ScanComparison& comparison) {
    const double c = static_cast<double>(segment.depth) - 1.0;
    const QColor neutral = grey(std::min(0.70 + 0.03 * c, 0.86));
    const FileNode* node = segment.node;
    if (!node || node->kind() == FileNode::Kind::hidden)
        return grey(0.55);
    if (comparison.isNew(node))
        return hsb(0.58, 0.55, 0.92);
    const std::optional<std::int64_t> d = comparison.delta(node);
    if (!d || *d == 0)
        return neutral;
    const double size = static_cast<double>(node->size());
    double base = std::max(size, size - static_cast<double>(*d));
    if (!(base > 1.0))
        base = 1.0;
    // Strength of the tint, measured against the larger of the old and new size: size 1000 after
    // growing by 100 gives 0.25 + 0.25 = 0.5. From a 30% change on it stays at 1.
    const double f = std::min(std::abs(static_cast<double>(*d)) * 2.5 / base + 0.25, 1.0);
    return hsb(*d > 0 ? 0.07 : 0.36, 0.15 + 0.6 * f, 0.95 - 0.12 * f);
}

} // namespace Palette

} // namespace tarvenik
