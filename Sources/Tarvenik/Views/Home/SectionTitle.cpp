/*
 * Draws a symbol and a title on one line, with sizeHint() and paintEvent() using the same metrics
 * and insets so that the hinted width just fits the drawing.
 */
#include "Tarvenik/Views/Home/SectionTitle.h"

#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

namespace tarvenik {

namespace {
constexpr int leadingInset = 2;
constexpr int symbolGap = 6;
} // namespace

SectionTitle::SectionTitle(QString title, std::string symbol, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), symbol_(std::move(symbol)) {
    setFont(TextStyles::font(TextStyle::headline));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SectionTitle::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int em = metrics.height();
    // With a font 16 high and a title 80 wide this is 2 + 16 + 6 + 80 = 104; paintEvent() starts
    // the text at 24, which leaves exactly 80.
    return {leadingInset + em + symbolGap + metrics.horizontalAdvance(title_),
            std::max(em + 2, TextStyles::lineHeight(font()))};
}

void SectionTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Theme::secondaryLabel(palette());
    const QFontMetrics metrics = fontMetrics();
    const int em = metrics.height();
    const QRectF symbolRect(leadingInset, (height() - em) / 2.0, em, em);
    Symbols::draw(painter, symbolRect, symbol_, colour);
    painter.setPen(colour);
    // QRectF's right() is left plus width, without QRect's off-by-one, so the text starts where
    // sizeHint() counted it.
    const double x = symbolRect.right() + symbolGap;
    const QRectF box(x, 0, width() - x, height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    textfit::report(this, font(), title_, title_, width() - x, box, flags);
    painter.drawText(box, flags, title_);
}

} // namespace tarvenik
