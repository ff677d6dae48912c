#pragma once

// The control pictures (U+2400–U+2421) that names show for control characters, a newline as ␊,
// are in few fonts: the desktop's text font seldom has them, and the text falls back to another
// font only when the font configuration knows one. install() loads one from the system's font
// folders when the fonts in use have none, as a further family of the application font, which
// every screen's font starts from (rows, chips, labels); where the system has none, a font of
// the pictures' abbreviations made in memory.

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

namespace tarvenik::ControlSymbols {

// The font files tried, in order (Debian's fonts-symbola first).
const QStringList& candidateFiles();
// Makes the control pictures drawable in the application font at every weight (once); returns
// the family that draws them, empty when no font on the system has them.
QString install();
// The font of last resort, loaded when no font on the system has the pictures: a TrueType font
// named `family` that draws U+2400–U+2421 as their abbreviations ("LF", "NUL") in small square
// letters.
QByteArray lastResortFont(const QString& family);
// `font` with `family` after its own families, which still draw its text.
QFont withFurtherFamily(const QFont& font, const QString& family);
// Whether text in `font` draws `symbol` with a real glyph, its own or a fallback font's, rather
// than the missing-glyph box.
bool drawable(const QFont& font, char32_t symbol = U'\u240A');

} // namespace tarvenik::ControlSymbols
