#pragma once

// The ring chart's layers drawn into any painter (no widget needed): the base layer of every
// sector and the centre disk, the darkening of what is on the Delete List, and the sector
// shapes the lifted segments share.

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/SunburstLayout.h"

#include <QColor>
#include <QPainterPath>

#include <vector>

class QPainter;
class QPalette;

namespace tarvenik {

class SunburstPainter {
public:
    SunburstPainter() = delete;

    // The edges a sector is drawn between: 1 point inside the ring's outer radius, clamped
    // at 0, with the inner edge never beyond the outer one (a tiny view).
    struct Edges {
        double inner = 0;
        double outer = 0;
    };
    static Edges edges(const SunburstGeometry& geometry, int depth);
    // The centre disk's radius: 2 points inside the first ring, at least 0.
    static double diskRadius(const SunburstGeometry& geometry);

    // The closed sector of ring `depth` from `start` to `end` (chart angles).
    static QPainterPath sector(const SunburstGeometry& geometry, int depth, double start, double end);

    // A segment's fill: its change colour while `changes` is given, else the grouped white,
    // the hidden-space grey or the node's colour at the segment's own mid angle.
    static QColor fill(const SunburstSegment& segment, const ScanComparison* changes);

    // Every sector, stroked with the window background, then the centre disk with its shadow.
    static void paintBase(QPainter& painter, const std::vector<SunburstSegment>& segments,
                          const SunburstGeometry& geometry, const ScanComparison* changes,
                          const QPalette& palette);

    // Whether a node is on the Delete List itself or lies inside a listed folder.
    static bool isDarkened(const FileNode* node, const std::vector<FileNode*>& collected);
    // Darkens the sectors of listed nodes and of everything drawn below them.
    static void paintHighlight(QPainter& painter, const std::vector<SunburstSegment>& segments,
                               const SunburstGeometry& geometry, const std::vector<FileNode*>& collected);
};

} // namespace tarvenik
