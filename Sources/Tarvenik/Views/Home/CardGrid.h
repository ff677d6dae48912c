#pragma once

// The home screen's card layout: equal-width cards in rows, as many columns as fit at a minimum
// card width, every card of a row as tall as the row's tallest. One pure function decides the
// metrics; the layout places its items from it and can slide them to new places. The minimum
// card width grows with the desktop's font (TextStyles::scale), and is never less than what the
// widest card needs to show its fixed parts and a few characters of its texts.

#include "Tarvenik/ChangeAnimation.h"

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace tarvenik {

struct CardGridMetrics {
    int cols = 1;
    double cardWidth = 0;
    std::vector<double> rowHeights; // top row first
    // The rows' heights plus the spacing between them; 0 without rows.
    double height(double spacing) const;
    bool operator==(const CardGridMetrics&) const = default;
};

class CardGrid final : public QLayout {
    Q_OBJECT
public:
    CardGrid(double minCardWidth, double spacing, QWidget* parent = nullptr);
    ~CardGrid() override;

    // `count` children; `heightFor(i, width)` is child i's height at that width. A width below
    // zero gives cards of width 0.
    static CardGridMetrics metrics(double width, int count, double minCardWidth, double spacing,
                                   const std::function<double(int index, double width)>& heightFor);
    // The width a grid takes when no width is offered.
    static constexpr double unboundedWidth = 900;

    CardGridMetrics metricsFor(double width) const;
    // The minimum card width in force: the base width at the desktop's font scale, or the
    // largest minimum width of a card when that is more.
    double effectiveMinCardWidth() const;
    // The rectangle of each item, inside `bounds`, in order.
    std::vector<QRect> placements(const QRect& bounds) const;

    // The next placement moves the items from where they stand to their new places along
    // `animation` (none: at once).
    void animateNextLayout(const std::optional<ChangeAnimation>& animation);

    // Whether cards are on their way to new places.
    bool isMoving() const;

    // The base minimum card width, at a scale of 1.
    double minCardWidth() const { return minCardWidth_; }
    double gridSpacing() const { return spacing_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    double minCardWidth_;
    double spacing_;
    QList<QLayoutItem*> items_;
    std::optional<ChangeAnimation> pendingAnimation_;
    QPointer<QVariantAnimation> running_;
    std::optional<ChangeAnimation> runningShape_;
    std::vector<QRect> runningTargets_;
};

} // namespace tarvenik
