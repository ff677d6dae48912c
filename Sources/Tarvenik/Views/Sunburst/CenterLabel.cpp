#include "Tarvenik/Views/Sunburst/CenterLabel.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace tarvenik {

namespace {

constexpr double spacing = 4;
constexpr double iconSize = 28;
constexpr double upSymbolSize = 22; // the title style

// Below this even the disk's chord does not make a size readable; it is drawn whole anyway.
constexpr int smallestSizePixels = 6;
// Kept clear between a line and the disk's edge.
constexpr double chordInset = 3;
// A title (a name, a count or the hint) is worth its row while its room shows this many of its
// characters.
constexpr int readableCharacters = textfit::leastCharacters;

// What a line of the stack is. Images, then the percentage or count, then the change go first
// when the disk is too small for the stack; the title and the size always stay.
enum class Role { image, title, size, detail, delta };
constexpr Role dropOrder[] = {Role::image, Role::detail, Role::delta};

struct Slot {
    Role role;
    CenterLabel::Line line; // a title's slot holds the whole title: it becomes one or two rows
};

QString nodeName(const FileNode* node) {
    return QString::fromStdString(unicode::displayText(node->name()));
}

QFont titleFont() {
    return TextStyles::font(TextStyle::callout, QFont::DemiBold);
}

QFont withPixelSize(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

int pixelSize(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

double advance(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The widest the disk lets a box from `top` to `bottom` be, `chordInset` clear of its edge.
double chord(double top, double bottom, const CenterLabel::Frame& frame) {
    const double reach = std::max(std::abs(top - frame.centre.y()), std::abs(bottom - frame.centre.y()));
    const double r = frame.diskRadius;
    return reach >= r ? 0 : std::max(0.0, 2 * std::sqrt(r * r - reach * reach) - 2 * chordInset);
}

// The chord for a line of `font` centred vertically in `row`.
double chordWidth(const QRectF& row, const QFont& font, const CenterLabel::Frame& frame) {
    const QFontMetricsF metrics(font);
    const double half = (metrics.ascent() + metrics.descent()) / 2;
    return chord(row.center().y() - half, row.center().y() + half, frame);
}

// Where a line of `font` may draw in `row`: the label's width, narrowed to the disk's chord.
double roomIn(const QRectF& row, const QFont& font, const CenterLabel::Frame& frame) {
    return std::min(frame.width, chordWidth(row, font, frame));
}

// A separator inside a number: grouping and decimal marks, and the narrow and no-break spaces
// some locales group digits with.
bool isNumberSeparator(QChar c) {
    return c == u',' || c == u'.' || c == u'\'' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009' ||
           c == u'\u066B' || c == u'\u066C' || c == u'\u2019';
}

// Whether offset `at` lies inside a number ("3,|200", "1|024").
bool insideNumber(const QString& text, qsizetype at) {
    if (at <= 0 || at >= text.size() || !text.at(at).isDigit())
        return false;
    const QChar before = text.at(at - 1);
    return before.isDigit() || (isNumberSeparator(before) && at >= 2 && text.at(at - 2).isDigit());
}

// The title split into a first row that fits `width` and the rest, at a line break that leaves
// the first row whole: never inside a word, nor inside a number with its separators. The last
// such break whose rest fits `restWidth` when there is one, else the last. None when not even
// the first word fits.
std::optional<std::pair<QString, QString>> splitTitle(const QString& title, const QFont& font, double width,
                                                      double restWidth = -1) {
    std::optional<std::pair<QString, QString>> last, whole;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, title);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < title.size(); at = finder.toNextBoundary()) {
        if (!(finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity) || insideNumber(title, at))
            continue;
        const QString head = title.left(at).trimmed();
        if (advance(font, head) > width)
            break;
        last = std::pair{head, title.mid(at).trimmed()};
        if (advance(font, last->second) <= restWidth)
            whole = last;
    }
    return whole ? whole : last;
}

// The title in rows of `widths` (one or two): broken between words when it is longer than the
// first, cut in the middle on its last row when longer still; each row as shown and the text it
// stands for.
std::vector<std::pair<QString, QString>> fitTitle(const QString& title, const QFont& font,
                                                  const std::vector<double>& widths) {
    const std::optional<std::pair<QString, QString>> split =
        advance(font, title) <= widths.front() || widths.size() < 2
            ? std::nullopt
            : splitTitle(title, font, widths[0], widths[1]);
    if (!split) {
        const QString shown = textfit::fit(font, title, Qt::ElideMiddle, widths.front());
        return {{shown, title}};
    }
    const auto& [head, rest] = *split;
    return {{head, head}, {textfit::fit(font, rest, Qt::ElideMiddle, widths[1]), rest}};
}

// The size is never cut: it shrinks within its room down to the floor, then takes the disk's
// whole chord at its height and shrinks further only when that is not enough.
std::pair<QFont, double> fitSize(const QString& text, const QFont& font, const QRectF& row,
                                 const CenterLabel::Frame& frame) {
    const int size = pixelSize(font);
    auto width = [&](int pixels) { return advance(withPixelSize(font, pixels), text); };
    auto room = [&](int pixels) { return roomIn(row, withPixelSize(font, pixels), frame); };
    const int floor = std::min(size, CenterLabel::sizeFloor());
    for (int pixels = size; pixels >= floor; --pixels)
        if (width(pixels) <= room(pixels))
            return {withPixelSize(font, pixels), room(pixels)};
    int pixels = floor;
    for (; pixels > smallestSizePixels; --pixels)
        if (width(pixels) <= std::max(room(pixels), chordWidth(row, withPixelSize(font, pixels), frame)))
            break;
    const QFont chosen = withPixelSize(font, pixels);
    return {chosen, std::max({room(pixels), chordWidth(row, chosen, frame), width(pixels)})};
}

// The largest size from the font's own down to the floor at which `text` fits its room in
// `row` (the floor when none does).
QFont shrunk(const QString& text, const QFont& font, const QRectF& row, const CenterLabel::Frame& frame) {
    const int size = pixelSize(font);
    const int floor = std::min(size, CenterLabel::sizeFloor());
    for (int pixels = size; pixels > floor; --pixels) {
        const QFont smaller = withPixelSize(font, pixels);
        if (advance(smaller, text) <= roomIn(row, smaller, frame))
            return smaller;
    }
    return withPixelSize(font, floor);
}

// A one-line text shrinks within its room down to the floor, then is cut in the middle. A name
// (`keepsCharacters`) that would keep fewer than a few of its characters shrinks further, down to
// the size line's least: the disk of the smallest window does not grow with the font.
void fitText(CenterLabel::Line& line, const QRectF& row, const CenterLabel::Frame& frame,
             bool keepsCharacters = false) {
    line.font = shrunk(line.full, line.font, row, frame);
    double room = roomIn(row, line.font, frame);
    line.text = textfit::fit(line.font, line.full, Qt::ElideMiddle, room);
    const int least = std::min(textfit::leastCharacters, textfit::characterCount(line.full));
    for (int pixels = pixelSize(line.font) - 1; keepsCharacters && pixels >= smallestSizePixels &&
                                                textfit::keptCharacters(line.text, line.full) < least;
         --pixels) {
        line.font = withPixelSize(line.font, pixels);
        room = roomIn(row, line.font, frame);
        line.text = textfit::fit(line.font, line.full, Qt::ElideMiddle, room);
    }
    line.rect = QRectF(frame.centre.x() - room / 2, row.top(), room, row.height());
}

// The items as rows stacked with `spacing` and centred on the chart's centre: a title takes
// `titleRows` rows. Each row's rect spans the label's width.
std::vector<Slot> stack(const std::vector<Slot>& items, int titleRows, const CenterLabel::Frame& frame) {
    std::vector<Slot> rows;
    for (const Slot& slot : items)
        for (int i = 0; i < (slot.role == Role::title ? titleRows : 1); ++i)
            rows.push_back(slot);
    double total = -spacing;
    for (const Slot& row : rows)
        total += row.line.rect.height() + spacing;
    double y = frame.centre.y() - total / 2;
    for (Slot& row : rows) {
        const double height = row.line.rect.height();
        row.line.rect = QRectF(frame.centre.x() - frame.width / 2, y, frame.width, height);
        y += height + spacing;
    }
    return rows;
}

// The least room a row needs to be worth showing: an image whole, the size whole at its floor
// (it may take the chord), the percentage, count and change whole at the floor, a title a few of
// its characters.
bool rowFits(const Slot& row, const CenterLabel::Frame& frame) {
    const CenterLabel::Line& line = row.line;
    if (row.role == Role::image)
        return chord(line.rect.top(), line.rect.bottom(), frame) >= line.rect.height();
    const QFont floor = withPixelSize(line.font, std::min(pixelSize(line.font), CenterLabel::sizeFloor()));
    switch (row.role) {
    case Role::size:
        return advance(floor, line.full) <= chordWidth(line.rect, floor, frame);
    case Role::detail:
    case Role::delta:
        return advance(floor, line.full) <= roomIn(line.rect, floor, frame);
    default: {
        // Whole, or its first and last characters around the ellipsis, at the floor size.
        const QString& full = line.full;
        const QString least = full.size() <= readableCharacters
                                  ? full
                                  : full.left(readableCharacters / 2) + QStringLiteral("…") +
                                        full.right(readableCharacters / 2);
        return advance(floor, least) <= roomIn(line.rect, floor, frame);
    }
    }
}

// Whether `title` has a break between words that leaves a first row of `width` whole.
bool breaksBetweenWords(const QString& title, const QFont& font, double width) {
    return splitTitle(title, font, width).has_value();
}

// The stack with the title on one row when it fits there, else on two (at most `titleRows`):
// only when the first of them ends between words, since a word cut on the narrow top row reads
// worse than one row cut in the middle.
std::vector<Slot> arrange(const std::vector<Slot>& items, int titleRows, const CenterLabel::Frame& frame) {
    std::vector<Slot> rows = stack(items, 1, frame);
    if (titleRows < 2)
        return rows;
    for (const Slot& row : rows) {
        if (row.role != Role::title)
            continue;
        const QFont font = shrunk(row.line.full, row.line.font, row.line.rect, frame);
        if (advance(font, row.line.full) <= roomIn(row.line.rect, font, frame))
            return rows;
        std::vector<Slot> two = stack(items, 2, frame);
        const auto top =
            std::find_if(two.begin(), two.end(), [](const Slot& s) { return s.role == Role::title; });
        return breaksBetweenWords(top->line.full, top->line.font,
                                  roomIn(top->line.rect, top->line.font, frame))
                   ? two
                   : rows;
    }
    return rows;
}

bool fits(const std::vector<Slot>& rows, const CenterLabel::Frame& frame) {
    return std::all_of(rows.begin(), rows.end(), [&](const Slot& row) { return rowFits(row, frame); });
}

// The font for a title over the two rows `first` and `second`: the largest from its own down to
// the floor at which it breaks between words with both rows whole (as a single row shrinks
// before it is cut); its own when none does. `whole` tells which.
QFont twoRowFont(const QString& title, const QFont& font, const QRectF& first, const QRectF& second,
                 const CenterLabel::Frame& frame, bool& whole) {
    const int size = pixelSize(font);
    const int floor = std::min(size, CenterLabel::sizeFloor());
    for (int pixels = size; pixels >= floor; --pixels) {
        const QFont smaller = withPixelSize(font, pixels);
        const double rest = roomIn(second, smaller, frame);
        const auto split = splitTitle(title, smaller, roomIn(first, smaller, frame), rest);
        if (split && advance(smaller, split->second) <= rest) {
            whole = true;
            return smaller;
        }
    }
    whole = false;
    return font;
}

// How well the stack shows its title: 2 whole (on its one row at a size down to the floor, or
// broken between words over its two), 1 broken between words with its second row cut, 0 on one
// row cut (or no title: nothing to gain).
int titleShown(const std::vector<Slot>& rows, const CenterLabel::Frame& frame) {
    std::vector<const Slot*> title;
    for (const Slot& row : rows)
        if (row.role == Role::title)
            title.push_back(&row);
    if (title.empty())
        return 2;
    const CenterLabel::Line& top = title.front()->line;
    if (title.size() == 1) {
        const QFont font = shrunk(top.full, top.font, top.rect, frame);
        return advance(font, top.full) <= roomIn(top.rect, font, frame) ? 2 : 0;
    }
    bool whole = false;
    twoRowFont(top.full, top.font, top.rect, title[1]->line.rect, frame, whole);
    if (whole)
        return 2;
    return splitTitle(top.full, top.font, roomIn(top.rect, top.font, frame)) ? 1 : 0;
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
    for (const auto& [shown, full] : fitTitle(title, titleFont(), {width, width}))
        lines.push_back(shown);
    return lines;
}

int CenterLabel::sizeFloor() {
    return static_cast<int>(std::lround(TextStyles::basePixelSize(TextStyle::caption) * TextStyles::scale()));
}

std::vector<CenterLabel::Line> CenterLabel::layout(const Content& content, const Frame& frame,
                                                   const QPalette& palette) {
    std::vector<Line> lines;
    if (content.state == State::empty || frame.width <= 0)
        return lines;
    std::vector<Slot> items;
    auto addText = [&](Role role, const QString& text, const QFont& font, const QColor& colour) {
        if (text.isEmpty())
            return;
        Line line{text, text, font, colour, {}, role == Role::size, {}};
        line.rect.setHeight(QFontMetricsF(font).height());
        items.push_back({role, line});
    };
    auto addImage = [&](double size, std::function<void(QPainter&, const QRectF&)> draw) {
        Line line;
        line.rect.setHeight(size);
        line.drawImage = std::move(draw);
        items.push_back({Role::image, line});
    };
    const QColor primary = Theme::primaryLabel(palette);
    const QColor secondary = Theme::secondaryLabel(palette);
    auto addDelta = [&] {
        if (content.delta.isShown())
            addText(Role::delta, content.delta.text(), TextStyles::font(TextStyle::caption, QFont::Medium),
                    content.delta.color());
    };

    switch (content.state) {
    case State::pointedItem:
    case State::smallItems:
        if (content.state == State::pointedItem) {
            const QIcon icon = IconCache::icon(content.node);
            addImage(iconSize, [icon](QPainter& p, const QRectF& r) { icon.paint(&p, r.toAlignedRect()); });
        } else {
            addImage(iconSize * 0.8, [secondary](QPainter& p, const QRectF& r) {
                Symbols::draw(p, r, "square.grid.3x3.fill", secondary);
            });
        }
        addText(Role::title, content.title, titleFont(), primary);
        addText(Role::size, content.size, TextStyles::font(TextStyle::title3, QFont::Bold), primary);
        addText(Role::detail, content.detail, TextStyles::font(TextStyle::caption), secondary);
        if (content.state == State::pointedItem)
            addDelta();
        break;
    case State::upOneLevel: {
        const QColor tint = Theme::accent(palette);
        addImage(upSymbolSize * TextStyles::scale(),
                 [tint](QPainter& p, const QRectF& r) { Symbols::draw(p, r, "arrow.up.circle.fill", tint); });
        // A hint, like a title, takes a second row before it is cut.
        addText(Role::title, content.title, titleFont(), primary);
        break;
    }
    case State::openFolder:
        addText(Role::title, content.title, titleFont(), primary);
        addText(Role::size, content.size, TextStyles::font(TextStyle::title2, QFont::Bold), primary);
        addText(Role::detail, content.detail, TextStyles::font(TextStyle::caption), secondary);
        addDelta();
        break;
    case State::empty:
        break;
    }

    // The size is drawn no larger than the disk's middle holds: its row is no taller.
    for (Slot& item : items)
        if (item.role == Role::size) {
            const QRectF middle(frame.centre.x() - frame.width / 2,
                                frame.centre.y() - item.line.rect.height() / 2, frame.width,
                                item.line.rect.height());
            item.line.font = shrunk(item.line.full, item.line.font, middle, frame);
            item.line.rect.setHeight(QFontMetricsF(item.line.font).height());
        }

    // The stack centred on the chart's centre; what the disk has no height for goes, in order.
    std::vector<Slot> rows = arrange(items, 2, frame);
    for (const Role drop : dropOrder) {
        if (fits(rows, frame))
            break;
        items.erase(std::remove_if(items.begin(), items.end(), [&](const Slot& s) { return s.role == drop; }),
                    items.end());
        rows = arrange(items, 2, frame);
    }
    if (!fits(rows, frame))
        rows = arrange(items, 1, frame);
    // A title or hint cut where the icon, the percentage or the change would make room for it
    // (whole, or at least on its two rows): they go first, in the same order.
    if (const int shown = titleShown(rows, frame); shown < 2) {
        std::vector<Slot> fewer = items;
        std::optional<std::vector<Slot>> better;
        for (const Role drop : dropOrder) {
            const auto gone =
                std::remove_if(fewer.begin(), fewer.end(), [&](const Slot& s) { return s.role == drop; });
            if (gone == fewer.end())
                continue;
            fewer.erase(gone, fewer.end());
            std::vector<Slot> candidate = arrange(fewer, 2, frame);
            if (!fits(candidate, frame))
                continue;
            const int now = titleShown(candidate, frame);
            if (now == 2) {
                better = std::move(candidate);
                break;
            }
            if (now > shown && !better)
                better = std::move(candidate);
        }
        if (better)
            rows = std::move(*better);
    }

    // Each row fitted to its room.
    std::vector<Slot*> titleSlots;
    for (Slot& row : rows)
        if (row.role == Role::title)
            titleSlots.push_back(&row);
    if (titleSlots.size() == 2) {
        bool whole = false;
        const QFont font = twoRowFont(titleSlots[0]->line.full, titleSlots[0]->line.font,
                                      titleSlots[0]->line.rect, titleSlots[1]->line.rect, frame, whole);
        for (Slot* slot : titleSlots)
            slot->line.font = font;
    }
    std::vector<double> titleRooms;
    for (const Slot* row : titleSlots)
        titleRooms.push_back(roomIn(row->line.rect, row->line.font, frame));
    std::vector<std::pair<QString, QString>> titleTexts;
    std::size_t titleRow = 0;
    for (Slot& row : rows) {
        Line& line = row.line;
        const QRectF rect = line.rect;
        switch (row.role) {
        case Role::image:
            line.rect =
                QRectF(frame.centre.x() - rect.height() / 2, rect.top(), rect.height(), rect.height());
            break;
        case Role::title: {
            if (titleRooms.size() == 1) {
                fitText(line, rect, frame, true);
                break;
            }
            if (titleTexts.empty())
                titleTexts = fitTitle(line.full, line.font, titleRooms);
            if (titleRow >= titleTexts.size())
                continue; // the layout broke it into fewer rows than there is room for
            const double room = titleRooms[titleRow];
            std::tie(line.text, line.full) = titleTexts[titleRow++];
            line.rect = QRectF(frame.centre.x() - room / 2, rect.top(), room, rect.height());
            break;
        }
        case Role::size: {
            const auto [font, room] = fitSize(line.text, line.font, rect, frame);
            line.font = font;
            line.rect = QRectF(frame.centre.x() - room / 2, rect.top(), room, rect.height());
            break;
        }
        default:
            fitText(line, rect, frame);
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

void CenterLabel::paint(QPainter& painter, const Content& content, const Frame& frame,
                        const QPalette& palette, const QWidget* widget) {
    const std::vector<Line> lines = layout(content, frame, palette);
    if (lines.empty())
        return;
    QPainterPath disk;
    disk.addEllipse(frame.centre, frame.diskRadius, frame.diskRadius);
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
        textfit::reportInside(widget, line.font, line.text, line.full, line.rect, line.rect.width(), disk);
    }
    painter.restore();
}

} // namespace tarvenik
