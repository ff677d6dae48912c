/*
 * Derives the screens' colours from the palette a caller hands in, so the same call gives a light
 * or a dark result, and gives the named colours as constants that ignore the palette. The label
 * shades and the separator are one colour, the window text, thinned by withOpacity(), so they
 * blend with whatever lies behind them. Nothing is cached: a caller that stores a colour must ask
 * again when its palette changes.
 */
#include "Tarvenik/Views/Kit/Theme.h"

namespace tarvenik::Theme {

// Multiplies the alpha rather than replacing it: a colour already at 0.5 taken at 0.5 ends at
// 0.25. The colour comes by value, so the caller's own stays as it was.
QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

QColor white(double level, double opacity) {
    QColor colour =
        QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level));
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

QColor windowBackground(const QPalette& palette) {
    return palette.color(QPalette::Window);
}
QColor controlBackground(const QPalette& palette) {
    return palette.color(QPalette::Base);
}
QColor underPageBackground(const QPalette& palette) {
    // Qt divides the colour's brightness by 1.06 here: a window grey of 240 comes out near 226.
    return palette.color(QPalette::Window).darker(106);
}
QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}
QColor primaryLabel(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.85);
}
QColor secondaryLabel(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.5);
}
QColor tertiaryLabel(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.26);
}
QColor quaternaryLabel(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.1);
}
QColor separator(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.1);
}

bool isDark(const QPalette& palette) {
    // Strictly lighter, so a palette with equal lightness counts as light. darkPalette() counts as
    // dark with its text at 0xF2 over a window of 0x1E.
    return palette.color(QPalette::WindowText).lightnessF() > palette.color(QPalette::Window).lightnessF();
}

QColor red() {
    return QColor(0xFF, 0x3B, 0x30);
}
QColor orange() {
    return QColor(0xFF, 0x95, 0x00);
}
QColor yellow() {
    return QColor(0xFF, 0xCC, 0x00);
}
QColor green() {
    return QColor(0x28, 0xCD, 0x41);
}
QColor teal() {
    return QColor(0x30, 0xB0, 0xC7);
}
QColor blue() {
    return QColor(0x00, 0x7A, 0xFF);
}
QColor indigo() {
    return QColor(0x58, 0x56, 0xD6);
}
QColor purple() {
    return QColor(0xAF, 0x52, 0xDE);
}
QColor pink() {
    return QColor(0xFF, 0x2D, 0x55);
}
QColor gray() {
    return QColor(0x8E, 0x8E, 0x93);
}

QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x1E, 0x1E, 0x1E), base(0x28, 0x28, 0x28), text(0xF2, 0xF2, 0xF2);
    // A palette stores its colours for each group apart: without Inactive, a window would change
    // its look on losing the focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(0x32, 0x32, 0x32));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
        palette.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        palette.setColor(group, QPalette::Midlight, QColor(0x44, 0x44, 0x44));
        palette.setColor(group, QPalette::Mid, QColor(0x33, 0x33, 0x33));
        palette.setColor(group, QPalette::Dark, QColor(0x15, 0x15, 0x15));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Link, QColor(0x0A, 0x84, 0xFF));
    }
    // Disabled gets one grey for the three text roles and a darker button, while window and base
    // stay the same, so a disabled widget does not stand out as a patch. Roles not set here, such
    // as Highlight, keep what the default-constructed palette holds for that group.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0x30, 0x30, 0x30));
    return palette;
}

} // namespace tarvenik::Theme
