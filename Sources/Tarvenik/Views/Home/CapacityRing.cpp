/*
 * Draws a fixed-size gauge: a full track circle, an arc over it for the used share, and the
 * percentage in the hole. The stored fraction drives all of it: colour and text take it unclamped,
 * while the arc uses a copy held between 0 and 1, so 1.2 shows a full ring reading 120. Before the
 * text is drawn, figureFont shrinks the widget's font until the figure fits the hole.
 */
#include "Tarvenik/Views/Home/CapacityRing.h"

#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvenik {

CapacityRing::CapacityRing(double fraction, QWidget* parent) : QWidget(parent), fraction_(fraction) {
    setFixedSize(44, 44);
    QFont small = TextStyles::font(TextStyle::caption, QFont::DemiBold);
    // Qt refuses a pixel size of 0 or less, hence the floor of 1. This size is the upper limit
    // from which figureFont starts.
    small.setPixelSize(std::max(1, static_cast<int>(std::lround(10 * TextStyles::scale()))));
    setFont(small);
}

void CapacityRing::setFraction(double fraction) {
    if (fraction == fraction_)
        return;
    fraction_ = fraction;
    update();
}

QColor CapacityRing::fillColour(double fraction, const QPalette& palette) {
    if (fraction > 0.9)
        return Theme::red();
    if (fraction > 0.75)
        return Theme::orange();
    return Theme::accent(palette);
}

QString CapacityRing::percentText(double fraction) {
    const QLocale locale;
    // Infinity and NaN read as 0, matching the empty arc that paintEvent draws for them.
    const double value = std::isfinite(fraction) ? fraction * 100 : 0;
    return Format::percentText(locale.toString(value, 'f', 0));
}

void CapacityRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke stays inside the widget: the circle is inset by half the line.
    const double inset = lineWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPen track(Theme::quaternaryLabel(palette()), lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(track);
    painter.drawEllipse(circle);
    const double clamped = std::isfinite(fraction_) ? std::clamp(fraction_, 0.0, 1.0) : 0.0;
    // The round cap would leave a dot at the top even for an arc of no length, so an empty gauge
    // skips the stroke.
    if (clamped > 0) {
        QPen fill(fillColour(fraction_, palette()), lineWidth, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(fill);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // start of 90 * 16 is therefore the top, and the minus sign makes the arc run clockwise:
        // 0.25 gives a span of -1440, a quarter turn.
        painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(clamped * 360 * 16)));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    const QString text = percentText(fraction_);
    // The inner edge of the stroke: 44 / 2 - 6 = 16.
    const double holeRadius = std::min(width(), height()) / 2.0 - lineWidth;
    const QFont figure = figureFont(text, font(), holeRadius);
    painter.setFont(figure);
    QPainterPath hole;
    hole.addEllipse(QRectF(rect()).center(), holeRadius, holeRadius);
    textfit::reportInside(this, figure, text, text, QRectF(rect()), 2 * holeRadius, hole);
    painter.drawText(rect(), Qt::AlignCenter, text);
}

QFont CapacityRing::figureFont(const QString& text, const QFont& font, double holeRadius) {
    constexpr double spare = 1;
    constexpr int smallest = 6;
    // A font set in points reports a pixel size of -1; QFontInfo then supplies the resolved size.
    const int own = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QFont sized = font;
    // Tries one pixel less each time. If nothing fits, the result has the smallest size; a font
    // already below that comes back unchanged.
    for (int pixels = own; pixels >= smallest; --pixels) {
        sized.setPixelSize(pixels);
        // Where drawText puts the ink of one line centred both ways on the hole's centre.
        const QFontMetricsF metrics(sized);
        const QPointF origin(-metrics.horizontalAdvance(text) / 2, -metrics.height() / 2 + metrics.ascent());
        const QRectF ink = metrics.tightBoundingRect(text).translated(origin);
        // The ink box lies within a circle around the centre exactly when its farthest corner
        // does. For a hole of 16 that corner may be at most 15 away.
        const double reach =
            std::max({std::hypot(ink.left(), ink.top()), std::hypot(ink.right(), ink.top()),
                      std::hypot(ink.left(), ink.bottom()), std::hypot(ink.right(), ink.bottom())});
        if (reach <= holeRadius - spare)
            break;
    }
    return sized;
}

} // namespace tarvenik
