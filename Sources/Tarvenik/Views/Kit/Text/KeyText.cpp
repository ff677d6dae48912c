/*
 * Draws a key text in two fonts: arrows in a larger size of the widget's font, the rest in that
 * font itself. The text is split into runs of one kind, and both the size hint and the painting
 * walk these runs with the same advances, so the room asked for matches what is drawn. Fonts and
 * runs are worked out anew each time, so a font change needs no state reset.
 */
#include "Tarvenik/Views/Kit/Text/KeyText.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

const QString arrows = QStringLiteral("←↑→↓");

// The arrows' smallest length (the longer side of each one's ink) in `font`.
double shortestArrow(const QFont& font) {
    const QFontMetricsF metrics(font);
    double shortest = 1e9;
    for (const QChar arrow : arrows) {
        const QRectF ink = metrics.tightBoundingRect(QString(arrow));
        shortest = std::min(shortest, std::max(ink.width(), ink.height()));
    }
    return shortest;
}

} // namespace

KeyLabel::KeyLabel(const QString& text, const QFont& font, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont KeyLabel::arrowFont(const QFont& font) {
    QFont larger = font;
    // A pixel to spare: the ink's faint antialiased ends do not count for the eye.
    const double wanted = QFontMetricsF(font).capHeight() + 1;
    // A font set in points has no pixel size (-1), so the resolved one is used.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // The ink grows with the size: from the proportional size up, checked, for small sizes' rounding.
    int size = std::max(pixels, static_cast<int>(std::ceil(pixels * wanted / shortestArrow(font))));
    // With 12 pixels, capitals of 9 and a shortest arrow of 6, `wanted` is 10 and the size starts
    // at 12 * 10 / 6 = 20. The limit, here 48, ends the search even if the arrows stay too short.
    for (larger.setPixelSize(size); shortestArrow(larger) < wanted && size < 4 * pixels;)
        larger.setPixelSize(++size);
    return larger;
}

std::vector<KeyLabel::Run> KeyLabel::runs() const {
    std::vector<Run> result;
    for (const QChar c : text_) {
        const bool arrow = isArrow(c);
        // A space is plain text, so "↑ ↓" makes three runs. An empty text makes none.
        if (result.empty() || result.back().arrows != arrow)
            result.push_back({QString(), arrow});
        result.back().text += c;
    }
    return result;
}

KeyLabel::Extent KeyLabel::extent() const {
    const QFontMetricsF plain(font()), large(arrowFont(font()));
    Extent extent{0, plain.ascent(), plain.descent()};
    for (const Run& run : runs()) {
        if (!run.arrows) {
            extent.width += plain.horizontalAdvance(run.text);
            continue;
        }
        extent.width += large.horizontalAdvance(run.text);
        // Centred on the capitals: half its ink above their middle, half below.
        const double half = large.tightBoundingRect(run.text).height() / 2;
        // With capitals of 10 and ink of 14, the arrow reaches 5 + 7 = 12 above the baseline and 7
        // - 5 = 2 below; the plain ascent and descent stay where larger.
        extent.above = std::max(extent.above, plain.capHeight() / 2 + half);
        extent.below = std::max(extent.below, half - plain.capHeight() / 2);
    }
    return extent;
}

QSize KeyLabel::sizeHint() const {
    const Extent e = extent();
    return {static_cast<int>(std::ceil(e.width)) + 1, static_cast<int>(std::ceil(e.above + e.below))};
}

void KeyLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFont large = arrowFont(font());
    const QFontMetricsF plain(font()), largeMetrics(large);
    const Extent e = extent();
    // Spare height is split evenly: 24 high with 14 above and 4 below puts the baseline at 17.
    const double baseline = (height() - e.above - e.below) / 2 + e.above;
    const double middle = baseline - plain.capHeight() / 2;
    double x = 0;
    for (const Run& run : runs()) {
        if (!run.arrows) {
            painter.setFont(font());
            painter.drawText(QPointF(x, baseline), run.text);
            x += plain.horizontalAdvance(run.text);
            continue;
        }
        painter.setFont(large);
        const QRectF ink = largeMetrics.tightBoundingRect(run.text);
        // The ink's rectangle is relative to the baseline, negative upwards: a centre at -6 draws
        // the run 6 below `middle`, which puts its ink on it.
        painter.drawText(QPointF(x, middle - ink.center().y()), run.text);
        x += largeMetrics.horizontalAdvance(run.text);
    }
}

void KeyLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
