/*
 * Renders a shape's silhouette into a small alpha image, blurs it there and keeps it as
 * translucent black for repeated drawing. The constructor does all the costly work: it pads the
 * bounds, paints the shape scaled down, runs the row and column passes in turn and converts the
 * result. Drawing then only stretches the finished image back over the stored rectangle.
 */
#include "Tarvenik/Views/Kit/ShadowImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvenik {

namespace {

constexpr double resolution = 0.25;

// One box-blur pass along the rows of an 8-bit alpha image.
void rowPass(QImage& image, int half) {
    const int w = image.width();
    // The pixel itself and `half` neighbours on each side: half 2 gives a window of 5.
    const int window = 2 * half + 1;
    std::vector<int> source(static_cast<std::size_t>(w));
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        // The line is overwritten as the window moves, so the sums must read from an untouched
        // copy.
        std::copy(line, line + w, source.begin());
        int sum = 0;
        for (int i = 0; i <= half && i < w; ++i)
            sum += source[static_cast<std::size_t>(i)];
        for (int x = 0; x < w; ++x) {
            // Pixels beyond the edge count as transparent, since the divisor stays the full window
            // there. The sum is at most 255 times the window, so the result fits a byte.
            line[x] = static_cast<uchar>(sum / window);
            if (x - half >= 0)
                sum -= source[static_cast<std::size_t>(x - half)];
            if (x + half + 1 < w)
                sum += source[static_cast<std::size_t>(x + half + 1)];
        }
    }
}

// The same along the columns, a row at a time (running sums per column stay in cache).
void columnPass(QImage& image, int half) {
    const int w = image.width();
    const int h = image.height();
    const int window = 2 * half + 1;
    const QImage source = image.copy();
    std::vector<int> sums(static_cast<std::size_t>(w), 0);
    for (int y = 0; y <= half && y < h; ++y) {
        const uchar* line = source.constScanLine(y);
        for (int x = 0; x < w; ++x)
            sums[static_cast<std::size_t>(x)] += line[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar* out = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = static_cast<uchar>(sums[static_cast<std::size_t>(x)] / window);
        if (y - half >= 0) {
            const uchar* leaving = source.constScanLine(y - half);
            for (int x = 0; x < w; ++x)
                sums[static_cast<std::size_t>(x)] -= leaving[x];
        }
        if (y + half + 1 < h) {
            const uchar* entering = source.constScanLine(y + half + 1);
            for (int x = 0; x < w; ++x)
                sums[static_cast<std::size_t>(x)] += entering[x];
        }
    }
}

} // namespace

ShadowImage::ShadowImage(const QPainterPath& shape, double radius) {
    // Room for the blur to fade out. Radius 16 gives 34 points; its three passes of half 2 spread
    // 6 pixels, which is 24 points at quarter resolution.
    const double margin = std::ceil(radius * 2 + 2);
    rect_ = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    // At least one pixel each way, since a QImage of zero size is null and cannot be painted on.
    const QSize size(std::max(1, static_cast<int>(std::ceil(rect_.width() * resolution))),
                     std::max(1, static_cast<int>(std::ceil(rect_.height() * resolution))));
    image_ = QImage(size, QImage::Format_Alpha8);
    image_.fill(0);
    {
        // The block ends the painter before the passes write to the image's pixels.
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(resolution, resolution);
        // Applied to the points before the scale, so the padded rectangle's corner lands on pixel
        // (0, 0).
        painter.translate(-rect_.topLeft());
        painter.fillPath(shape, Qt::black);
    }
    // Three box passes come close to a Gaussian of the same spread.
    const int half = std::max(1, static_cast<int>(std::lround(radius * resolution / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        rowPass(image_, half);
        columnPass(image_, half);
    }
    // Kept as black of that alpha in the painter's fast format: no conversion per draw.
    QImage shadow(image_.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shadow.height(); ++y) {
        const uchar* alpha = image_.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x)
            out[x] = qRgba(0, 0, 0, alpha[x]);
    }
    image_ = std::move(shadow);
}

void ShadowImage::draw(QPainter& painter, double opacity, QPointF offset) const {
    if (image_.isNull() || opacity <= 0)
        return;
    painter.save();
    // Multiplied, so an opacity the caller has already set on the painter still counts.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect_.translated(offset), image_);
    painter.restore();
}

} // namespace tarvenik
