/*
 * A dashed button that asks the model to choose folders when clicked and lights up as a drop
 * target. It takes no drops itself; setDropTargeted tells it when to look like a target. That flag
 * and the hover flag only change colours: their setters ask for a repaint, and paintEvent reads
 * them through borderColour and fillColour. The size hints and paintEvent use the same fonts, line
 * heights and paddings and must change together.
 */
#include "Tarvenik/Views/Home/AddFolderCard.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvenik {

namespace {
constexpr int padX = 12, padY = 9, iconWidth = 26, gap = 10;
} // namespace

AddFolderCard::AddFolderCard(AppModel& model, QWidget* parent) : QAbstractButton(parent), model_(model) {
    setText(tr("Add Folder…"));
    setAttribute(Qt::WA_Hover);
    // The Tab key reaches the button, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Connected to clicked, so the mouse and the keyboard take the same way to the model.
    connect(this, &QAbstractButton::clicked, this, [this] { model_.chooseFolders(); });
}

void AddFolderCard::setDropTargeted(bool on) {
    // Repeated calls with the same value cause no repaint.
    if (on == dropTargeted_)
        return;
    dropTargeted_ = on;
    update();
}

QColor AddFolderCard::borderColour() const {
    if (dropTargeted_ || hovering_)
        return Theme::accent(palette());
    // The secondary colour at opacity 0.5.
    return Theme::withOpacity(Theme::secondaryLabel(palette()), 0.5);
}

QColor AddFolderCard::fillColour() const {
    // Hovering changes only the border; the fill is kept for the drop target.
    return dropTargeted_ ? Theme::withOpacity(Theme::accent(palette()), 0.08) : QColor(Qt::transparent);
}

QSize AddFolderCard::sizeHint() const {
    const QFont titleFont = TextStyles::font(TextStyle::callout, QFont::DemiBold);
    const QFont noteFont = TextStyles::font(TextStyle::caption);
    // The same text is written out again in paintEvent. If only one were changed, the hint would
    // measure a line that is not drawn.
    const QString subtitle = tr("Or drop folders onto this window");
    const int textWidth = std::max(QFontMetrics(titleFont).horizontalAdvance(text()),
                                   QFontMetrics(noteFont).horizontalAdvance(subtitle));
    return {padX * 2 + iconWidth + gap + textWidth, minimumSizeHint().height()};
}

QSize AddFolderCard::minimumSizeHint() const {
    // Both lines whole at any font, the height of a folder card's row at the default one.
    const int lines = TextStyles::lineHeight(TextStyles::font(TextStyle::callout, QFont::DemiBold)) + 1 +
                      TextStyles::lineHeight(TextStyles::font(TextStyle::caption));
    // The width covers only the icon and padding, 24 + 26 = 50, so the texts may be cut away
    // entirely. For the height, lines of 17 + 1 + 14 = 32 are raised to 36 and give 54, while 24 +
    // 1 + 19 = 44 gives 62.
    return {padX * 2 + iconWidth, std::max(36, lines) + 2 * padY};
}

void AddFolderCard::keyPressEvent(QKeyEvent* event) {
    // True means the key has been dealt with; other keys, such as Space, go on to the base class.
    if (ButtonKeys::clickOnReturn(*this, *event))
        return;
    QAbstractButton::keyPressEvent(event);
}

void AddFolderCard::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AddFolderCard::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AddFolderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The dashed border drawn inside the shape, then the fill over it.
    const double line = 1.2;
    // A pen paints half its width to each side of the path, so moving in by 0.6 puts the border's
    // outer edge on the widget's edge. The radius is reduced by the same 0.6 to keep the outer
    // corner at 10.
    const QRectF shape = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QPainterPath path;
    path.addRoundedRect(shape, 10 - line / 2, 10 - line / 2);
    QPen dashed(borderColour(), line);
    // Dash lengths count in pen widths, so dividing by the width gives dashes of 5 and gaps of 4
    // in painter units.
    dashed.setDashPattern({5 / line, 4 / line});
    painter.setPen(dashed);
    painter.drawPath(path);
    painter.fillPath(path, fillColour());
    if (hasFocus())
        FocusRing::draw(painter, *this, QRectF(rect()), 9);
    if (isDown())
        painter.fillPath(path, Theme::withOpacity(pal.color(QPalette::WindowText), 0.05));

    const QFont titleFont = TextStyles::font(TextStyle::callout, QFont::DemiBold);
    const QFont noteFont = TextStyles::font(TextStyle::caption);
    // Each line with room for its font's lowest ink.
    const int titleLine = TextStyles::lineHeight(titleFont), noteLine = TextStyles::lineHeight(noteFont);
    const double blockHeight = titleLine + 1 + noteLine;
    // Centres the two lines and the gap of 1 as one block; the note's box below starts from the
    // same top.
    const double top = (height() - blockHeight) / 2;
    // Grows with the text scale and stays centred in the icon column: at scale 1 it is 18 wide and
    // starts at 12 + (26 - 18) / 2 = 16.
    const double symbol = 18 * TextStyles::scale();
    Symbols::draw(painter, QRectF(padX + (iconWidth - symbol) / 2, (height() - symbol) / 2, symbol, symbol),
                  "folder.badge.plus", Theme::accent(pal));
    const double x = padX + iconWidth + gap;
    // At a width of 200 the texts start at 48 and have 140. At the minimum width of 50 the sum is
    // -10, which the limit turns into 0.
    const int available = std::max(0, static_cast<int>(width() - x - padX));
    painter.setFont(titleFont);
    painter.setPen(Theme::primaryLabel(pal));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    const QRectF titleBox(x, top, available, titleLine);
    painter.drawText(titleBox, flags,
                     textfit::elide(this, titleFont, text(), Qt::ElideRight, titleBox, flags));
    painter.setFont(noteFont);
    painter.setPen(Theme::secondaryLabel(pal));
    const QRectF noteBox(x, top + titleLine + 1, available, noteLine);
    painter.drawText(noteBox, flags,
                     textfit::elide(this, noteFont, tr("Or drop folders onto this window"), Qt::ElideRight,
                                    noteBox, flags));
}

} // namespace tarvenik
