/*
 * Paints a single line of text, cut to the widget's width as the elide mode says. Setters that
 * change the text's measured size call updateGeometry so a layout asks for the hints again, while
 * colour, alignment and mode need only a repaint. The shown string is worked out anew at each
 * paint from the current font and width, so a resize leaves no stale cut text behind.
 */
#include "Tarvenik/Views/Kit/ElidedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvenik {

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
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
    // Exact widths: the hint is rounded up, so text given its hint is never cut.
    const QFontMetricsF metrics(font(), this);
    if (metrics.horizontalAdvance(text_) <= width())
        return text_;
    return metrics.elidedText(text_, mode_, width());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetricsF metrics(font(), this);
    // The height comes from the font, so an empty text still asks for a full line, at width 0.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    // Zero width lets a layout squeeze the label below its text.
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Resolved at paint time, so without an own colour the label follows palette changes.
    painter.setPen(colour_.value_or(palette().color(QPalette::WindowText)));
    const QString shown = shownText();
    painter.drawText(rect(), static_cast<int>(alignment_) | Qt::TextSingleLine, shown);
    setToolTip(shown == text_ ? QString() : text_);
}

void ElidedLabel::changeEvent(QEvent* event) {
    // Catches font changes that do not come through setTextStyle, such as an inherited font.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
