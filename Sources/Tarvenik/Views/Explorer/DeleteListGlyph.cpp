/*
 * Paints back to front: the trash symbol, then a filled ellipse, then the plus symbol, each
 * covering part of what lies under it, so the order of the three makes the cut-out.
 */
#include "Tarvenik/Views/Explorer/DeleteListGlyph.h"

#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

namespace tarvenik {

void DeleteListGlyph::paint(QPainter& painter, const QRectF& rect, double em, bool isActive,
                            const QPalette& palette) {
    const QColor secondary = Theme::secondaryLabel(palette);
    const QRectF disc(rect.center().x() - em / 2, rect.center().y() - em / 2, em, em);
    Symbols::draw(painter, disc, "trash.circle.fill",
                  isActive ? Theme::withOpacity(Theme::red(), 0.88) : Theme::withOpacity(secondary, 0.45));
    // The badge at a 9-point size, moved 2 points right and down from the bottom-trailing corner.
    constexpr double badge = 9;
    // With em 18 centred on 0, the corner is at 9 and the centre at 9 - 4.5 + 2 = 6.5, so the
    // badge reaches 11.
    const QPointF centre = disc.bottomRight() - QPointF(badge / 2, badge / 2) + QPointF(2, 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::windowBackground(palette));
    // A radius of 5.5 against the badge's 4.5 leaves a ring one point wide.
    painter.drawEllipse(centre, badge / 2 + 1, badge / 2 + 1);
    painter.restore();
    Symbols::draw(painter, QRectF(centre.x() - badge / 2, centre.y() - badge / 2, badge, badge),
                  "plus.circle.fill", isActive ? Theme::red() : secondary);
}

} // namespace tarvenik
