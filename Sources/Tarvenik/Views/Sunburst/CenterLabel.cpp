#include "Tarvenik/Views/Sunburst/CenterLabel.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Kit/IconCache.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/TextFit.h"
#include "Tarvenik/Views/Kit/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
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

// Below this even the disk's chord does not make a size readable; it is drawn whole anyway.
constexpr int smallestSizePixels = 6;
// Kept clear between a size drawn across the chord and the disk's edge.
constexpr double chordInset = 3;

QFont withPixelSize(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

// The title's lines as shown, each with the text it stands for.
std::vector<std::pair<QString, QString>> fitTitle(const QString& title, double width) {
    const QFontMetricsF metrics(titleFont());
    if (metrics.horizontalAdvance(title) <= width)
        return {{title, title}};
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
        return {{head, head}};
    const QString full = title.mid(first.textLength()).trimmed();
    QString rest = title.mid(second.textStart());
    if (more || metrics.horizontalAdvance(rest) > width)
        rest = metrics.elidedText(title.mid(first.textLength()), Qt::ElideMiddle, width);
    return {{head, head}, {rest.trimmed(), full}};
}

// The widest the disk lets a line of `font` be, centred vertically in `row`.
double chordWidth(const QRectF& row, const QFont& font, const CenterLabel::Frame& frame) {
    const QFontMetricsF metrics(font);
    const double half = (metrics.ascent() + metrics.descent()) / 2;
    const double reach = std::max(std::abs(row.center().y() - half - frame.centre.y()),
                                  std::abs(row.center().y() + half - frame.centre.y()));
    const double r = frame.diskRadius;
    return reach >= r ? 0 : std::max(0.0, 2 * std::sqrt(r * r - reach * reach) - 2 * chordInset);
}

// The size is never cut: it shrinks within the label's width down to the floor, then takes
// the disk's chord at its height and shrinks further only when that is not enough.
std::pair<QFont, double> fitSize(const QString& text, const QFont& font, const QRectF& row,
                                 const CenterLabel::Frame& frame) {
    const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    auto advance = [&](int pixels) {
        return QFontMetricsF(withPixelSize(font, pixels)).horizontalAdvance(text);
    };
    const double width = frame.width;
    if (advance(size) <= width)
        return {withPixelSize(font, size), width};
    const int floor = std::min(size, CenterLabel::sizeFloor());
    for (int pixels = size - 1; pixels >= floor; --pixels)
        if (advance(pixels) <= width)
            return {withPixelSize(font, pixels), width};
    int pixels = floor;
    for (; pixels > smallestSizePixels; --pixels) {
        const QFont smaller = withPixelSize(font, pixels);
        if (advance(pixels) <= std::max(width, chordWidth(row, smaller, frame)))
            break;
    }
    const QFont chosen = withPixelSize(font, pixels);
    return {chosen, std::max({width, chordWidth(row, chosen, frame), advance(pixels)})};
}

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
    QStringList lines;
    for (const auto& [shown, full] : fitTitle(title, width))
        lines.push_back(shown);
    return lines;
}

int CenterLabel::sizeFloor() {
    return static_cast<int>(std::lround(TextStyles::basePixelSize(TextStyle::caption) * TextStyles::scale()));
}

std::vector<CenterLabel::Line> CenterLabel::layout(const Content& content, const Frame& frame,
                                                   const QPalette& palette) {
    std::vector<Line> lines;
    const double width = frame.width;
    if (content.state == State::empty || width <= 0)
        return lines;
    auto addText = [&](const QString& text, const QFont& font, const QColor& colour, bool isSize = false,
                       const QString& full = {}) {
        if (text.isEmpty())
            return;
        Line line{text, full.isEmpty() ? text : full, font, colour, {}, isSize, {}};
        line.rect.setHeight(QFontMetricsF(font).height());
        lines.push_back(line);
    };
    auto addImage = [&](double size, std::function<void(QPainter&, const QRectF&)> draw) {
        Line line;
        line.rect.setHeight(size);
        line.drawImage = std::move(draw);
        lines.push_back(line);
    };
    auto addTitle = [&] {
        for (const auto& [shown, full] : fitTitle(content.title, width))
            addText(shown, titleFont(), Theme::primaryLabel(palette), false, full);
    };
    const QColor primary = Theme::primaryLabel(palette);
    const QColor secondary = Theme::secondaryLabel(palette);

    switch (content.state) {
    case State::pointedItem:
    case State::smallItems: {
        if (content.state == State::pointedItem) {
            const QIcon icon = IconCache::icon(content.node);
            addImage(iconSize, [icon](QPainter& p, const QRectF& r) { icon.paint(&p, r.toAlignedRect()); });
        } else {
            addImage(iconSize * 0.8, [secondary](QPainter& p, const QRectF& r) {
                Symbols::draw(p, r, "square.grid.3x3.fill", secondary);
            });
        }
        addTitle();
        addText(content.size, TextStyles::font(TextStyle::title3, QFont::Bold), primary, true);
        addText(content.detail, TextStyles::font(TextStyle::caption), secondary);
        if (content.state == State::pointedItem && content.delta.isShown())
            addText(content.delta.text(), TextStyles::font(TextStyle::caption, QFont::Medium),
                    content.delta.color());
        break;
    }
    case State::upOneLevel: {
        const QColor tint = Theme::accent(palette);
        addImage(upSymbolSize * TextStyles::scale(),
                 [tint](QPainter& p, const QRectF& r) { Symbols::draw(p, r, "arrow.up.circle.fill", tint); });
        addText(content.title, titleFont(), primary);
        break;
    }
    case State::openFolder:
        addTitle();
        addText(content.size, TextStyles::font(TextStyle::title2, QFont::Bold), primary, true);
        addText(content.detail, TextStyles::font(TextStyle::caption), secondary);
        if (content.delta.isShown())
            addText(content.delta.text(), TextStyles::font(TextStyle::caption, QFont::Medium),
                    content.delta.color());
        break;
    case State::empty:
        break;
    }

    // Stacked and centred on the chart's centre; then each text is fitted to its room.
    double total = -spacing;
    for (const Line& line : lines)
        total += line.rect.height() + spacing;
    double y = frame.centre.y() - total / 2;
    for (Line& line : lines) {
        const double height = line.rect.height();
        if (line.drawImage) {
            line.rect = QRectF(frame.centre.x() - height / 2, y, height, height);
        } else {
            line.rect = QRectF(frame.centre.x() - width / 2, y, width, height);
            if (line.isSize) {
                const auto [font, room] = fitSize(line.text, line.font, line.rect, frame);
                line.font = font;
                line.rect = QRectF(frame.centre.x() - room / 2, y, room, height);
            } else if (line.text == line.full) {
                // A count a little too wide for a small chart shrinks (to three quarters at
                // most) before it is cut.
                const double advance = QFontMetricsF(line.font).horizontalAdvance(line.text);
                if (advance > width && line.font.pixelSize() > 0)
                    line.font.setPixelSize(
                        std::max(static_cast<int>(line.font.pixelSize() * 0.75),
                                 static_cast<int>(line.font.pixelSize() * width / advance)));
                const QFontMetricsF metrics(line.font);
                if (metrics.horizontalAdvance(line.text) > width)
                    line.text = metrics.elidedText(line.full, Qt::ElideMiddle, width);
            }
        }
        y += height + spacing;
    }
    return lines;
}

void CenterLabel::paint(QPainter& painter, const Content& content, const Frame& frame,
                        const QPalette& palette, const QWidget* widget) {
    const std::vector<Line> lines = layout(content, frame, palette);
    if (lines.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Line& line : lines) {
        if (line.drawImage) {
            line.drawImage(painter, line.rect);
            continue;
        }
        painter.setFont(line.font);
        painter.setPen(line.colour);
        painter.drawText(line.rect,
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         line.text);
        textfit::report(widget, line.font, line.text, line.full, line.rect.width());
    }
    painter.restore();
}

} // namespace tarvenik
