#include "Tarvenik/Views/Kit/ProminentButton.h"

#include "Tarvenik/Views/Kit/FocusRing.h"
#include "Tarvenik/Views/Kit/TextFit.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvenik {

ProminentButton::ProminentButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAttribute(Qt::WA_Hover);
}

ProminentButton::ProminentButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent) {
    setAttribute(Qt::WA_Hover);
}

void ProminentButton::setTint(std::optional<QColor> tint) {
    tint_ = tint;
    update();
}

QColor ProminentButton::fill() const {
    return tint_.value_or(Theme::accent(palette()));
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = fill();
    if (isDown())
        colour = colour.darker(115);
    else if (underMouse() && isEnabled())
        colour = colour.lighter(108);
    if (!isEnabled())
        painter.setOpacity(0.45);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, colour);
    if (FocusRing::wanted(*this)) {
        // A ring in the fill's own colour would not show on it: a white one inside the edge does,
        // in either palette.
        painter.setPen(QPen(Theme::withOpacity(Qt::white, 0.9), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.75, 2.75, -2.75, -2.75), 4, 4);
    }
    // Symbol and title centred together, in white.
    const QFontMetrics metrics = fontMetrics();
    const QSize symbol = icon().isNull() ? QSize() : iconSize();
    const int gap = symbol.isEmpty() ? 0 : 5;
    const int textWidth = metrics.horizontalAdvance(text());
    int x = (width() - (symbol.width() + gap + textWidth)) / 2;
    if (!symbol.isEmpty()) {
        icon().paint(&painter, QRect(QPoint(x, (height() - symbol.height()) / 2), symbol));
        x += symbol.width() + gap;
    }
    painter.setPen(Qt::white);
    textfit::report(this, font(), text(), text(), width() - symbol.width() - gap);
    painter.drawText(QRect(x, 0, width() - x, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace tarvenik
