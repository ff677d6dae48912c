#pragma once

// The control pictures (U+2400–U+2421) that names show for control characters, a newline as ␊,
// are in few fonts: the desktop's text font seldom has them, and the text falls back to another
// font only when the font configuration knows one. install() loads one from the system's font
// folders when the fonts in use have none, as a substitute of the application font's family, so
// every text drawn in that family (rows, chips, labels) finds the symbols.

#include <QFont>
#include <QString>
#include <QStringList>

namespace tarvenik::ControlSymbols {

// The font files tried, in order (Debian's fonts-symbola first).
const QStringList& candidateFiles();
// Makes the control pictures drawable in the application font at every weight (once); returns
// the family that draws them, empty when no font on the system has them.
QString install();
// Whether text in `font` draws `symbol` with a real glyph, its own or a fallback font's, rather
// than the missing-glyph box.
bool drawable(const QFont& font, char32_t symbol = U'\u240A');

} // namespace tarvenik::ControlSymbols
