/*
 * Paints one row of the list, taking from the model index only its row number and asking the list
 * for the rest: note or node, content, geometry, hover and marker opacity. A note row is a line of
 * elided text; a file row is built up in layers from the tint to the control at its end. The
 * painter's opacity carries from one layer to the next, so the order of the drawing calls decides
 * what is dimmed.
 */
#include "Tarvenik/Views/Explorer/FileRowDelegate.h"

#include "Tarvenik/Views/Explorer/ChildrenList.h"
#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Explorer/SelectionOutline.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvenik {

FileRowDelegate::FileRowDelegate(ChildrenList& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

QSize FileRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The gap between rows is part of the height, which is cut down to a whole number. The width
    // of 1 says nothing of the content; painting works from the rectangle it is given.
    return {1, static_cast<int>(RowPainter::heights().file + RowMetrics::rowSpacing)};
}

void FileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QPalette& palette = list_.palette();
    const int row = index.row();
    const QRectF rect = RowListView::rowRect(option.rect);
    painter->save();
    // Asked before the node is looked up, since a note has its own text and layout. Each early
    // return below restores the painter, to match the save above.
    if (list_.items()->isNote(row)) {
        painter->setFont(RowPainter::fonts().small);
        painter->setPen(Theme::secondaryLabel(palette));
        const QRectF note = rect.adjusted(8, 8, -8, -8);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        // Elided with the font, rectangle and flags the text is then drawn with, so that the cut
        // fits the drawing.
        const QString text =
            textfit::elide(list_.viewport(), painter->font(), list_.noteText(), Qt::ElideRight, note, flags);
        painter->drawText(note, flags, text);
        painter->restore();
        return;
    }
    const FileNode* node = list_.nodeAt(row);
    if (!node) {
        painter->restore();
        return;
    }
    const RowContent content = list_.contentAt(row);
    const RowGeometry g = list_.layoutFor(rect, content);
    const bool hovering = list_.hoveredRow() == row;
    painter->setRenderHint(QPainter::Antialiasing);
    // Tint and outline come before the opacity drops, so a selected empty row keeps both at full
    // strength.
    RowPainter::paintTint(*painter, g.row,
                          RowContent::tintColour(content.tint(hovering, false), 0.24, palette));
    SelectionOutline::paint(*painter, g.row, content.isSelected, palette);
    // An empty item is dimmed unless the pointer is on it.
    if (content.isEmpty && !hovering)
        painter->setOpacity(0.45);
    RowPainter::paintIcon(*painter, g.icon, node, content.isCollected);
    const double marks = list_.markerOpacity(node);
    RowPainter::paintName(*painter, list_.viewport(), g, content, false, palette, marks);
    // The bar is never thinner than 2: a share of 0.001 in a width of 120 gives 0.12, drawn as 2.
    // The min below caps a share over 1 at the bar's full width.
    const double barWidth = std::max(2.0, content.share * g.bar.width());
    painter->setPen(Qt::NoPen);
    painter->setBrush(content.barColour(node, palette));
    painter->drawRoundedRect(
        QRectF(g.bar.left(), g.bar.top(), std::min(barWidth, std::max(2.0, g.bar.width())), g.bar.height()),
        g.bar.height() / 2, g.bar.height() / 2);
    RowPainter::paintSizeAndBadge(*painter, list_.viewport(), g, content, RowPainter::SizeWeight::medium,
                                  palette);
    if (content.canDrillDown)
        RowPainter::paintSymbol(*painter, g.chevron, "chevron.right", Theme::tertiaryLabel(palette));
    // Multiplied, not set, so an empty row stays dimmed: 0.45 with markers at 0.5 gives 0.225. It
    // comes after the chevron, which must not fade with the markers.
    painter->setOpacity(painter->opacity() * marks);
    RowPainter::paintControl(*painter, g.button, content.control, content.controlActive(hovering), 18,
                             palette);
    painter->restore();
}

} // namespace tarvenik
