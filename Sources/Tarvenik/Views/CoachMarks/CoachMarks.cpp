/*
 * Keeps the coach tip and its highlight frame in place over the host window. A new step, a changed
 * anchor and the movement of watched widgets all lead to update(), which works out visibility,
 * position and stacking afresh from the model's step and that step's anchor. Two pieces of state
 * keep repeated updates quiet: spoken_ holds the step already announced, and fadedIn_ tells
 * whether the current step has had its fade.
 */
#include "Tarvenik/Views/CoachMarks/CoachMarks.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"
#include "Tarvenik/Views/CoachMarks/CoachPlacement.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace tarvenik {

CoachHighlight::CoachHighlight(QWidget* parent) : QWidget(parent) {
    // The overlay covers the whole host, so without this it would swallow clicks meant for the
    // widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CoachHighlight::setTarget(const QRectF& target) {
    target_ = target;
    update();
}

void CoachHighlight::paintEvent(QPaintEvent*) {
    if (target_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Kept inside the overlay: a target at the window's edge keeps its whole frame visible.
    const QRectF outline = CoachPlacement::highlightRect(target_).intersected(QRectF(rect()));
    QPainterPath shape;
    shape.addRoundedRect(outline, 10, 10);
    const QColor accent = Theme::accent(palette());
    painter.fillPath(shape, Theme::withOpacity(accent, 0.06));
    // Stroked inside the edge.
    QPainterPath inner;
    // Half of the 2.5-pixel pen is 1.25, so the stroke's outer side lands on the outline; the
    // radius shrinks by the same amount, from 10 to 8.75.
    inner.addRoundedRect(outline.adjusted(1.25, 1.25, -1.25, -1.25), 8.75, 8.75);
    painter.setPen(QPen(accent, 2.5));
    painter.drawPath(inner);
}

CoachMarks::CoachMarks(AppModel& model, QWidget* host)
    : QObject(host), model_(model), host_(host), highlight_(new CoachHighlight(host)),
      bubble_(new CoachBubble(model, host)) {
    highlight_->hide();
    bubble_->hide();
    host_->installEventFilter(this);
    connect(&model_, &AppModel::coachStepChanged, this, [this] {
        // Reset before update(), which starts the fade for the new step.
        fadedIn_ = false;
        update();
    });
    connect(&CoachAnchors::instance(), &CoachAnchors::anchorsChanged, this, &CoachMarks::update);
    // The model may already be at a step, for which no change signal would come.
    update();
}

bool CoachMarks::isShown() const {
    return bubble_->isVisible();
}

QRectF CoachMarks::targetRect() const {
    // In host coordinates. The last target stays here while the marks are hidden, so isShown()
    // tells whether it still counts.
    return highlight_->target();
}

void CoachMarks::watchAnchor(QWidget* anchor) {
    // Old filters go first, so widgets of an earlier anchor no longer cause updates. The pointers
    // turn null by themselves when a widget is destroyed.
    for (const QPointer<QWidget>& widget : watched_)
        if (widget)
            widget->removeEventFilter(this);
    watched_.clear();
    // The anchor and every widget between it and the host: a splitter drag moves a parent.
    for (QWidget* widget = anchor; widget && widget != host_; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        watched_.append(widget);
    }
}

void CoachMarks::update() {
    const std::optional<CoachStep> step = model_.coachStep();
    QWidget* anchor = step ? CoachAnchors::instance().anchor(*step) : nullptr;
    // The anchor has to lie inside the host, or mapTo() below would have no valid parent chain to
    // follow.
    const bool onScreen = anchor && anchor->isVisibleTo(host_) && host_->isAncestorOf(anchor);
    watchAnchor(onScreen ? anchor : nullptr);
    if (!onScreen) {
        // A keyboard on the tip's buttons goes where the screen's focus rule says.
        highlight_->hide();
        bubble_->hide();
        // A tip that comes back is spoken again, but fadedIn_ stays, so it does not fade in twice
        // for the same step.
        spoken_.reset();
        return;
    }
    const QRectF target(anchor->mapTo(host_, QPoint(0, 0)), QSizeF(anchor->size()));
    highlight_->setGeometry(host_->rect());
    highlight_->setTarget(target);
    // Filling the card lays it out anew, so a mere move or resize of the window skips it.
    if (bubble_->step() != *step || !bubble_->isVisible())
        bubble_->setStep(*step);
    // Placed by the card's real size, which a larger font makes larger.
    const QPointF origin = CoachPlacement::bubbleOrigin(target, QSizeF(host_->size()),
                                                        bubble_->width() - 2 * CoachBubble::shadowMargin,
                                                        bubble_->height() - 2 * CoachBubble::shadowMargin);
    // The origin is the card's corner, and the widget starts one shadow margin before it: a card
    // at (100, 80) puts the widget at (84, 64).
    bubble_->move(origin.toPoint() - QPoint(CoachBubble::shadowMargin, CoachBubble::shadowMargin));
    highlight_->show();
    bubble_->show();
    highlight_->raise();
    bubble_->raise();
    // Each tip once as it appears, or as the next one takes its place.
    if (bubble_->isVisible() && spoken_ != *step) {
        spoken_ = *step;
        bubble_->announce();
    }
    if (!fadedIn_) {
        fadedIn_ = true;
        if (model_.changeAnimation() && Anim::enabled()) {
            auto* fade = new QGraphicsOpacityEffect(bubble_);
            bubble_->setGraphicsEffect(fade);
            QPointer<CoachBubble> fading = bubble_;
            Anim::run(
                bubble_, model_.changeAnimation(), [fade](double t) { fade->setOpacity(t); },
                [fading] {
                    // The card may be gone when the animation ends. Taking the effect off lets it
                    // paint directly again.
                    if (fading)
                        fading->setGraphicsEffect(nullptr);
                });
        }
    }
}

bool CoachMarks::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The marks themselves are not watched, so moving them in update() does not lead back
        // here.
        update();
        break;
    case QEvent::ChildAdded:
        // New children of the host are stacked above the marks: raise them again.
        if (watched == host_ && bubble_->isVisible()) {
            highlight_->raise();
            bubble_->raise();
        }
        break;
    default:
        break;
    }
    // The event is only observed and goes on to its widget.
    return QObject::eventFilter(watched, event);
}

} // namespace tarvenik
