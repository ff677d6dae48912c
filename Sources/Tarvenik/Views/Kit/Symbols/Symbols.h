#pragma once

// The symbols of the screens, drawn from the Material Icons font by the names the screens use
// ("trash", "lock.circle.fill"). A name without a row draws nothing.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <span>
#include <string_view>

class QPainter;

namespace tarvenik {

enum class SymbolDraw {
    glyph,             // the glyph alone in the colour
    disc,              // a disc in the colour, the glyph centred on it in white
    layeredSameColour, // the first glyph, the second centred on it, both in the colour
    layeredWhite,      // the first glyph in the colour, the second centred on it in white
};

struct SymbolRow {
    std::string_view name;
    SymbolDraw draw;
    char32_t first;
    char32_t second;      // 0 for a plain glyph
    double secondScale;   // size of the second glyph relative to the first
    double secondOffsetY; // vertical shift of the second glyph, in sizes (negative: up)
};

namespace Symbols {
std::span<const SymbolRow> table();
const SymbolRow* find(std::string_view name);
// Loads the icon font by path once (the offscreen platform has no font configuration for it).
// Empty when the font file is missing.
QString fontFamily();
// Draws the symbol fitted in `rect` (its em is the rect's smaller side).
void draw(QPainter& painter, const QRectF& rect, std::string_view name, const QColor& colour);
// The symbol in a square image of `size` points at the device pixel ratio.
QPixmap pixmap(std::string_view name, double size, const QColor& colour, double devicePixelRatio = 0);
QIcon icon(std::string_view name, double size, const QColor& colour);
// An icon that draws the symbol to scale in whatever frame it is asked for, the glyph taking
// `share` of the frame (a 13-point glyph in a 16-point frame: 13/16); disabled at half opacity.
QIcon scalableIcon(std::string_view name, double share, const QColor& colour);
} // namespace Symbols

} // namespace tarvenik
