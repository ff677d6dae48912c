/*
 * Turns a text role into a font by multiplying its base pixel size by the desktop scale, and
 * measures the room text needs so its ink is not cut. The scale is read anew on each call, so a
 * font made earlier keeps its size when the application font changes. lineHeight() and
 * inkMargins() both build on inkOverhang(), which keeps its results per font for the life of the
 * process.
 */
#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace tarvenik::TextStyles {

double basePixelSize(TextStyle style) {
    switch (style) {
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
        return 10;
    case TextStyle::caption:
        return 10;
    case TextStyle::headline:
        return 13;
    case TextStyle::title3:
        return 15;
    case TextStyle::title2:
        return 17;
    case TextStyle::title:
        return 22;
    case TextStyle::largeTitle:
        return 26;
    }
    return 13;
}

double scale() {
    const int pixels = QFontInfo(QGuiApplication::font()).pixelSize();
    // An application font of 16 pixels gives 16 / 13, about 1.23; a size that is not positive
    // leaves the base sizes unscaled.
    return pixels > 0 ? pixels / 13.0 : 1.0;
}

QFont font(TextStyle style, std::optional<QFont::Weight> weight) {
    QFont font = QGuiApplication::font();
    // Rounded to whole pixels: at a scale of 16 / 13 a caption's 10 becomes 12.3, so 12. Kept at 1
    // or more because setPixelSize() takes only positive sizes.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(basePixelSize(style) * scale()))));
    font.setWeight(weight.value_or(style == TextStyle::headline ? QFont::Bold : QFont::Normal));
    return font;
}

QFont monospaced(TextStyle style) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(std::max(1, static_cast<int>(std::lround(basePixelSize(style) * scale()))));
    return fixed;
}

int inkOverhang(const QFont& font) {
    // Measured once per font: names hold any of these, and they ink lowest (and highest).
    static QHash<QString, int> measured;
    const QString key = font.key();
    if (const auto found = measured.constFind(key); found != measured.cend())
        return *found;
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(QStringLiteral("_gjpqy|\u00c5\u00c9\u0176"));
    // The rectangle has the baseline at 0 and y growing downwards, so its top is negative above
    // the baseline.
    const double below = ink.bottom() - metrics.descent();
    const double above = -ink.top() - metrics.ascent();
    // The 0.01 keeps a rounding remainder from costing a pixel: 1.004 gives 1, while 1.3 gives 2.
    const int overhang = static_cast<int>(std::ceil(std::max({0.0, below, above}) - 0.01));
    measured.insert(key, overhang);
    return overhang;
}

int lineHeight(const QFont& font) {
    // Twice the overhang, because centring splits the extra height evenly between above and below.
    return static_cast<int>(std::ceil(QFontMetricsF(font).height())) + 2 * inkOverhang(font);
}

} // namespace tarvenik::TextStyles

namespace tarvenik::TextStyles {

QMargins inkMargins(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const int vertical = std::max(1, inkOverhang(font));
    if (text.isEmpty())
        return {0, vertical, 0, vertical};
    // A pixel more for a reaching glyph: its edge is smoothed into the next column.
    auto reach = [](double bearing) { return bearing < 0 ? static_cast<int>(std::ceil(-bearing)) + 1 : 0; };
    // A bearing of -0.4 gives 1 + 1 = 2 pixels; zero or more gives none.
    return {reach(metrics.leftBearing(text.front())), vertical, reach(metrics.rightBearing(text.back())),
            vertical};
}

} // namespace tarvenik::TextStyles
