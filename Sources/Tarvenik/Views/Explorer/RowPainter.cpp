#include "Tarvenik/Views/Explorer/RowPainter.h"

#include "Tarvenik/Views/Explorer/PendingDeletionTag.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvenik {

const RowPainter::Fonts& RowPainter::fonts() {
    static const Fonts made{
        TextStyles::font(TextStyle::body),
        TextStyles::font(TextStyle::body, QFont::DemiBold),
        TextStyles::font(TextStyle::callout, QFont::Medium),
        TextStyles::font(TextStyle::callout),
        TextStyles::font(TextStyle::caption),
        TextStyles::font(TextStyle::caption),
    };
    return made;
}

RowMeasure RowPainter::measure(const RowContent& content, bool semiboldName, SizeWeight sizeWeight,
                               bool withPercent) {
    const Fonts& f = fonts();
    const QFontMetricsF name(semiboldName ? f.nameSemibold : f.name);
    const QFontMetricsF size(sizeWeight == SizeWeight::medium ? f.size : f.sizeRegular);
    const QFontMetricsF small(f.small);
    RowMeasure m;
    m.nameWidth = std::ceil(name.horizontalAdvance(content.name));
    m.lineHeight = std::ceil(name.height());
    m.lockWidth = content.isUnreadable ? std::ceil(small.height()) : 0;
    m.tagWidth = content.isCollected ? PendingDeletionTag::size().width() : 0;
    m.sizeWidth = std::ceil(size.horizontalAdvance(content.sizeText));
    m.badgeWidth = content.delta.isShown() ? std::ceil(small.horizontalAdvance(content.delta.text())) : 0;
    m.percentWidth = withPercent ? std::ceil(small.horizontalAdvance(content.percentText)) : 0;
    m.smallHeight = std::ceil(small.height());
    return m;
}

void RowPainter::paintTint(QPainter& painter, const QRectF& row, const QColor& tint) {
    if (tint.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(row, 6, 6);
    painter.restore();
}

void RowPainter::paintIcon(QPainter& painter, const QRectF& rect, const FileNode* node, bool isCollected) {
    const QIcon icon = IconCache::icon(node);
    const double saved = painter.opacity();
    painter.setOpacity(saved * (isCollected ? 0.4 : 1.0));
    icon.paint(&painter, rect.toAlignedRect(), Qt::AlignCenter);
    painter.setOpacity(saved);
}

void RowPainter::paintName(QPainter& painter, const RowGeometry& g, const RowContent& content, bool semibold,
                           const QPalette& palette) {
    const Fonts& f = fonts();
    QFont font = semibold ? f.nameSemibold : f.name;
    font.setStrikeOut(content.isCollected);
    painter.setFont(font);
    painter.setPen(content.isCollected ? Theme::secondaryLabel(palette) : Theme::primaryLabel(palette));
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(content.name, Qt::ElideMiddle, g.name.width() + 0.5);
    painter.drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (g.lock.isValid()) {
        const double side = g.lock.width();
        Symbols::draw(painter, QRectF(g.lock.left(), g.lock.center().y() - side / 2, side, side), "lock.fill",
                      Theme::orange());
    }
    if (g.tag.isValid())
        PendingDeletionTag::paint(painter, g.tag);
}

void RowPainter::paintSizeAndBadge(QPainter& painter, const RowGeometry& g, const RowContent& content,
                                   SizeWeight sizeWeight, const QPalette& palette) {
    const Fonts& f = fonts();
    painter.setFont(sizeWeight == SizeWeight::medium ? f.size : f.sizeRegular);
    painter.setPen(Theme::primaryLabel(palette));
    painter.drawText(g.size, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.sizeText);
    painter.setFont(f.small);
    if (g.badge.isValid()) {
        painter.setPen(content.delta.color());
        painter.drawText(g.badge, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         content.delta.text());
    }
    if (g.percent.isValid()) {
        painter.setPen(Theme::secondaryLabel(palette));
        painter.drawText(g.percent, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         content.percentText);
    }
}

} // namespace tarvenik
