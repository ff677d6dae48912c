/*
 * Paints a symbol in a square as high as the font, then a gap, then the text on one line in the
 * same colour. The size hint asks for room for the whole text, and painting elides it when the
 * layout gives less. The setters change the stored state and schedule a repaint, and the colour is
 * worked out from the palette at paint time.
 */
#include "Tarvenik/Views/Kit/Symbols/SymbolLabel.h"

#include "Tarvenik/Views/Kit/Access/AccessibleText.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

#include <cmath>

namespace tarvenik {

namespace {
// Used by both sizeHint() and paintEvent(), which must agree or the text is cut.
constexpr int gap = 4;
} // namespace

SymbolLabel::SymbolLabel(std::string symbol, const QString& text, TextStyle style, Tone tone, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), text_(text), tone_(tone) {
    AccessibleText::install();
    setFont(TextStyles::font(style));
    // The layout may narrow the label down to minimumSizeHint(), but its height stays that of
    // sizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SymbolLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    // The width hint depends on the text, so the layout is told before the repaint; a new tone
    // needs the repaint alone.
    updateGeometry();
    update();
}

void SymbolLabel::setTone(Tone tone, QColor fixed) {
    tone_ = tone;
    // Overwritten on each call, so leaving the argument out drops an earlier fixed colour.
    fixed_ = fixed;
    update();
}

QColor SymbolLabel::textColour() const {
    switch (tone_) {
    case Tone::primary:
        return Theme::primaryLabel(palette());
    case Tone::secondary:
        return Theme::secondaryLabel(palette());
    case Tone::tertiary:
        return Theme::tertiaryLabel(palette());
    case Tone::accent:
        return Theme::accent(palette());
    case Tone::fixed:
        return fixed_;
    }
    return Theme::secondaryLabel(palette());
}

QSize SymbolLabel::sizeHint() const {
    // The text's advance rounded up: a rounded-down width would cut the text it was measured for.
    const QFontMetricsF metrics(font());
    // As tall as the text's lowest ink needs; the symbol keeps the font's height.
    const int em = fontMetrics().height();
    // With a font height of 16 and an advance of 50.2, the width is 16 + 4 + 51 + 1 = 72.
    return {em + gap + static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1,
            std::max(em, TextStyles::lineHeight(font()))};
}

QSize SymbolLabel::minimumSizeHint() const {
    // Room for the symbol alone; at this width the text rectangle is clamped to zero.
    return {fontMetrics().height(), std::max(fontMetrics().height(), TextStyles::lineHeight(font()))};
}

void SymbolLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const int em = metrics.height();
    const QColor colour = textColour();
    // Centred vertically: a height of 20 with a font height of 16 puts the top at 2. The drawing
    // below is inset by one on each side.
    const QRectF symbolRect(0, (height() - em) / 2.0, em, em);
    Symbols::draw(painter, symbolRect.adjusted(1, 1, -1, -1), symbol_, colour);
    painter.setPen(colour);
    const QRect textRect(em + gap, 0, std::max(0, width() - em - gap), height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Eliding is given the same font, rectangle and flags as the drawing, so that both measure
    // alike.
    painter.drawText(textRect, flags,
                     textfit::elide(this, font(), text_, Qt::ElideRight, QRectF(textRect), flags));
}

} // namespace tarvenik
