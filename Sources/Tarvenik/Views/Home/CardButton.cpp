/*
 * Draws a push button in four styles and sizes it from its symbol and title. sizeHint and
 * paintEvent both add up symbol, gap and text, so a change to one sum must be made in the other or
 * the content no longer fits its box. Hover is tracked by the enter and leave events and pressing
 * by the base class; both only alter colours, never the size. The font set in the constructor
 * feeds the text width, the symbol size and the least height.
 */
#include "Tarvenik/Views/Home/CardButton.h"

#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvenik {

namespace {
constexpr int symbolGap = 5;
// Room around a link's text for its focus ring.
constexpr int linkPadX = 4, linkPadY = 2;
} // namespace

CardButton::CardButton(const QString& title, std::string symbol, Style style, Size size, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), style_(style), size_(size) {
    setText(title);
    setFont(TextStyles::font(size == Size::small ? TextStyle::callout : TextStyle::body,
                             style == Style::prominent ? std::optional(QFont::DemiBold) : std::nullopt));
    // Tab can focus the button, but a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    // Fixed both ways, so layouts keep the button at its sizeHint instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int CardButton::controlHeight() const {
    // Heights follow the desktop's font scale: a large button is 30 at a scale of 1 and 45 at 1.5.
    const double scale = TextStyles::scale();
    switch (size_) {
    case Size::large:
        return static_cast<int>(std::lround(30 * scale));
    case Size::regular:
        return static_cast<int>(std::lround(24 * scale));
    case Size::small:
        return static_cast<int>(std::lround(22 * scale));
    }
    // Reached only for a value outside the enum; each listed size returns above.
    return 24;
}

double CardButton::symbolSize() const {
    // A symbol is as tall as a line of text; alone in a plain button it is a quarter larger, so a
    // line of 16 gives 20.
    return fontMetrics().height() * (style_ == Style::plain && text().isEmpty() ? 1.25 : 1.0);
}

QSize CardButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    if (!symbol_.empty())
        width += static_cast<int>(std::ceil(symbolSize()));
    // The gap counts only when a symbol precedes the text. A symbol of 16 and a text of 60 give 16
    // + 5 + 60 = 81, and a regular standard button adds 24 to reach 105.
    if (!text().isEmpty())
        width += (width > 0 ? symbolGap : 0) + metrics.horizontalAdvance(text());
    const int padding = style_ == Style::link
                            ? 2 * linkPadX
                            : (style_ == Style::plain ? 4 : (size_ == Size::small ? 16 : 24));
    // The line height wins once the font outgrows the control height, so text is not cut off at
    // the top and bottom. A link has no control height at all, only its text and the ring's
    // padding.
    const int height = style_ == Style::link ? TextStyles::lineHeight(font()) + 2 * linkPadY
                                             : std::max(controlHeight(), TextStyles::lineHeight(font()));
    // Keeps a button with a short title or a lone symbol at least as wide as it is high. Links are
    // exempt and hug their text.
    return {std::max(width + padding, style_ == Style::link ? 0 : height), height};
}

QSize CardButton::minimumSizeHint() const {
    return sizeHint();
}

bool CardButton::event(QEvent* event) {
    // An icon-only button is read by its help text: a screen reader gets no tooltip.
    if (event->type() == QEvent::ToolTipChange && text().isEmpty())
        setAccessibleName(toolTip());
    // The base class still has to handle the event, tooltip changes included.
    return QAbstractButton::event(event);
}

void CardButton::keyPressEvent(QKeyEvent* event) {
    // Return presses a focused button as Space does, as the desktop's buttons do.
    if (ButtonKeys::clickOnReturn(*this, *event))
        return;
    QAbstractButton::keyPressEvent(event);
}

void CardButton::enterEvent(QEnterEvent* event) {
    // The flag says only where the pointer is. A button can be disabled while it is set, so
    // paintEvent also tests isEnabled before showing a hover.
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CardButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The opacity stays on the painter and fades fill, symbol and title alike, until the focus
    // ring sets it back to 1.
    if (!isEnabled())
        painter.setOpacity(0.45);
    const bool down = isDown();
    // The half-point inset keeps the whole 1-point border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = size_ == Size::small ? 5 : 6;
    QColor content = Theme::primaryLabel(pal);
    switch (style_) {
    case Style::prominent: {
        QColor fill = Theme::accent(pal);
        // Pressed is tested first because a button held down by the mouse is usually hovered too.
        if (down)
            fill = fill.darker(115);
        else if (hovering_ && isEnabled())
            fill = fill.lighter(108);
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter.fillPath(path, fill);
        content = Qt::white;
        break;
    }
    case Style::standard: {
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        QColor fill = Theme::isDark(pal) ? Theme::white(1, 0.1) : Theme::controlBackground(pal);
        painter.fillPath(path, fill);
        // A thin layer of the text colour over the fill darkens a light theme and lightens a dark
        // one, so one rule serves both.
        if (down || (hovering_ && isEnabled()))
            painter.fillPath(path, Theme::withOpacity(pal.color(QPalette::WindowText), down ? 0.12 : 0.05));
        painter.setPen(QPen(Theme::withOpacity(pal.color(QPalette::WindowText), 0.18), 1));
        painter.drawPath(path);
        break;
    }
    case Style::link:
        content = Theme::accent(pal);
        if (down)
            content = content.darker(120);
        break;
    case Style::plain:
        // A colour given through setSymbolColour replaces the default, and only in this style; the
        // title, if there is one, takes it as well.
        content = symbolColour_.value_or(Theme::secondaryLabel(pal));
        if (hovering_ && isEnabled()) {
            QPainterPath path;
            path.addRoundedRect(box, radius, radius);
            painter.fillPath(path, Theme::withOpacity(pal.color(QPalette::WindowText), down ? 0.12 : 0.06));
        }
        break;
    }
    // Symbol and title centred together.
    const QFontMetrics metrics = fontMetrics();
    const double symbolWidth = symbol_.empty() ? 0 : symbolSize();
    const double textWidth = metrics.horizontalAdvance(text());
    // Example: with a symbol of 16 and a text of 60 the total is 81, so in a width of 105 the
    // content starts at x = 12.
    const double total = symbolWidth + (symbolWidth > 0 && textWidth > 0 ? symbolGap : 0) + textWidth;
    double x = (width() - total) / 2;
    // A link starts at its left padding whatever its width, leaving that room for the focus ring.
    if (style_ == Style::link)
        x = linkPadX;
    if (!symbol_.empty()) {
        Symbols::draw(painter, QRectF(x, (height() - symbolWidth) / 2, symbolWidth, symbolWidth), symbol_,
                      content);
        x += symbolWidth + symbolGap;
    }
    if (!text().isEmpty()) {
        painter.setPen(content);
        // The text may use everything up to the right edge, padding included, before it runs out
        // of room. The same rectangle and flags go to the fit report and to drawText, so the
        // report describes what is really drawn.
        const double room = width() - x;
        const QRectF box(x, 0, room, height());
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        textfit::report(this, font(), text(), text(), room, box, flags);
        painter.drawText(box, flags, text());
    }
    if (hasFocus()) {
        // On the accent fill of a prominent button an accent ring would vanish: the text colour.
        painter.setOpacity(1);
        FocusRing::draw(painter, *this, QRectF(rect()), radius - 0.5,
                        style_ == Style::prominent ? pal.color(QPalette::WindowText) : QColor());
    }
}

} // namespace tarvenik
