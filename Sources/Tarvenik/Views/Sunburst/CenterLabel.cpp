#include "Tarvenik/Views/Sunburst/CenterLabel.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Kit/IconCache.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace tarvenik {

namespace {

constexpr double spacing = 4;
constexpr double iconSize = 28;
constexpr double upSymbolSize = 22; // the title style

QString nodeName(const FileNode* node) {
    return QString::fromStdString(unicode::displayText(node->name()));
}

QFont titleFont() {
    return TextStyles::font(TextStyle::callout, QFont::DemiBold);
}

// One drawn line of the stack: text in a font and colour, or a symbol/icon square.
struct Item {
    QString text;
    QFont font;
    QColor colour;
    double height = 0;
    std::function<void(QPainter&, const QRectF&)> drawImage; // set for images
};

} // namespace

CenterLabel::Content CenterLabel::content(const AppModel& model,
                                          const std::optional<SunburstSegment>& hoverSegment,
                                          bool hoveringCenter) {
    Content result;
    const FileNode* current = model.current();
    if (hoverSegment) {
        result.size = ByteCount::format(hoverSegment->size);
        if (current)
            result.detail = Format::percent(hoverSegment->size, current->size());
        if (const FileNode* node = hoverSegment->node) {
            result.state = State::pointedItem;
            result.node = node;
            result.title = node->kind() == FileNode::Kind::hidden ? tr("Hidden Space") : nodeName(node);
            result.delta = model.deltaLabel(node);
        } else {
            result.state = State::smallItems;
            result.title = tr("%1 small items").arg(QLocale().toString(hoverSegment->aggregatedCount));
        }
        return result;
    }
    if (hoveringCenter && current && current->parent()) {
        result.state = State::upOneLevel;
        result.title = tr("Up One Level");
        return result;
    }
    if (current) {
        result.state = State::openFolder;
        result.node = current;
        result.title = nodeName(current);
        result.size = ByteCount::format(current->size());
        result.detail = tr("%1 files").arg(QLocale().toString(current->itemCount()));
        result.delta = model.deltaLabel(current);
    }
    return result;
}

QStringList CenterLabel::titleLines(const QString& title, double width) {
    const QFontMetricsF metrics(titleFont());
    if (metrics.horizontalAdvance(title) <= width)
        return {title};
    QTextLayout layout(title, titleFont());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(width);
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    const QString head = title.mid(first.textStart(), first.textLength()).trimmed();
    if (!second.isValid())
        return {head};
    QString rest = title.mid(second.textStart());
    if (more || metrics.horizontalAdvance(rest) > width)
        rest = metrics.elidedText(title.mid(first.textLength()), Qt::ElideMiddle, width);
    return {head, rest.trimmed()};
}

void CenterLabel::paint(QPainter& painter, const Content& content, QPointF centre, double width,
                        const QPalette& palette) {
    if (content.state == State::empty || width <= 0)
        return;
    std::vector<Item> items;
    auto addText = [&](const QString& text, const QFont& font, const QColor& colour) {
        if (!text.isEmpty())
            items.push_back({text, font, colour, QFontMetricsF(font).height(), {}});
    };
    auto addTitle = [&](const QFont& font) {
        for (const QString& line : titleLines(content.title, width))
            addText(line, font, Theme::primaryLabel(palette));
    };
    const QColor secondary = Theme::secondaryLabel(palette);

    switch (content.state) {
    case State::pointedItem:
    case State::smallItems: {
        if (content.state == State::pointedItem) {
            const QIcon icon = IconCache::icon(content.node);
            items.push_back({{}, {}, {}, iconSize, [icon](QPainter& p, const QRectF& r) {
                                 icon.paint(&p, r.toAlignedRect());
                             }});
        } else {
            items.push_back({{}, {}, {}, iconSize * 0.8, [secondary](QPainter& p, const QRectF& r) {
                                 Symbols::draw(p, r, "square.grid.3x3.fill", secondary);
                             }});
        }
        addTitle(titleFont());
        addText(content.size, TextStyles::font(TextStyle::title3, QFont::Bold), Theme::primaryLabel(palette));
        addText(content.detail, TextStyles::font(TextStyle::caption), secondary);
        if (content.state == State::pointedItem && content.delta.isShown())
            addText(content.delta.text(), TextStyles::font(TextStyle::caption, QFont::Medium),
                    content.delta.color());
        break;
    }
    case State::upOneLevel: {
        const QColor tint = Theme::accent(palette);
        items.push_back(
            {{}, {}, {}, upSymbolSize * TextStyles::scale(), [tint](QPainter& p, const QRectF& r) {
                 Symbols::draw(p, r, "arrow.up.circle.fill", tint);
             }});
        addText(content.title, titleFont(), Theme::primaryLabel(palette));
        break;
    }
    case State::openFolder:
        addTitle(titleFont());
        addText(content.size, TextStyles::font(TextStyle::title2, QFont::Bold), Theme::primaryLabel(palette));
        addText(content.detail, TextStyles::font(TextStyle::caption), secondary);
        if (content.delta.isShown())
            addText(content.delta.text(), TextStyles::font(TextStyle::caption, QFont::Medium),
                    content.delta.color());
        break;
    case State::empty:
        return;
    }

    double total = -spacing;
    for (const Item& item : items)
        total += item.height + spacing;
    double y = centre.y() - total / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Item& item : items) {
        const QRectF row(centre.x() - width / 2, y, width, item.height);
        if (item.drawImage) {
            item.drawImage(painter, QRectF(centre.x() - item.height / 2, y, item.height, item.height));
        } else {
            // A size or count a little too wide for a small chart shrinks (to three quarters
            // at most) before it is cut: "15…MB" tells nothing.
            QFont font = item.font;
            const double advance = QFontMetricsF(font).horizontalAdvance(item.text);
            if (advance > width && font.pixelSize() > 0)
                font.setPixelSize(std::max(static_cast<int>(font.pixelSize() * 0.75),
                                           static_cast<int>(font.pixelSize() * width / advance)));
            painter.setFont(font);
            painter.setPen(item.colour);
            painter.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                             QFontMetricsF(font).elidedText(item.text, Qt::ElideMiddle, width));
        }
        y += item.height + spacing;
    }
    painter.restore();
}

} // namespace tarvenik
