/*
 * Makes a paler, more transparent copy of an image with integer arithmetic on premultiplied
 * pixels. The image is first brought to premultiplied ARGB32, then split into bands of rows that
 * are worked on in parallel, each pixel going through the same function that the single-pixel
 * entry point uses. Both therefore give identical results for the same pixel.
 */
#include "Tarvenik/Views/Sunburst/DimmedImage.h"

#include "TarvenikCore/ParallelWalk.h"

#include <algorithm>

namespace tarvenik {

namespace {

// Fixed point with 256 as one: 0.7 becomes 179 and 0.6 becomes 154, so the divisions in dim() are
// shifts by 8.
constexpr quint32 saturation256 = static_cast<quint32>(DimmedImage::saturation * 256 + 0.5);
constexpr quint32 opacity256 = static_cast<quint32>(DimmedImage::opacity * 256 + 0.5);
// Below this many pixels a second thread costs more than it saves.
constexpr qsizetype pixelsPerThread = 256 * 1024;
constexpr unsigned maximumThreads = 4;

inline quint32 dim(quint32 p) {
    const quint32 a = p >> 24;
    if (a == 0)
        return 0;
    const quint32 r = (p >> 16) & 0xff;
    const quint32 g = (p >> 8) & 0xff;
    const quint32 b = p & 0xff;
    // A premultiplied colour stays premultiplied: the mix of two values at most `a` is at most `a`.
    const quint32 luma = (54 * r + 183 * g + 19 * b) >> 8;
    const quint32 rest = (256 - saturation256) * luma;
    auto mix = [&](quint32 c) { return (((saturation256 * c + rest) >> 8) * opacity256) >> 8; };
    return ((a * opacity256) >> 8) << 24 | mix(r) << 16 | mix(g) << 8 | mix(b);
}

} // namespace

QRgb DimmedImage::pixel(QRgb premultiplied) {
    return dim(premultiplied);
}

QImage DimmedImage::of(const QImage& image) {
    const QImage source = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(source.devicePixelRatio());
    const int height = source.height();
    const int width = source.width();
    if (height == 0 || width == 0)
        return result;
    const qsizetype pixels = static_cast<qsizetype>(width) * height;
    // One thread per full 262144 pixels, at least one: 1000 x 1000 pixels allow three, if there
    // are as many cores.
    const unsigned threads = static_cast<unsigned>(std::clamp<qsizetype>(
        pixels / pixelsPerThread, 1, std::min(maximumThreads, parallel::usableCores())));
    // Each thread takes its own band of rows; the images are not touched while they run.
    const uchar* in = source.constBits();
    uchar* out = result.bits();
    const qsizetype inStride = source.bytesPerLine();
    const qsizetype outStride = result.bytesPerLine();
    parallel::runOnThreads(threads, [&](unsigned index) {
        // Multiplying before dividing leaves no gap or overlap: 1000 rows on three threads split
        // at 333 and 666.
        const int first = static_cast<int>(static_cast<qsizetype>(height) * index / threads);
        const int last = static_cast<int>(static_cast<qsizetype>(height) * (index + 1) / threads);
        for (int y = first; y < last; ++y) {
            const auto* from = reinterpret_cast<const quint32*>(in + y * inStride);
            auto* to = reinterpret_cast<quint32*>(out + y * outStride);
            for (int x = 0; x < width; ++x)
                to[x] = dim(from[x]);
        }
    });
    return result;
}

} // namespace tarvenik
