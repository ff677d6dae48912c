#include "Tarvenik/Views/Kit/ProminentButton.h"

#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

// The focus ring: a line this wide drawn this far inside the edge.
constexpr double ringWidth = 1.5;
constexpr double ringInset = 2.75;
constexpr int symbolGap = 5;
// The title keeps this far from the sides, however large the font (as a bordered button's).
constexpr int sidePadding = 12;

} // namespace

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

QSize ProminentButton::sizeHint() const {
    // The ring's inner edge, then the clearance, on every side of the title's line.
    const int clear = static_cast<int>(std::ceil(ringInset + ringWidth / 2 + ringClearance));
    const QFontMetrics metrics = fontMetrics();
    const QSize symbol = icon().isNull() ? QSize() : iconSize();
    const int content =
        metrics.horizontalAdvance(text()) + (symbol.isEmpty() ? 0 : symbol.width() + symbolGap);
    const int line = std::max(TextStyles::lineHeight(font()), symbol.height());
    return QPushButton::sizeHint().expandedTo(
        QSize(content + 2 * std::max(clear, sidePadding), line + 2 * clear));
}

QSize ProminentButton::minimumSizeHint() const {
    return sizeHint();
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
        painter.setPen(QPen(Theme::withOpacity(Qt::white, 0.9), ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(ringInset, ringInset, -ringInset, -ringInset), 4, 4);
    }
    // Symbol and title centred together, in white.
    const QFontMetrics metrics = fontMetrics();
    const QSize symbol = icon().isNull() ? QSize() : iconSize();
    const int gap = symbol.isEmpty() ? 0 : symbolGap;
    const int textWidth = metrics.horizontalAdvance(text());
    int x = (width() - (symbol.width() + gap + textWidth)) / 2;
    if (!symbol.isEmpty()) {
        icon().paint(&painter, QRect(QPoint(x, (height() - symbol.height()) / 2), symbol));
        x += symbol.width() + gap;
    }
    painter.setPen(Qt::white);
    const QRect box(x, 0, width() - x, height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    textfit::report(this, font(), text(), text(), width() - symbol.width() - gap, QRectF(box), flags);
    painter.drawText(box, flags, text());
}

} // namespace tarvenik
