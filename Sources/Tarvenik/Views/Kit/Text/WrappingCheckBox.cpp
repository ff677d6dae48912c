/*
 * Measures and paints a check box whose text wraps beside its indicator. textRect() asks the style
 * for the text's room at a given width and textBounds() wraps the text in it; heightForWidth() and
 * rowCount() derive from those bounds. Painting uses the same room and the same wrap flags, so the
 * rows drawn break where the measured ones did.
 */
#include "Tarvenik/Views/Kit/Text/WrappingCheckBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tarvenik {

namespace {

constexpr int wrapFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
// Kept clear right of the text for the focus ring round it.
constexpr int ringRoom = 4;

// The longest word: the box never gets narrower than it.
int widestWord(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

} // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // The height is fixed to the hint but depends on the width, so a layout asks heightForWidth()
    // instead of squeezing or stretching the rows.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrappingCheckBox::textRect(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The widget's height may be less than a row before it is laid out; textBounds() and
    // paintEvent() use only the left edge and the width of the result.
    option.rect = QRect(0, 0, width, std::max(height(), fontMetrics().height()));
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).adjusted(0, 0, -ringRoom, 0);
}

QRect WrappingCheckBox::textBounds(int width) const {
    const QRect room = textRect(width);
    // The height of 1 << 20 leaves the width as the only limit, and a width of at least 1 keeps
    // the rectangle valid in a very narrow box.
    return fontMetrics().boundingRect(QRect(room.left(), 0, std::max(1, room.width()), 1 << 20), wrapFlags,
                                      text());
}

int WrappingCheckBox::rowCount() const {
    return std::max(1, textBounds(width()).height() / std::max(1, fontMetrics().lineSpacing()));
}

QSize WrappingCheckBox::sizeHint() const {
    // On one row when the width allows it.
    const QSize oneRow = QCheckBox::sizeHint() + QSize(ringRoom, 0);
    return {oneRow.width(), std::max(oneRow.height(), heightForWidth(oneRow.width()))};
}

QSize WrappingCheckBox::minimumSizeHint() const {
    // What the style adds beside the text: a hint of 120 with a text of 100 leaves 20, so a
    // longest word of 45 gives a minimum of 20 + 45 + 4 = 69.
    const int indicator = QCheckBox::sizeHint().width() - fontMetrics().horizontalAdvance(text());
    const int width = indicator + widestWord(fontMetrics(), text()) + ringRoom;
    return {width, heightForWidth(width)};
}

int WrappingCheckBox::heightForWidth(int width) const {
    // The style's own height for one row, plus the rows the text adds.
    const int oneRow = QCheckBox::sizeHint().height();
    // With a one-row height of 20 and a font height of 16, three rows of 16 add 48 - 16 = 32,
    // giving 52.
    const int extra = textBounds(width).height() - fontMetrics().height();
    return oneRow + std::max(0, extra);
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The indicator beside the first row, the text wrapped beside it.
    QStyleOptionButton indicator = option;
    // One row high, not the whole box, so the style places the indicator by the first row however
    // many follow.
    indicator.rect = QRect(0, 0, width(), QCheckBox::sizeHint().height());
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &indicator, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const QRect room = textRect(width());
    // Centres the first row in the one-row height: 20 less 16 leaves 4, so the text starts 2 down.
    const int top = std::max(0, (QCheckBox::sizeHint().height() - fontMetrics().height()) / 2);
    const QRect text(room.left(), top, room.width(), height() - top);
    style()->drawItemText(&painter, text, wrapFlags, option.palette, isEnabled(), this->text(),
                          QPalette::WindowText);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the common base part (state, palette, direction), as the two option types
        // differ.
        focus.QStyleOption::operator=(option);
        const QRect bounds = fontMetrics().boundingRect(text, wrapFlags, this->text());
        // Reaches 3 pixels past the text on the right, within the 4 of ringRoom, and is clipped to
        // the widget.
        focus.rect = bounds.adjusted(-2, -1, ringRoom - 1, 1).intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    // Replaces the style's own click area, which need not cover the rows that wrapping adds.
    return rect().contains(pos);
}

} // namespace tarvenik
