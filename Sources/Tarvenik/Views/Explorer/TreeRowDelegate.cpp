/*
 * Paints one tree row back to front: tint, selection outline, disclosure chevron, icon, name, size
 * and control. The row, its content, its geometry and the chevron's angle are asked of the
 * TreeList on each paint, so nothing is cached here and a change shows with the next repaint.
 */
#include "Tarvenik/Views/Explorer/TreeRowDelegate.h"

#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Explorer/SelectionOutline.h"
#include "Tarvenik/Views/Explorer/TreeList.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

namespace tarvenik {

TreeRowDelegate::TreeRowDelegate(TreeList& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The cast drops any fraction of the summed row height and spacing.
    return {1, static_cast<int>(RowPainter::heights().tree + RowMetrics::rowSpacing)};
}

void TreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const OutlineRow* row = list_.items()->rowAt(index.row());
    if (!row)
        return;
    const QPalette& palette = list_.palette();
    const RowContent content = list_.contentAt(index.row());
    const RowGeometry g = list_.layoutFor(RowListView::rowRect(option.rect), row->depth, content);
    const bool hovering = list_.hoveredRow() == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    RowPainter::paintTint(*painter, g.row,
                          RowContent::tintColour(content.tint(hovering, true), 0.22, palette));
    SelectionOutline::paint(*painter, g.row, content.isSelected, palette);
    if (row->isExpandable) {
        const double side = 10;
        const QPointF centre = g.disclosure.center();
        // With the origin at the chevron's centre it turns in place: 0 degrees points right, 90
        // points down. The inner save and restore keep this transform off the parts painted after
        // it.
        painter->save();
        painter->translate(centre);
        painter->rotate(list_.disclosureAngle(*row));
        RowPainter::paintSymbol(*painter, QRectF(-side / 2, -side / 2, side, side), "chevron.right",
                                Theme::secondaryLabel(palette));
        painter->restore();
    }
    RowPainter::paintIcon(*painter, g.icon, row->node, content.isCollected);
    const double marks = list_.markerOpacity(row->node);
    RowPainter::paintName(*painter, list_.viewport(), g, content, content.isCurrent, palette, marks);
    RowPainter::paintSizeAndBadge(*painter, list_.viewport(), g, content, RowPainter::SizeWeight::regular,
                                  palette);
    // Multiplied rather than set, so an opacity already on the painter still counts: 0.5 with
    // marks of 0.5 gives 0.25. It comes after the name and size, which must not take it, and the
    // outer restore undoes it.
    painter->setOpacity(painter->opacity() * marks);
    RowPainter::paintControl(*painter, g.button, content.control, content.controlActive(hovering), 15,
                             palette);
    painter->restore();
}

} // namespace tarvenik
