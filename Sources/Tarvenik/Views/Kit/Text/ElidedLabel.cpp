/*
 * Draws one line of text cut to the widget's current width. The setters keep the whole text and
 * its look, then ask for a repaint or, where the size hint can change, a new layout. The cut text
 * is never stored: it is worked out from font, text, mode and width at each paint, which also sets
 * the tooltip to match.
 */
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"

#include "Tarvenik/Views/Kit/Access/AccessibleText.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvenik {

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    AccessibleText::install();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ElidedLabel::ElidedLabel(const QString& text, TextStyle style, QWidget* parent) : ElidedLabel(parent) {
    setTextStyle(style);
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

// No new layout here: the size hints measure the whole text, whatever the mode.
void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    mode_ = mode;
    update();
}

void ElidedLabel::setTextStyle(TextStyle style, std::optional<QFont::Weight> weight) {
    setFont(TextStyles::font(style, weight));
    updateGeometry();
}

void ElidedLabel::setColor(std::optional<QColor> colour) {
    colour_ = colour;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QString ElidedLabel::shownText() const {
    // By exact widths: whole-pixel widths are rounded and would cut text that fits.
    return textfit::fit(font(), text_, mode_, width());
}

QSize ElidedLabel::sizeHint() const {
    // Rounded up, so a label given its preferred width never elides.
    // As tall as the font's lowest and highest ink need: an underscore lies below the descent.
    return {static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))),
            TextStyles::lineHeight(font())};
}

QSize ElidedLabel::minimumSizeHint() const {
    // Zero width lets a layout squeeze the label below its text, which is then cut.
    return {0, TextStyles::lineHeight(font())};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(colour_.value_or(palette().color(QPalette::WindowText)));
    const QString shown = shownText();
    const int flags = static_cast<int>(alignment_) | Qt::TextSingleLine;
    // Takes the same font, string, rectangle and flags as the drawing below: change both together.
    textfit::report(this, font(), shown, text_, width(), QRectF(rect()), flags);
    painter.drawText(rect(), flags, shown);
    // An empty tooltip clears the old one once the text fits again. One set from outside is
    // replaced at the next paint.
    setToolTip(shown == text_ ? QString() : plainToolTip(text_));
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
