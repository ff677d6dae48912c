/*
 * Turns a node and its guide entry into texts and colours, places them for a given width and
 * paints them. The static content builds the value that setContent stores. The static layout
 * depends only on that value, the width and the fonts, and both paintEvent and the tooltip code
 * call it afresh, so the hit areas match what is drawn. neededHeight adds up the same insets,
 * spacings and line heights as layout, so a change to the vertical arrangement has to be made in
 * both.
 */
#include "Tarvenik/Views/FolderGuide/FolderGuideCard.h"

#include "Tarvenik/FolderGuideWording.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvenik {

namespace {

constexpr double inset = 12; // the box's own padding and the row's inset of 4
constexpr double iconSize = 36;
constexpr double rowSpacing = 12;
constexpr double lineSpacing = 3;
constexpr double dotSize = 9;
constexpr double titleSpacing = 6;
constexpr double minimumGap = 8;
constexpr double roleSpacing = 4;
// Sets both how many lines the explanation may wrap into and how many neededHeight makes room for.
constexpr int detailLines = 3;
constexpr double corner = 6;

struct RoleLook {
    QColor (*colour)();
    std::string_view symbol;
};
// Indexed by the numeric value of FolderRole, so the rows must stay in the enum's order. A row
// left out would still compile and leave a null colour function at the end. The colours are
// functions, called at each request instead of once at start-up.
const std::array<RoleLook, folderRoleCount> roleLooks{{
    {&Theme::red, "lock.shield"},
    {&Theme::blue, "app.badge"},
    {&Theme::indigo, "tray.full"},
    {&Theme::green, "arrow.triangle.2.circlepath"},
    {&Theme::teal, "hammer"},
    {&Theme::orange, "person.crop.circle"},
    {&Theme::purple, "icloud"},
    {&Theme::gray, "trash"},
}};

QFont nameFont() {
    return TextStyles::font(TextStyle::headline);
}
QFont captionFont() {
    return TextStyles::font(TextStyle::caption);
}
QFont roleFont() {
    return TextStyles::font(TextStyle::subheadline, QFont::DemiBold);
}
QFont lineFont() {
    return TextStyles::font(TextStyle::subheadline);
}
QFont detailFont() {
    return TextStyles::font(TextStyle::callout);
}

// The text wrapped into at most `count` lines of `width`, the last one cut with "…"; `full`
// gets what each line stands for.
QStringList wrapped(const QString& text, const QFont& font, double width, int count, QStringList& full) {
    QStringList lines;
    full.clear();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line breaks, so it must be set before the line's start and
        // length are read.
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just what would wrap into it,
        // and fit then cuts it. With a count of 3, two lines are broken normally and the third
        // gets the rest, even when the rest is short enough to stay whole.
        if (lines.size() == count - 1) {
            full.append(text.mid(line.textStart()));
            lines.append(textfit::fit(font, full.back(), Qt::ElideRight, width));
            break;
        }
        // A space at the break belongs to the line before it, so it is trimmed off.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        full.append(lines.back());
    }
    layout.endLayout();
    return lines;
}

} // namespace

FolderGuideCard::FolderGuideCard(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
}

QColor FolderGuideCard::roleColour(FolderRole role) {
    // A role outside the table makes at() throw instead of reading past the end.
    return roleLooks.at(static_cast<std::size_t>(role)).colour();
}

std::string_view FolderGuideCard::roleSymbol(FolderRole role) {
    return roleLooks.at(static_cast<std::size_t>(role)).symbol;
}

QString FolderGuideCard::contextCaption(FolderGuideContext context) {
    switch (context) {
    case FolderGuideContext::pointed:
        return tr("Pointed item");
    case FolderGuideContext::selected:
        return tr("Selected item");
    case FolderGuideContext::current:
        return tr("Current folder");
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

FolderGuideCard::Content FolderGuideCard::content(const FileNode& node, const FolderGuideEntry& entry,
                                                  FolderGuideContext context, std::optional<QColor> accent,
                                                  std::string_view home) {
    Content result;
    result.icon = IconCache::icon(&node);
    result.roleColour = roleColour(entry.role());
    // The dot alone follows the accent; the symbol and the role text keep the role colour.
    result.dot = accent.value_or(result.roleColour);
    result.name = QString::fromStdString(unicode::displayText(node.name()));
    result.path = QString::fromStdString(unicode::displayText(node.path()));
    result.caption = contextCaption(context);
    result.symbol = roleSymbol(entry.role());
    result.role = roleLabel(entry.role());
    result.title = guideTitle(entry);
    // Left unset when the entry has no such path, and layout then gives the title the whole rest
    // of the line.
    if (entry.inside)
        result.inside = tr("Inside %1").arg(Format::shortPath(*entry.inside, home));
    result.detail = guideDetail(entry);
    return result;
}

int FolderGuideCard::neededHeight() {
    const double roleLine = std::max(TextStyles::lineHeight(roleFont()), TextStyles::lineHeight(lineFont()));
    // Two steps between three baselines, then one full line height for the last line. With a line
    // spacing of 16 and a line height of 18 that is 2 * 16 + 18 = 50.
    const double detail =
        QFontMetricsF(detailFont()).lineSpacing() * (detailLines - 1) + TextStyles::lineHeight(detailFont());
    // Rounded up, since a fraction cut off here would be missing below the last line.
    return static_cast<int>(std::ceil(inset + TextStyles::lineHeight(nameFont()) + lineSpacing + roleLine +
                                      lineSpacing + detail + inset));
}

FolderGuideCard::Layout FolderGuideCard::layout(const Content& content, double width) {
    Layout l;
    l.icon = QRectF(inset, inset, iconSize, iconSize);
    const double x = inset + iconSize + rowSpacing;
    // The texts start at x = 12 + 36 + 12 = 60. A card 760 wide has its right edge at 748 and a
    // column of 688; below a width of 72 the edge stays at x, so the column is 0 and never
    // negative.
    const double right = std::max(x, width - inset);
    const double column = right - x;

    // Each line is as tall as its font's lowest ink needs (an underscore lies below the descent),
    // its text centred in it.
    const QFontMetricsF name(nameFont());
    const QFontMetricsF caption(captionFont());
    const double nameLine = TextStyles::lineHeight(nameFont());
    const double captionLine = TextStyles::lineHeight(captionFont());
    // The name and the caption have different fonts but share this baseline, which is where the
    // name's text falls when centred in its line.
    const double baseline = inset + (nameLine - name.height()) / 2 + name.ascent();
    const double captionWidth = std::ceil(caption.horizontalAdvance(content.caption));
    // Stands on the name's baseline rather than in the middle of the line: its bottom edge is 1
    // below the baseline.
    l.dot = QRectF(x, baseline + 1 - dotSize, dotSize, dotSize);
    const double nameX = x + dotSize + titleSpacing;
    // The caption keeps its full width and the name gives way. In a card 400 wide with a caption
    // of 80, the name starts at 75 and has 388 - 80 - 8 - 75 = 225.
    const double nameRoom = std::max(0.0, right - captionWidth - minimumGap - nameX);
    l.name =
        QRectF(nameX, inset, std::min(nameRoom, std::ceil(name.horizontalAdvance(content.name))), nameLine);
    // The top is worked back from the shared baseline, so that centring the caption's text in this
    // box puts it on that baseline again.
    l.caption =
        QRectF(right - captionWidth, baseline - caption.ascent() - (captionLine - caption.height()) / 2,
               captionWidth, captionLine);

    const QFontMetricsF roleMetrics(roleFont());
    const QFontMetricsF line(lineFont());
    const double y = inset + nameLine + lineSpacing;
    const double h = std::max(TextStyles::lineHeight(roleFont()), TextStyles::lineHeight(lineFont()));
    const double symbol = roleMetrics.height();
    double at = x;
    l.symbol = QRectF(at, y + (h - symbol) / 2, symbol, symbol);
    at += symbol + 2;
    const double roleWidth = std::ceil(roleMetrics.horizontalAdvance(content.role));
    l.role = QRectF(at, y, roleWidth, h);
    at += roleWidth + roleSpacing;
    const double dotWidth = std::ceil(line.horizontalAdvance(QStringLiteral("·")));
    l.firstDot = QRectF(at, y, dotWidth, h);
    at += dotWidth + roleSpacing;
    // The symbol, role and dot are never shortened, so in a narrow card nothing may be left; the
    // limit at 0 keeps the title's width from turning negative.
    double room = std::max(0.0, right - at);
    const double titleWidth = std::ceil(line.horizontalAdvance(content.title));
    if (content.inside) {
        const double insideWidth = std::ceil(line.horizontalAdvance(*content.inside));
        const double extra = 2 * roleSpacing + dotWidth;
        const double shared = std::max(0.0, room - extra);
        // The title gets at least half of the shared room, and more when the inside text needs
        // less than its half. With 308 to share and a title of 300, an inside text of 100 leaves
        // the title 208, while one of 250 leaves it 154. A title of 90 takes only its 90, and the
        // inside text may use what is left.
        const double titleShown = std::min(titleWidth, std::max(shared / 2, shared - insideWidth));
        l.title = QRectF(at, y, titleShown, h);
        at += titleShown + roleSpacing;
        l.secondDot = QRectF(at, y, dotWidth, h);
        at += dotWidth + roleSpacing;
        l.inside = QRectF(at, y, std::min(insideWidth, std::max(0.0, right - at)), h);
    } else {
        l.title = QRectF(at, y, std::min(titleWidth, room), h);
    }

    const double detailY = y + h + lineSpacing;
    l.detailLines = wrapped(content.detail, detailFont(), column, detailLines, l.detailFull);
    // Lines a line spacing apart, the last with room for its lowest ink.
    const double step = QFontMetricsF(detailFont()).lineSpacing();
    // Without lines the height is 0, so the area answers to no tooltip.
    l.detail = QRectF(x, detailY, column,
                      l.detailLines.isEmpty() ? 0
                                              : step * static_cast<double>(l.detailLines.size() - 1) +
                                                    TextStyles::lineHeight(detailFont()));
    return l;
}

void FolderGuideCard::setContent(Content content) {
    content_ = std::move(content);
    // One element for assistive technologies.
    QStringList spoken{content_.name, content_.caption, content_.role, content_.title};
    if (content_.inside)
        spoken.append(*content_.inside);
    spoken.append(content_.detail);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    update();
}

void FolderGuideCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QPainterPath box;
    // Moved in by half a unit so that the outline, 1 wide, stays inside the widget instead of
    // losing its outer half.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.fillPath(box, Theme::withOpacity(pal.color(QPalette::WindowText), 0.05));
    painter.strokePath(box, QPen(Theme::separator(pal), 1));

    const Layout l = layout(content_, width());
    content_.icon.paint(&painter, l.icon.toAlignedRect());

    painter.setPen(QPen(Theme::white(0, 0.12), 1));
    painter.setBrush(content_.dot);
    painter.drawEllipse(l.dot.adjusted(0.5, 0.5, -0.5, -0.5));

    // A part pushed past the column's right edge (a narrow card) runs into the padding.
    const double right = width() - inset;
    // Draws one single-line part and reports it to textfit along with its uncut text. ElideNone is
    // for parts whose box was measured from their own text; the others are first cut to the width
    // that layout gave them.
    auto text = [&](const QRectF& r, const QFont& font, const QColor& colour, const QString& s,
                    Qt::TextElideMode mode) {
        if (r.width() <= 0)
            return;
        const QString shown = mode == Qt::ElideNone ? s : textfit::fit(font, s, mode, r.width());
        // One unit wider than the measured text, which leaves the last glyph some room.
        const QRectF box = r.adjusted(0, 0, 1, 0);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        // The reported width ends at the column's edge even if the box goes further: a box from
        // 300 to 360 with the edge at 340 reports 40.
        textfit::report(this, font, shown, s, std::min(r.right(), right) - r.left(), box, flags);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(box, flags, shown);
    };
    // Cut in the middle, so both the start of a long name and its ending stay readable.
    text(l.name, nameFont(), Theme::primaryLabel(pal), content_.name, Qt::ElideMiddle);
    text(l.caption, captionFont(), Theme::tertiaryLabel(pal), content_.caption, Qt::ElideNone);
    Symbols::draw(painter, l.symbol, content_.symbol, content_.roleColour);
    text(l.role, roleFont(), content_.roleColour, content_.role, Qt::ElideNone);
    text(l.firstDot, lineFont(), Theme::tertiaryLabel(pal), QStringLiteral("·"), Qt::ElideNone);
    text(l.title, lineFont(), Theme::primaryLabel(pal), content_.title, Qt::ElideRight);
    if (content_.inside) {
        text(l.secondDot, lineFont(), Theme::tertiaryLabel(pal), QStringLiteral("·"), Qt::ElideNone);
        // Cut on the left, which keeps the last folders of the path in view.
        text(l.inside, lineFont(), Theme::secondaryLabel(pal), *content_.inside, Qt::ElideLeft);
    }
    const QFont detail = detailFont();
    painter.setFont(detail);
    painter.setPen(Theme::secondaryLabel(pal));
    const double step = QFontMetricsF(detail).lineSpacing();
    const double detailLine = TextStyles::lineHeight(detail);
    const QFontMetricsF metrics(detail);
    for (qsizetype i = 0; i < l.detailLines.size(); ++i) {
        const double top = l.detail.top() + step * static_cast<double>(i);
        // The same centring as in layout, worked out by hand because drawing at a point takes a
        // baseline and not a box.
        const QPointF baseline(l.detail.left(), top + (detailLine - metrics.height()) / 2 + metrics.ascent());
        // At its baseline, unclipped: a glyph reaching left of its advance (the hook of a "J") may
        // run into the gap beside the icon, a tail into the next line's room; never past the card.
        painter.drawText(baseline, l.detailLines[i]);
        textfit::reportAt(this, detail, l.detailLines[i], l.detailFull[i], l.detail.width(), baseline,
                          l.detail.adjusted(-rowSpacing / 2, 0, 1, 0));
    }
}

bool FolderGuideCard::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Uses the stored content and the current width, as paintEvent does, so a tip belongs to
        // the part seen under the pointer.
        const Layout l = layout(content_, width());
        if (l.name.contains(help->pos()))
            QToolTip::showText(help->globalPos(), plainToolTip(content_.path), this);
        else if (l.detail.contains(help->pos()))
            QToolTip::showText(help->globalPos(), plainToolTip(content_.detail), this);
        else
            QToolTip::hideText();
        // The tooltip event ends here in each case, also where the pointer is over neither part
        // and an open tip was just hidden.
        return true;
    }
    return QWidget::event(event);
}

} // namespace tarvenik
