/*
 * Lays cards out in equal columns and slides them to new places on request. The static metrics
 * function decides columns, card width and row heights; metricsFor feeds it the items' own
 * heights, and both heightForWidth and placements build on that, so the height promised to the
 * parent matches the rows placed. animateNextLayout only stores an animation and invalidates; the
 * next setGeometry consumes it. A move in progress is remembered by its targets and shape, so that
 * later layout passes can leave it alone or redirect it.
 */
#include "Tarvenik/Views/Home/CardGrid.h"

#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tarvenik {

double CardGridMetrics::height(double spacing) const {
    // Without this return the unsigned size() - 1 would wrap around for an empty grid. Two rows of
    // 100 and 120 with a spacing of 16 give 236.
    if (rowHeights.empty())
        return 0;
    double sum = 0;
    for (double row : rowHeights)
        sum += row;
    return sum + spacing * static_cast<double>(rowHeights.size() - 1);
}

CardGrid::CardGrid(double minCardWidth, double spacing, QWidget* parent)
    : QLayout(parent), minCardWidth_(minCardWidth), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass. Deleting them does not delete the widgets they hold.
CardGrid::~CardGrid() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

CardGridMetrics CardGrid::metrics(double width, int count, double minCardWidth, double spacing,
                                  const std::function<double(int, double)>& heightFor) {
    CardGridMetrics m;
    // Each column takes a card and a spacing, except that the last needs no spacing; adding one to
    // the width evens that out. For a width of 900, cards of 280 and a spacing of 16, 916 / 296 is
    // 3.09, so three columns of (900 - 32) / 3 = 289.33.
    const double q = (width + spacing) / (minCardWidth + spacing);
    // Truncated toward zero; a result below 2 (none, one, negative, not a number) is one column.
    const double fitting = std::isfinite(q) ? std::trunc(q) : 1;
    // Never more columns than cards: two cards where three would fit share the full width.
    const double cols = std::min(static_cast<double>(count), fitting);
    m.cols = cols < 2 ? 1 : static_cast<int>(cols);
    m.cardWidth = std::max(0.0, (width - spacing * (m.cols - 1)) / m.cols);
    for (int i = 0; i < count; ++i) {
        const double h = heightFor ? heightFor(i, m.cardWidth) : 0;
        // The first card of a row opens its entry; the others can only raise it.
        if (i % m.cols == 0)
            m.rowHeights.push_back(h);
        else
            m.rowHeights.back() = std::max(m.rowHeights.back(), h);
    }
    return m;
}

double CardGrid::effectiveMinCardWidth() const {
    double least = minCardWidth_ * TextStyles::scale();
    // One wide card raises the minimum for all, since the columns are equal. Empty items, such as
    // hidden widgets, have no say.
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            least = std::max(least, static_cast<double>(item->minimumSize().width()));
    return least;
}

CardGridMetrics CardGrid::metricsFor(double width) const {
    return metrics(width, static_cast<int>(items_.size()), effectiveMinCardWidth(), spacing_,
                   [this](int i, double w) {
                       QLayoutItem* item = items_[i];
                       // Rounded down, so the height is asked for a width no larger than the one
                       // the card gets.
                       const int cardWidth = static_cast<int>(std::floor(w));
                       if (item->hasHeightForWidth())
                           return static_cast<double>(item->heightForWidth(cardWidth));
                       return static_cast<double>(item->sizeHint().height());
                   });
}

std::vector<QRect> CardGrid::placements(const QRect& bounds) const {
    const CardGridMetrics m = metricsFor(bounds.width());
    std::vector<QRect> rects;
    double top = bounds.top();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const int row = i / m.cols;
        const int column = i % m.cols;
        // The top moves only at the first card of a later row, by the height of the row just
        // finished.
        if (column == 0 && row > 0)
            top += m.rowHeights[row - 1] + spacing_;
        const double left = bounds.left() + column * (m.cardWidth + spacing_);
        // Whole pixels, with each card's right edge rounded on its own so gaps stay even.
        const int x = static_cast<int>(std::lround(left));
        // With cards of 289.33 and a spacing of 16, the second card runs from 305.33 to 594.67: x
        // is 305, right is 595 and the width 290. The first ends at 289, the third starts at 611,
        // and both gaps are 16.
        const int right = static_cast<int>(std::lround(left + m.cardWidth));
        rects.emplace_back(x, static_cast<int>(std::lround(top)), right - x,
                           static_cast<int>(std::lround(m.rowHeights[row])));
    }
    return rects;
}

void CardGrid::animateNextLayout(const std::optional<ChangeAnimation>& animation) {
    pendingAnimation_ = animation;
    // Requests the layout pass that will pick up the stored animation.
    invalidate();
}

bool CardGrid::isMoving() const {
    return running_ && running_->state() == QAbstractAnimation::Running;
}

void CardGrid::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* CardGrid::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* CardGrid::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int CardGrid::count() const {
    return static_cast<int>(items_.size());
}

QSize CardGrid::sizeHint() const {
    return {static_cast<int>(unboundedWidth), heightForWidth(static_cast<int>(unboundedWidth))};
}

QSize CardGrid::minimumSize() const {
    // Lets the parent shrink the grid below one card's minimum; metrics then narrows the single
    // column.
    return {0, 0};
}

int CardGrid::heightForWidth(int width) const {
    // Rounded up so that fractional row heights are not cut off.
    return static_cast<int>(std::ceil(metricsFor(width).height(spacing_)));
}

void CardGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const std::vector<QRect> targets = placements(rect);
    // Taken and cleared in one step, so an animation serves a single pass.
    std::optional<ChangeAnimation> animation = std::exchange(pendingAnimation_, std::nullopt);
    // A later pass (the page growing by the new row, say) keeps a running move going: to the
    // same places it lets it run, to new places it starts over from where the cards are.
    if (!animation && isMoving()) {
        if (targets == runningTargets_)
            return;
        animation = runningShape_;
    }
    if (running_)
        running_->stop();
    std::vector<QRect> starts;
    std::vector<QPointer<QWidget>> widgets;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        QWidget* widget = items_[static_cast<qsizetype>(i)]->widget();
        widgets.emplace_back(widget);
        // A card that was never placed appears at its place.
        const bool placed = widget && widget->property("cardGridPlaced").toBool();
        // An interrupted move leaves its widgets halfway, and reading their geometry now makes the
        // new move go on from there.
        starts.push_back(placed ? widget->geometry() : targets[i]);
        if (widget)
            widget->setProperty("cardGridPlaced", true);
    }
    if (!animation || !Anim::enabled()) {
        for (std::size_t i = 0; i < targets.size(); ++i)
            items_[static_cast<qsizetype>(i)]->setGeometry(targets[i]);
        return;
    }
    runningShape_ = animation;
    runningTargets_ = targets;
    // The callback holds copies, matched by index, so later changes to the item list do not
    // disturb it. A widget deleted during the move turns its QPointer null and is skipped.
    running_ = Anim::run(this, animation, [widgets, starts, targets](double t) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (!widgets[i])
                continue;
            const QRect& a = starts[i];
            const QRect& b = targets[i];
            auto mix = [t](int from, int to) {
                return static_cast<int>(std::lround(from + (to - from) * t));
            };
            widgets[i]->setGeometry(QRect(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
                                          mix(a.height(), b.height())));
        }
    });
}

} // namespace tarvenik
