/*
 * Draws the parts that sidebar rows have in common and measures a row's texts for its layout. A
 * RowMeasure goes into the layout, and the paint methods then draw in the rectangles of the
 * resulting RowGeometry. Two things last between calls: a store of ready images for symbols and
 * controls, and the fonts and heights made for the current application font. Measuring and
 * painting read the same fonts, so the widths agree with what is drawn.
 */
#include "Tarvenik/Views/Explorer/RowPainter.h"

#include "Tarvenik/Views/Explorer/PendingDeletionTag.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tarvenik {

namespace {

// Images of symbols and controls by their look; a row repaint then draws no glyph itself.
QPixmap cached(const QString& key, QSizeF size, double ratio, const std::function<void(QPainter&)>& draw) {
    // Shared by symbols and controls and looked up by key alone, so a key must name everything
    // `draw` depends on: a colour left out would bring back an image in the wrong colour.
    static QHash<QString, QPixmap> images;
    // Ratio and size are added here, so callers leave them out: the key of a 14 by 14 symbol at
    // ratio 2 ends in "@2:14x14".
    const QString fullKey = key + QLatin1Char('@') + QString::number(ratio) + QLatin1Char(':') +
                            QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    if (auto it = images.constFind(fullKey); it != images.constEnd())
        return *it;
    // Drops the whole store, with no record of which image was used last. The test runs before the
    // insert, so 512 entries still grow to 513, and the next new look starts again from one.
    if (images.size() > 512)
        images.clear();
    // Sized in device pixels, while `draw` works in logical units because of the ratio set next:
    // 14 by 14 at ratio 1.5 gives 21 by 21 pixels.
    QPixmap image((size * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into the hash and to the caller.
        QPainter painter(&image);
        draw(painter);
    }
    images.insert(fullKey, image);
    return image;
}

double ratioOf(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace

void RowPainter::paintSymbol(QPainter& painter, const QRectF& rect, std::string_view name,
                             const QColor& colour) {
    // The length is passed along because a string_view need not end in a null. The position is not
    // part of the key: the image is drawn from (0, 0), so rows at different heights share it.
    const QString key = QLatin1String("symbol:") +
                        QLatin1String(name.data(), static_cast<qsizetype>(name.size())) + QLatin1Char(':') +
                        QString::number(colour.rgba64(), 16);
    const QRectF local(QPointF(0, 0), rect.size());
    painter.drawPixmap(rect.topLeft(), cached(key, rect.size(), ratioOf(painter),
                                              [&](QPainter& p) { Symbols::draw(p, local, name, colour); }));
}

void RowPainter::paintControl(QPainter& painter, const QRectF& square, const DeleteListButton::State& state,
                              bool isActive, double fontSize, const QPalette& palette) {
    // The badge reaches a little past the square: drawn with a margin.
    constexpr double margin = 4;
    // Holds the colours taken from the palette, so a switch between light and dark asks for other
    // images.
    const QString key =
        QStringLiteral("control:%1:%2:%3:%4:%5:%6:%7")
            .arg(static_cast<int>(state.form))
            .arg(QLatin1String(state.symbol.data(), static_cast<qsizetype>(state.symbol.size())))
            .arg(isActive)
            .arg(fontSize)
            .arg(QString::number(Theme::secondaryLabel(palette).rgba64(), 16))
            .arg(QString::number(Theme::primaryLabel(palette).rgba64(), 16))
            .arg(QString::number(Theme::windowBackground(palette).rgba64(), 16));
    // Grows by the margin on each side: a square of 24 gets an image of 32, placed 4 up and left,
    // with the control at (4, 4) in it, so the control lands on `square` again.
    const QSizeF size = square.size() + QSizeF(2 * margin, 2 * margin);
    painter.drawPixmap(square.topLeft() - QPointF(margin, margin),
                       cached(key, size, ratioOf(painter), [&](QPainter& p) {
                           DeleteListButton::paint(p, QRectF(QPointF(margin, margin), square.size()), state,
                                                   isActive, fontSize, palette);
                       }));
}

// Uses the painter's current font and pen, so callers set both first.
void RowPainter::drawLine(QPainter& painter, const QWidget* widget, const QRectF& rect, const QRectF& row,
                          const QString& text, bool trailing) {
    const QFontMetricsF metrics(painter.font());
    // Centres ascent plus descent on the rect: with centre 20, ascent 12 and descent 4 the
    // baseline is 24, and the line reaches from 12 to 28.
    const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    const double x = trailing ? rect.right() - metrics.horizontalAdvance(text) : rect.left();
    // Unclipped: its ink stays inside the row.
    textfit::reportAt(widget, painter.font(), text, text, rect.width(), QPointF(x, baseline), row);
    painter.drawText(QPointF(x, baseline), text);
}

namespace {

struct Made {
    QFont basis; // the application font they were made from
    RowPainter::Fonts fonts;
    RowHeights heights;
};

// Made again when the application font changes (a desktop's new font size).
const Made& made() {
    static Made current;
    static bool ready = false;
    // Compared on each call, so no font-change event is needed. `ready` covers the first call: a
    // default QFont takes the application font, so `basis` could compare equal before any font was
    // made.
    if (ready && current.basis == QGuiApplication::font())
        return current;
    ready = true;
    current.basis = QGuiApplication::font();
    // Filled by position: the order must follow the fields of Fonts, the last two being `small`
    // and `lock`.
    current.fonts = RowPainter::Fonts{
        TextStyles::font(TextStyle::body),
        TextStyles::font(TextStyle::body, QFont::DemiBold),
        TextStyles::font(TextStyle::callout, QFont::Medium),
        TextStyles::font(TextStyle::callout),
        TextStyles::font(TextStyle::caption),
        TextStyles::font(TextStyle::caption),
    };
    const RowPainter::Fonts& f = current.fonts;
    // The taller of both weights, so a row's height does not depend on whether its name is
    // semibold.
    const int nameLine = std::max(TextStyles::lineHeight(f.name), TextStyles::lineHeight(f.nameSemibold));
    const int smallLine = TextStyles::lineHeight(f.small);
    current.heights = rowHeights(
        std::max({nameLine, TextStyles::lineHeight(f.size), TextStyles::lineHeight(f.sizeRegular)}),
        smallLine);
    return current;
}

} // namespace

const RowPainter::Fonts& RowPainter::fonts() {
    return made().fonts;
}

const RowHeights& RowPainter::heights() {
    return made().heights;
}

// Pass the same weights here as to paintName and paintSizeAndBadge, or the rects won't fit the
// drawn text. A lock, tag, badge or percent that the row lacks gets width 0; the percent column
// keeps its width regardless.
RowMeasure RowPainter::measure(const RowContent& content, bool semiboldName, SizeWeight sizeWeight,
                               bool withPercent) {
    const Fonts& f = fonts();
    const QFontMetricsF name(semiboldName ? f.nameSemibold : f.name);
    const QFontMetricsF size(sizeWeight == SizeWeight::medium ? f.size : f.sizeRegular);
    const QFontMetricsF small(f.small);
    RowMeasure m;
    // Exact widths: a name that fits its room is never cut by rounding.
    m.nameWidth = name.horizontalAdvance(content.name);
    m.lineHeight = std::ceil(name.height());
    m.lockWidth = content.isUnreadable ? std::ceil(small.height()) : 0;
    m.tagWidth = content.isCollected ? PendingDeletionTag::size().width() : 0;
    m.tagGlyphWidth = content.isCollected ? PendingDeletionTag::glyphSize().width() : 0;
    m.sizeWidth = size.horizontalAdvance(content.sizeText);
    m.badgeWidth = content.delta.isShown() ? small.horizontalAdvance(content.delta.text()) : 0;
    m.percentWidth = withPercent ? small.horizontalAdvance(content.percentText) : 0;
    // One width for every row, so the sizes beside it line up.
    m.percentColumn = std::ceil(small.horizontalAdvance(QStringLiteral("88.8%")));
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
    // Multiplied, not replaced, so an enclosing fade holds: 0.5 outside and 0.4 here give 0.2.
    painter.setOpacity(saved * (isCollected ? 0.4 : 1.0));
    icon.paint(&painter, rect.toAlignedRect(), Qt::AlignCenter);
    painter.setOpacity(saved);
}

// Leaves its font and pen on the painter, so a caller that needs the old ones saves them. Lock and
// tag are drawn only where the layout gave a valid rect.
void RowPainter::paintName(QPainter& painter, const QWidget* widget, const RowGeometry& g,
                           const RowContent& content, bool semibold, const QPalette& palette,
                           double markerOpacity) {
    const Fonts& f = fonts();
    // A copy, so striking out does not touch the shared fonts.
    QFont font = semibold ? f.nameSemibold : f.name;
    font.setStrikeOut(content.isCollected);
    painter.setFont(font);
    painter.setPen(content.isCollected ? Theme::secondaryLabel(palette) : Theme::primaryLabel(palette));
    const QFontMetricsF metrics(font);
    // Cut in the middle, so the start and the end of a long name both stay.
    const QString shown = textfit::fit(font, content.name, Qt::ElideMiddle, g.name.width());
    const double baseline = g.name.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    textfit::reportAt(widget, font, shown, content.name, g.name.width(), QPointF(g.name.left(), baseline),
                      g.row);
    painter.drawText(QPointF(g.name.left(), baseline), shown);
    if (g.lock.isValid()) {
        const double side = g.lock.width();
        paintSymbol(painter, QRectF(g.lock.left(), g.lock.center().y() - side / 2, side, side), "lock.fill",
                    Theme::orange());
    }
    if (g.tag.isValid()) {
        // Only the tag fades with `markerOpacity`; name and lock are already drawn.
        const double saved = painter.opacity();
        painter.setOpacity(saved * markerOpacity);
        if (g.tagCompact)
            PendingDeletionTag::paintGlyph(painter, g.tag);
        else
            PendingDeletionTag::paint(painter, g.tag, widget);
        painter.setOpacity(saved);
    }
}

void RowPainter::paintSizeAndBadge(QPainter& painter, const QWidget* widget, const RowGeometry& g,
                                   const RowContent& content, SizeWeight sizeWeight,
                                   const QPalette& palette) {
    const Fonts& f = fonts();
    painter.setFont(sizeWeight == SizeWeight::medium ? f.size : f.sizeRegular);
    painter.setPen(Theme::primaryLabel(palette));
    // The size rect is as wide as its text.
    drawLine(painter, widget, g.size, g.row, content.sizeText);
    painter.setFont(f.small);
    if (g.badge.isValid()) {
        painter.setPen(content.delta.color());
        drawLine(painter, widget, g.badge, g.row, content.delta.text());
    }
    if (g.percent.isValid()) {
        painter.setPen(Theme::secondaryLabel(palette));
        // Trailing: a text 30 wide in a rect ending at 200 starts at 170.
        drawLine(painter, widget, g.percent, g.row, content.percentText, true);
    }
}

} // namespace tarvenik
