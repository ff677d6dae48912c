/*
 * Turns a role into a font: basePixelSize() gives the design size, scale() the desktop's factor,
 * and font() and monospaced() multiply the two and round to a whole pixel. Each call reads the
 * system's or application's font anew, so fonts already handed out do not follow a later change.
 */
#include "Tarvenik/Views/Kit/TextStyle.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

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
    // 13.0 and not 13: whole-number division would make 16 pixels a scale of 1.
    return pixels > 0 ? pixels / 13.0 : 1.0;
}

QFont font(TextStyle style, std::optional<QFont::Weight> weight) {
    QFont font = QGuiApplication::font();
    // With an application font of 16 pixels, title becomes 22 * 16 / 13 = 27.08, set as 27. At
    // least 1, since Qt refuses a pixel size of 0 or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(basePixelSize(style) * scale()))));
    font.setWeight(weight.value_or(style == TextStyle::headline ? QFont::Bold : QFont::Normal));
    return font;
}

QFont monospaced(TextStyle style) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(std::max(1, static_cast<int>(std::lround(basePixelSize(style) * scale()))));
    return fixed;
}

} // namespace tarvenik::TextStyles
