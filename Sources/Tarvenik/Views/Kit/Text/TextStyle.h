#pragma once

// The fonts of the screens by role, in pixel sizes scaled by the desktop's font size (the
// application font's pixel size over 13).

#include <QFont>
#include <QMargins>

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
// The height a one-line text in `font` needs so that, centred in it (Qt::AlignVCenter), its ink
// stays inside: the font's height, plus room above and below for glyphs that reach past the
// ascent or the descent (the underscore and the tails of g, j, p, q, y do in DejaVu Sans, Noto
// Sans and Cantarell). Use it wherever a one-line text gets a fixed height, never
// fontMetrics().height().
int lineHeight(const QFont& font);
// How far that ink reaches past the font's ascent or descent, whichever is more (whole pixels).
int inkOverhang(const QFont& font);
// The room a label's text needs around its lines so its ink stays inside it: its overhang above
// and below (at least a pixel, which a fractional device pixel ratio rounds the lines into) and,
// left and right, what the text's first and last glyphs reach past their advance (the hook of a
// "J" in Noto Sans). Added to the label's own margins (contents margins).
QMargins inkMargins(const QFont& font, const QString& text);
} // namespace TextStyles

} // namespace tarvenik
