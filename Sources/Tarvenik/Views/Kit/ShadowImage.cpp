#include "Tarvenik/Views/Kit/ShadowImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvenik {

namespace {

constexpr double resolution = 0.5;

// One box-blur pass along rows (`horizontal`) or columns of an 8-bit alpha image.
void boxPass(QImage& image, int half, bool horizontal) {
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<int> source(static_cast<std::size_t>(length));
    const int window = 2 * half + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar& {
            return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line];
        };
        for (int i = 0; i < length; ++i)
            source[static_cast<std::size_t>(i)] = at(i);
        int sum = 0;
        for (int i = -half; i <= half; ++i)
            sum += (i >= 0 && i < length) ? source[static_cast<std::size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = static_cast<uchar>(sum / window);
            const int leaving = i - half;
            const int entering = i + half + 1;
            if (leaving >= 0)
                sum -= source[static_cast<std::size_t>(leaving)];
            if (entering < length)
                sum += source[static_cast<std::size_t>(entering)];
        }
    }
}

} // namespace

ShadowImage::ShadowImage(const QPainterPath& shape, double radius) {
    const double margin = std::ceil(radius * 2 + 2);
    rect_ = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize size(std::max(1, static_cast<int>(std::ceil(rect_.width() * resolution))),
                     std::max(1, static_cast<int>(std::ceil(rect_.height() * resolution))));
    image_ = QImage(size, QImage::Format_Alpha8);
    image_.fill(0);
    {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(resolution, resolution);
        painter.translate(-rect_.topLeft());
        painter.fillPath(shape, Qt::black);
    }
    // Three box passes come close to a Gaussian of the same spread.
    const int half = std::max(1, static_cast<int>(std::lround(radius * resolution / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image_, half, true);
        boxPass(image_, half, false);
    }
}

void ShadowImage::draw(QPainter& painter, double opacity, QPointF offset) const {
    if (image_.isNull() || opacity <= 0)
        return;
    // An alpha-only image draws as black of that alpha.
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect_.translated(offset), image_);
    painter.restore();
}

} // namespace tarvenik
