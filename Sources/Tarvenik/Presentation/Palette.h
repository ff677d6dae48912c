#pragma once

// The colours of the rings. Qt Gui only; main thread.

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/SunburstLayout.h"

#include <QColor>

namespace tarvenik {

namespace Palette {
// Folders strong and paler with depth, other nodes nearly grey in the branch's hue.
QColor color(const FileNode* node, double hue, int depth);
// New blue, grown orange, shrunk green, unchanged neutral grey by depth.
QColor changeColor(const SunburstSegment& segment, const ScanComparison& comparison);
// Colour of hue, saturation and brightness (HSB) in sRGB.
QColor hsb(double hue, double saturation, double brightness);
QColor grey(double white);
} // namespace Palette

} // namespace tarvenik
