#pragma once

// Which path card the chart shows: the pointed segment's while the pointer is on the chart,
// else the hovered or selected node's, anchored to its segment or, when the layout folded it
// away, to its group of small items with a marker dot. Pure; the view draws the result.

#include "TarvenikCore/SunburstLayout.h"

#include <QCoreApplication>
#include <QPointF>
#include <QString>

#include <optional>

namespace tarvenik {

class AppModel;

struct ChartTooltip {
    QString text; // one or two lines
    QPointF anchor;
    bool showsMarker = false;
    std::optional<QPointF> labelPoint; // none while the card follows the pointer
    std::optional<QPointF> outward;    // unit direction of the chosen angle
};

class SunburstTooltip {
    Q_DECLARE_TR_FUNCTIONS(SunburstTooltip)
public:
    static std::optional<ChartTooltip> choose(const AppModel& model, const SunburstGeometry& geometry,
                                              const std::optional<SunburstSegment>& hoverSegment,
                                              std::optional<QPointF> hoverPoint);
    // The short path, then the guide title when the node's own entry has one; none for the
    // hidden-space node.
    static std::optional<QString> text(const AppModel& model, const SunburstSegment& segment);
    static QString nodeText(const AppModel& model, const FileNode* node);

    // Marker dot: 11 points wide.
    static constexpr double markerDiameter = 11;
};

} // namespace tarvenik
