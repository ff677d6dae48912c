/*
 * Draws a chevron whose angle follows turn_, from 0 (closed) to 1 (open): setOpen() moves turn_
 * and asks for repaints, and paintEvent() turns the symbol to match.
 */
#include "Tarvenik/Views/Cleanup/DisclosureChevron.h"

#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

namespace tarvenik {

DisclosureChevron::DisclosureChevron(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DisclosureChevron::sizeHint() const {
    const int side = qRound(TextStyles::basePixelSize(TextStyle::caption) * TextStyles::scale()) + 4;
    return {side, side};
}

void DisclosureChevron::setOpen(bool open, bool animated) {
    // Starts from the present turn, not from an end position: closing from 0.6 gives 0.3 at half
    // progress, without a jump.
    const double from = turn_;
    const double to = open ? 1.0 : 0.0;
    if (from == to)
        return;
    const std::optional<ChangeAnimation> animation =
        animated ? std::optional(ChangeAnimation::easeOut(0.2)) : std::nullopt;
    Anim::run(this, animation, [this, from, to](double progress) {
        turn_ = from + (to - from) * progress;
        update();
    });
}

void DisclosureChevron::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre before the rotation, so the symbol turns in place within a
    // square laid around (0, 0).
    painter.translate(QRectF(rect()).center());
    painter.rotate(90.0 * turn_);
    const double side = std::min(width(), height());
    Symbols::draw(painter, QRectF(-side / 2, -side / 2, side, side), "chevron.right",
                  Theme::secondaryLabel(palette()));
}

} // namespace tarvenik
