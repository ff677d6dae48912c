// Where the glyphs of a text really lie: rendered as its widget drew it and read pixel by pixel,
// since metrics leave out an underscore below the descent, a tail or an overhang.

#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace tarvenik::textfit {

namespace {

// A pixel whose glyph coverage reaches this alpha is ink: the faintest antialiasing is not read.
constexpr int inkAlpha = 48;

struct Drawing {
    const QFont& font;
    const QString& text;
    QRectF box;
    int flags = 0;
    bool atBaseline = false;
    QPointF baseline;
};

// Renders the text as its widget drew it, with room all round (the glyphs may reach past the
// box), and reads the rows and columns its glyphs ink. Measured once per text, font and place.
QRectF measureInk(const Drawing& d, qreal ratio) {
    if (d.text.isEmpty())
        return {};
    const QFontMetricsF metrics(d.font);
    QRectF area = d.box;
    if (d.atBaseline)
        area = QRectF(d.baseline.x(), d.baseline.y() - metrics.ascent(), metrics.horizontalAdvance(d.text),
                      metrics.height());
    const qreal margin = std::ceil(metrics.height()) + 4;
    // On whole device pixels, so the glyphs fall on the same pixel grid as in the widget.
    const QPointF origin(std::floor((area.left() - margin) * ratio) / ratio,
                         std::floor((area.top() - margin) * ratio) / ratio);
    const QSize size(static_cast<int>(std::ceil((area.right() + margin - origin.x()) * ratio)) + 1,
                     static_cast<int>(std::ceil((area.bottom() + margin - origin.y()) * ratio)) + 1);
    if (size.width() <= 0 || size.height() <= 0 || qint64(size.width()) * size.height() > 64'000'000)
        return {};

    static QHash<QString, QRectF> measured;
    const QRectF box = d.box.translated(-origin);
    const QPointF baseline = d.baseline - origin;
    const QString key = QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8,%9|%10")
                            .arg(d.font.key(), d.text)
                            .arg(d.flags)
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(d.atBaseline ? baseline.x() : -1e9)
                            .arg(d.atBaseline ? baseline.y() : -1e9)
                            .arg(ratio);
    if (const auto found = measured.constFind(key); found != measured.cend())
        return found->translated(origin);
    if (measured.size() > 50'000)
        measured.clear();

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        painter.setFont(d.font);
        painter.setPen(Qt::black);
        if (d.atBaseline)
            painter.drawText(baseline, d.text);
        else
            painter.drawText(box, d.flags | Qt::TextDontClip, d.text);
    }
    int top = -1, bottom = -1, left = size.width(), right = -1;
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        bool inked = false;
        for (int x = 0; x < size.width(); ++x)
            if (qAlpha(line[x]) >= inkAlpha) {
                inked = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (inked) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    QRectF ink;
    if (top >= 0)
        ink = QRectF(left / ratio, top / ratio, (right + 1 - left) / ratio, (bottom + 1 - top) / ratio);
    measured.insert(key, ink);
    return ink.translated(origin);
}

} // namespace

QRectF renderedInk(const QFont& font, const QString& text, const QRectF& box, int flags, qreal ratio) {
    return measureInk({font, text, box, flags}, ratio);
}

QRectF renderedInkAt(const QFont& font, const QString& text, const QPointF& baseline, qreal ratio) {
    return measureInk({font, text, QRectF(), 0, true, baseline}, ratio);
}

} // namespace tarvenik::textfit
