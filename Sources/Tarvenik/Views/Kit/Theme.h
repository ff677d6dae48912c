#pragma once

// The colours every screen draws with: the desktop's roles from the palette (so a dark theme
// works) and the fixed named colours. Data colours come from the model's Palette.

#include <QColor>
#include <QPalette>

namespace tarvenik::Theme {

// Roles of the palette; `palette` is usually the widget's own.
QColor windowBackground(const QPalette& palette);
QColor controlBackground(const QPalette& palette); // text and control background
QColor underPageBackground(const QPalette& palette);
QColor accent(const QPalette& palette);
QColor primaryLabel(const QPalette& palette);    // window text at 0.85
QColor secondaryLabel(const QPalette& palette);  // at 0.5
QColor tertiaryLabel(const QPalette& palette);   // at 0.26
QColor quaternaryLabel(const QPalette& palette); // at 0.1
QColor separator(const QPalette& palette);       // at 0.1
// Whether the palette is dark (window text lighter than the window).
bool isDark(const QPalette& palette);

// The colour at `opacity` times its own alpha.
QColor withOpacity(QColor colour, double opacity);
// White of brightness `level`, as the ring colours name greys.
QColor white(double level, double opacity = 1.0);

// The named colours.
QColor red();
QColor orange();
QColor yellow();
QColor green();
QColor teal();
QColor blue();
QColor indigo();
QColor purple();
QColor pink();
QColor gray();

// A dark palette of the same roles, for the screenshot tool and the dark-palette tests.
QPalette darkPalette();

} // namespace tarvenik::Theme
