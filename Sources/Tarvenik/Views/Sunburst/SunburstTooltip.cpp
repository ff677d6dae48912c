/*
 * Picks at most one card for the chart and works out where it points. A pointer on the chart
 * decides alone; without one, the model's hovered or else selected node is looked up among the
 * drawn segments, and a node with no segment of its own is placed by its siblings. Positions are
 * in the geometry's coordinates, and nothing is stored between calls.
 */
#include "Tarvenik/Views/Sunburst/SunburstTooltip.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/FolderGuideWording.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"

namespace tarvenik {

namespace {

constexpr double labelGap = 16;

// The anchor lies midway across the ring, the label point 16 points past its outer edge: a ring
// from 50 to 80 gives 65 and 96 from the centre.
ChartTooltip anchored(const SunburstGeometry& geometry, int depth, double angle) {
    const SunburstGeometry::Radii radii = geometry.radii(depth);
    ChartTooltip tip;
    tip.anchor = SunburstAngles::point(geometry, angle, (radii.inner + radii.outer) / 2);
    tip.labelPoint = SunburstAngles::point(geometry, angle, radii.outer + labelGap);
    tip.outward = SunburstAngles::direction(angle);
    return tip;
}

} // namespace

QString SunburstTooltip::nodeText(const AppModel& model, const FileNode* node) {
    QString text = Format::shortPath(node->path(), model.services().folders.home);
    const std::optional<FolderGuideEntry>& entry = model.guide(node);
    if (entry && !entry->inside)
        text += QLatin1Char('\n') + guideTitle(*entry);
    return text;
}

std::optional<QString> SunburstTooltip::text(const AppModel& model, const SunburstSegment& segment) {
    if (segment.node)
        return segment.node->kind() == FileNode::Kind::hidden ? std::nullopt
                                                              : std::optional(nodeText(model, segment.node));
    // A group has no node of its own, so its parent's path stands for it.
    if (!segment.parent)
        return std::nullopt;
    return Format::shortPath(segment.parent->path(), model.services().folders.home) + QStringLiteral("/…");
}

std::optional<ChartTooltip> SunburstTooltip::choose(const AppModel& model, const SunburstGeometry& geometry,
                                                    const std::optional<SunburstSegment>& hoverSegment,
                                                    std::optional<QPointF> hoverPoint) {
    // With the pointer on no segment there is no card, even while a node is selected. The card
    // follows the pointer, so it gets no label point or direction.
    if (hoverPoint) {
        if (!hoverSegment)
            return std::nullopt;
        std::optional<QString> line = text(model, *hoverSegment);
        if (!line)
            return std::nullopt;
        ChartTooltip tip;
        tip.text = *line;
        tip.anchor = *hoverPoint;
        return tip;
    }

    const FileNode* target = model.hovered() ? model.hovered() : model.selected();
    if (!target || target->kind() == FileNode::Kind::hidden)
        return std::nullopt;
    const std::vector<SunburstSegment>& segments = model.segments();
    for (const SunburstSegment& segment : segments) {
        if (segment.node == target) {
            ChartTooltip tip = anchored(geometry, segment.depth, segment.midAngle());
            tip.text = nodeText(model, target);
            return tip;
        }
    }

    // Folded into a group or not drawn: point at its siblings' group, else past the last one.
    const FileNode* parent = target->parent();
    if (!parent)
        return std::nullopt;
    const SunburstSegment* last = nullptr;
    const SunburstSegment* group = nullptr;
    for (const SunburstSegment& segment : segments) {
        if (segment.parent != parent)
            continue;
        // With no group to point at, the card goes to the clockwise end of the siblings: ends at
        // 1.2 and 1.5 radians give 1.5.
        if (!last || segment.endAngle > last->endAngle)
            last = &segment;
        if (!group && segment.isAggregate())
            group = &segment;
    }
    if (!last)
        return std::nullopt;
    ChartTooltip tip = anchored(geometry, last->depth, group ? group->midAngle() : last->endAngle);
    tip.showsMarker = true;
    tip.text = tr("%1 · grouped with small items").arg(nodeText(model, target));
    return tip;
}

} // namespace tarvenik
