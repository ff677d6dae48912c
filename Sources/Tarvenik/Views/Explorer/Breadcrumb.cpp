/*
 * Lays the open folder's ancestry out as one row of buttons and separators, then paints, scrolls
 * and hit-tests that row. A change of the model's current folder or root goes through rebuild,
 * which replaces the items and scrolls to the end, while a resize only lays the same path out
 * again. Item rectangles stay in content coordinates, and offset_ turns them into widget
 * coordinates for painting and back again for the mouse. Mouse and keyboard both end in press,
 * which asks the model to move; the row itself changes only when the model signals back.
 */
#include "Tarvenik/Views/Explorer/Breadcrumb.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/ActivationFocusGuard.h"
#include "Tarvenik/Views/Explorer/RowAccessible.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {
constexpr double gap = 2;
constexpr double homeSide = 14;
constexpr double separatorSide = 8;
constexpr int insetX = 12;
constexpr int insetY = 8;
constexpr double crumbPadX = 6;

QFont crumbFont(bool current) {
    return TextStyles::font(TextStyle::callout, current ? QFont::DemiBold : QFont::Normal);
}
} // namespace

Breadcrumb::Breadcrumb(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    RowAccessible::install();
    // Reached by Tab (a click leaves the keyboard where it was); Tab and the arrows walk the
    // home button and the crumbs, Space and Return press them.
    setFocusPolicy(Qt::TabFocus);
    // Parented to the bar, so it is deleted with it and needs no member.
    new ActivationFocusGuard(this);
    setMouseTracking(true);
    setContentsMargins(insetX, insetY, insetX, insetY);
    // The width hint is ignored, so a long path never widens the column; it scrolls instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(&model, &AppModel::currentChanged, this, &Breadcrumb::rebuild);
    connect(&model, &AppModel::rootChanged, this, &Breadcrumb::rebuild);
    rebuild();
}

// Places items from left to right with a gap of 2 after each one. The home button is 14 + 12 = 26
// wide, so the first separator starts at 28 and, being 8 wide, puts the first crumb at 38. Without
// names only the home button is laid out.
std::vector<Breadcrumb::Item> Breadcrumb::layout(const std::vector<QString>& names, double height) {
    std::vector<Item> items;
    const double mid = height / 2;
    double x = 0;
    auto place = [&](Item item, double width, double itemHeight) {
        item.rect = QRectF(x, mid - itemHeight / 2, width, itemHeight);
        x += width + gap;
        items.push_back(std::move(item));
    };
    place({{}, {}, Item::Kind::home}, homeSide + 12, homeSide + 8);
    for (std::size_t i = 0; i < names.size(); ++i) {
        place({{}, {}, Item::Kind::separator}, separatorSide, separatorSide);
        const bool current = i + 1 == names.size();
        // Measured in the font the crumb is painted with: the last one is semibold, and regular
        // metrics could leave it too little room.
        const QFontMetricsF metrics(crumbFont(current));
        place({{}, names[i], Item::Kind::crumb, static_cast<int>(i), current},
              std::ceil(metrics.horizontalAdvance(names[i])) + 2 * crumbPadX,
              std::ceil(metrics.height()) + 6);
    }
    return items;
}

// The right edge of the last item, so the gap that layout adds after it does not count as
// scrollable width.
double Breadcrumb::contentWidth() const {
    return items_.empty() ? 0 : items_.back().rect.right();
}

QString Breadcrumb::homeHelp() const {
    return tr("Back to the home screen (%1)")
        .arg(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText));
}

QSize Breadcrumb::sizeHint() const {
    // Uses the semibold font of the open folder's crumb. A crumb is 6 taller than its font and the
    // row 8, which leaves 1 above and 1 below.
    const QFontMetricsF metrics(crumbFont(true));
    return {200, static_cast<int>(std::ceil(metrics.height()) + 8) + 2 * insetY};
}

QSize Breadcrumb::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

// Replaces the items without touching the scroll position or the keyboard item; callers settle
// those. The hovered index is dropped because it may now name a different item, and the next mouse
// move sets it again.
void Breadcrumb::relayout() {
    std::vector<QString> names;
    if (FileNode* current = model_.current())
        for (const FileNode* node : current->ancestry())
            names.push_back(QString::fromStdString(unicode::displayText(node->name())));
    items_ = layout(names, contentsRect().height());
    hoveredItem_ = -1;
}

// The order matters: the end can only be found once the new items have their widths, and the
// keyboard item is an index into those new items.
void Breadcrumb::rebuild() {
    relayout();
    scrollToEnd();
    // The keyboard stays on the bar at the open folder's crumb.
    keyboardItem_ = hasFocus() ? nextButton(static_cast<int>(items_.size()), -1) : -1;
    // Sent after the scroll position and the keyboard item are settled, so a listener reads the
    // new state of all three.
    emit itemsChanged();
    announceKeyboardItem();
}

// Zero when the whole row fits, which also keeps the lower bound of the clamps from passing the
// upper one.
double Breadcrumb::maxOffset() const {
    return std::max(0.0, contentWidth() - contentsRect().width());
}

void Breadcrumb::scrollToEnd() {
    // The open folder's crumb is the last: align it with the trailing edge.
    offset_ = maxOffset();
    pinnedToEnd_ = true;
    update();
}

void Breadcrumb::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The same path: the row stays where the wheel left it, or at its end while it was there.
    relayout();
    // A wider bar lowers the limit, so an offset left by the wheel is clamped to avoid empty space
    // after the last crumb.
    offset_ = pinnedToEnd_ ? maxOffset() : std::clamp(offset_, 0.0, maxOffset());
    update();
}

// The inverse of itemRect: takes a widget point back to content coordinates. Separators and gaps
// give null. The pointer leads into items_, so it is good only until the next relayout.
const Breadcrumb::Item* Breadcrumb::itemAt(QPointF point) const {
    const QPointF content = point - QPointF(contentsRect().left() - offset_, contentsRect().top());
    for (const Item& item : items_)
        if (item.kind != Item::Kind::separator && item.rect.contains(content))
            return &item;
    return nullptr;
}

void Breadcrumb::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (const Item* item = itemAt(event->position()))
        press(*item);
}

QRectF Breadcrumb::itemRect(const Item& item) const {
    return item.rect.translated(contentsRect().left() - offset_, contentsRect().top());
}

// The depth is looked up in the ancestry as it is now, and the range check covers an item whose
// depth no longer exists there. Separators do nothing.
void Breadcrumb::press(const Item& item) {
    if (item.kind == Item::Kind::home)
        return model_.goHome();
    FileNode* current = model_.current();
    if (!current || item.kind != Item::Kind::crumb)
        return;
    const std::vector<FileNode*> ancestry = current->ancestry();
    if (item.depth >= 0 && item.depth < static_cast<int>(ancestry.size()))
        model_.focus(ancestry[static_cast<std::size_t>(item.depth)], false);
}

void Breadcrumb::mouseMoveEvent(QMouseEvent* event) {
    const Item* item = itemAt(event->position());
    // Items sit in one contiguous vector, so the pointer difference is the index that painting
    // compares with.
    const int index = item ? static_cast<int>(item - items_.data()) : -1;
    if (index != hoveredItem_) {
        hoveredItem_ = index;
        update();
    }
}

void Breadcrumb::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hoveredItem_ = -1;
    update();
}

// Touchpads give pixels; a plain wheel gives angle units, where a usual notch of 120 becomes 30
// pixels. A vertical movement scrolls the row too when there is no horizontal one.
void Breadcrumb::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
    const double step = delta.x() != 0 ? delta.x() : delta.y();
    const double limit = maxOffset();
    offset_ = std::clamp(offset_ - step, 0.0, limit);
    // Reaching the end by wheel pins the row there again, so later resizes keep the last crumb in
    // view. A row that fits has a limit of 0 and is always pinned.
    pinnedToEnd_ = offset_ >= limit;
    update();
    event->accept();
}

// The start itself is not examined, so -1 with step 1 finds the first button, and the item count
// with step -1 finds the last.
int Breadcrumb::nextButton(int from, int step) const {
    for (int i = from + step; i >= 0 && i < static_cast<int>(items_.size()); i += step)
        if (items_[static_cast<std::size_t>(i)].kind != Item::Kind::separator)
            return i;
    return -1;
}

// With a width of 200 and an offset of 50, an item from 240 to 300 ends past 250, so the offset
// becomes 100. An index of -1 clears the item and leaves the scrolling alone.
void Breadcrumb::setKeyboardItem(int index) {
    keyboardItem_ = index;
    if (index >= 0) {
        // Scrolled into view, as little as needed.
        const QRectF r = items_[static_cast<std::size_t>(index)].rect;
        const double width = contentsRect().width();
        if (r.left() < offset_)
            offset_ = r.left();
        else if (r.right() > offset_ + width)
            offset_ = r.right() - width;
        offset_ = std::clamp(offset_, 0.0, maxOffset());
        pinnedToEnd_ = offset_ >= maxOffset();
    }
    update();
}

void Breadcrumb::announceKeyboardItem() {
    // Checked again here because focusInEvent queues this call, and the focus may have left before
    // it runs.
    if (!hasFocus() || keyboardItem_ < 0 || keyboardItem_ >= static_cast<int>(items_.size()) ||
        !Announce::listening())
        return;
    // Screen readers count the buttons only, not the separators.
    const auto first = items_.begin();
    // In home, separator, crumb, separator, crumb, the last crumb has index 4 but child number 2,
    // as two buttons come before it.
    const int child = static_cast<int>(std::count_if(
        first, first + keyboardItem_, [](const Item& item) { return item.kind != Item::Kind::separator; }));
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(child);
    Announce::send(focus);
}

void Breadcrumb::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Shift+Tab enters at the last button and Tab at the first. Focus gained any other way, such
    // as the window coming back, keeps the button it had, or takes the first if there was none.
    if (event->reason() == Qt::BacktabFocusReason)
        setKeyboardItem(nextButton(static_cast<int>(items_.size()), -1));
    else if (keyboardItem_ < 0 || event->reason() == Qt::TabFocusReason)
        setKeyboardItem(nextButton(-1, 1));
    // Qt announces the bar itself once this returns; its button follows.
    QMetaObject::invokeMethod(this, &Breadcrumb::announceKeyboardItem, Qt::QueuedConnection);
}

// Moves between buttons inside the bar first. Past either end nextButton gives -1, and the base
// class passes the focus on to another widget, so Tab is not trapped here.
bool Breadcrumb::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        if (const int index = nextButton(keyboardItem_, next ? 1 : -1); index >= 0) {
            setKeyboardItem(index);
            announceKeyboardItem();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void Breadcrumb::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored because keypad Enter carries it, as do the arrow keys on macOS.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        if (const int index = nextButton(keyboardItem_, key == Qt::Key_Right ? 1 : -1); index >= 0) {
            setKeyboardItem(index);
            announceKeyboardItem();
        }
        // The arrows are consumed even at the ends of the row, so they do not travel on to a
        // parent widget.
        return;
    }
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        keyboardItem_ >= 0 && keyboardItem_ < static_cast<int>(items_.size())) {
        // A copy, because pressing can change the open folder, and the rebuild that follows
        // replaces items_ while the item is still in use.
        const Item item = items_[static_cast<std::size_t>(keyboardItem_)];
        press(item);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Breadcrumb::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Item* item = itemAt(help->pos());
        if (item && item->kind == Item::Kind::home)
            QToolTip::showText(help->globalPos(), homeHelp(), this);
        else
            QToolTip::hideText();
        // Handled over crumbs and gaps too, where a tip left from the home button is hidden.
        return true;
    }
    return QWidget::event(event);
}

void Breadcrumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect();
    // Crumbs scroll under the column's inset, not up to its edge.
    painter.setClipRect(QRect(area.left(), 0, area.width(), height()));
    // From here on the painter works in content coordinates, so item rectangles are used as laid
    // out.
    painter.translate(area.left() - offset_, area.top());
    const QPalette& pal = palette();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        switch (item.kind) {
        case Item::Kind::home: {
            const QRectF glyph(item.rect.center().x() - homeSide / 2, item.rect.center().y() - homeSide / 2,
                               homeSide, homeSide);
            Symbols::draw(painter, glyph, "house.fill",
                          static_cast<int>(i) == hoveredItem_ ? Theme::primaryLabel(pal)
                                                              : Theme::secondaryLabel(pal));
            break;
        }
        case Item::Kind::separator:
            Symbols::draw(painter, item.rect, "chevron.right", Theme::tertiaryLabel(pal));
            break;
        case Item::Kind::crumb: {
            if (item.isCurrent) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Theme::withOpacity(Theme::accent(pal), 0.12));
                painter.drawRoundedRect(item.rect, 5, 5);
            }
            const QFont font = crumbFont(item.isCurrent);
            painter.setFont(font);
            painter.setPen(item.isCurrent || static_cast<int>(i) == hoveredItem_
                               ? Theme::primaryLabel(pal)
                               : Theme::secondaryLabel(pal));
            painter.drawText(item.rect, Qt::AlignCenter | Qt::TextSingleLine, item.text);
            textfit::report(this, font, item.text, item.text, item.rect.width() - 2 * crumbPadX, item.rect,
                            Qt::AlignCenter | Qt::TextSingleLine);
            break;
        }
        }
    }
    // The keyboard's ring around its item.
    if (hasFocus() && keyboardItem_ >= 0 && keyboardItem_ < static_cast<int>(items_.size()))
        FocusRing::draw(painter, *this, items_[static_cast<std::size_t>(keyboardItem_)].rect, 5);
}

} // namespace tarvenik
