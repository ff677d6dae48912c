#pragma once

// The fonts of the screens by role, in pixel sizes scaled by the desktop's font size (the
// application font's pixel size over 13).

#include <QFont>

#include <optional>

namespace tarvenik {

enum class TextStyle {
    body,
    callout,
    subheadline,
    footnote,
    caption,
    headline,
    title3,
    title2,
    title,
    largeTitle
};

namespace TextStyles {
// Base pixel size of a role before scaling: body 13, callout 12, subheadline 11, footnote 10,
// caption 10, headline 13 (bold), title3 15, title2 17, title 22, large title 26.
double basePixelSize(TextStyle style);
// The desktop's scale: the application font's pixel size (from QFontInfo, since a font set in
// points reports none) over 13.
double scale();
// The role's font; `weight` overrides the role's own weight.
QFont font(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
// The role's size in the system's fixed-pitch family (key texts).
QFont monospaced(TextStyle style);
} // namespace TextStyles

} // namespace tarvenik
