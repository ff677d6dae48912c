#pragma once

// The chart's dimmed look while a segment is lifted: saturation 0.7 (each colour moved towards
// its luminance) and opacity 0.6. Made once with every new base drawing, on several threads,
// so that the frame that first lifts a segment only copies it.

#include <QImage>

namespace tarvenik {

class DimmedImage {
public:
    DimmedImage() = delete;

    static constexpr double saturation = 0.7;
    static constexpr double opacity = 0.6;

    // `image` (premultiplied ARGB32) with the dimmed look, at the same size and pixel ratio.
    static QImage of(const QImage& image);
    // One pixel of it (premultiplied in and out).
    static QRgb pixel(QRgb premultiplied);
};

} // namespace tarvenik
