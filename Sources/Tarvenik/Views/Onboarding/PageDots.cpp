/*
 * Paints a row of dots for a fixed count of pages and marks the current one; setCurrent() changes
 * the mark, the spoken name and the picture together.
 */
#include "Tarvenik/Views/Onboarding/PageDots.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

namespace tarvenik {

namespace {
constexpr double dot = 7;
constexpr double gap = 7;
} // namespace

PageDots::PageDots(int count, QWidget* parent) : QWidget(parent), count_(count) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // `current_` is 0 already; the call is there to set the first accessible name.
    setCurrent(0);
}

// `page` counts from 0 while the spoken name counts from 1.
void PageDots::setCurrent(int page) {
    current_ = page;
    // Painted dots say nothing to a screen reader: where the tour is, in words.
    setAccessibleName(tr("Page %1 of %2").arg(QString::number(page + 1), QString::number(count_)));
    update();
}

QRectF PageDots::dotRect(int page) const {
    const double top = (height() - dot) / 2;
    return {page * (dot + gap), top, dot, dot};
}

// Gaps lie only between dots: five dots take 5 × 7 + 4 × 7 = 63 across.
QSize PageDots::sizeHint() const {
    return {static_cast<int>(count_ * dot + (count_ - 1) * gap), static_cast<int>(dot)};
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < count_; ++page) {
        painter.setBrush(page == current_ ? Theme::accent(palette())
                                          : Theme::withOpacity(Theme::secondaryLabel(palette()), 0.3));
        painter.drawEllipse(dotRect(page));
    }
}

} // namespace tarvenik
