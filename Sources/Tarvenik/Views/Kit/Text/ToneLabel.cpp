/*
 * Colours a plain-text label by writing the tone's colour into the label's own palette. The
 * constructor, setTone() and changes of palette or parent all end in applyColour(), which takes
 * the colour from textColour(). Writing the palette raises a palette change itself, so applying_
 * marks the label's own write and changeEvent() does not start over.
 */
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QEvent>

namespace tarvenik {

ToneLabel::ToneLabel(const QString& text, TextStyle style, Tone tone, std::optional<QFont::Weight> weight,
                     QWidget* parent)
    : QLabel(parent), tone_(tone) {
    setTextFormat(Qt::PlainText);
    setFont(TextStyles::font(style, weight));
    setText(text);
    applyColour();
}

void ToneLabel::setTone(Tone tone, QColor fixed) {
    tone_ = tone;
    // Overwritten on each call: leaving `fixed` out resets the stored colour to an invalid one.
    fixed_ = fixed;
    applyColour();
}

QColor ToneLabel::textColour() const {
    // From the parent's palette: this label's own carries the tone already.
    const QPalette& pal = parentWidget() ? parentWidget()->palette() : palette();
    switch (tone_) {
    case Tone::primary:
        return Theme::primaryLabel(pal);
    case Tone::secondary:
        return Theme::secondaryLabel(pal);
    case Tone::tertiary:
        return Theme::tertiaryLabel(pal);
    case Tone::accent:
        return Theme::accent(pal);
    case Tone::fixed:
        return fixed_;
    }
    return Theme::primaryLabel(pal);
}

void ToneLabel::applyColour() {
    applying_ = true;
    QPalette pal = palette();
    const QColor colour = textColour();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    setPalette(pal);
    applying_ = false;
}

void ToneLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new parent brings another palette to take the tone's colour from.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !applying_)
        applyColour();
}

} // namespace tarvenik
