/*
 * Shows one screen at a time, chosen by the model's phase. The constructor and each phaseChanged
 * signal lead to showScreenOfPhase, which builds the new screen, puts it on top of the stack,
 * schedules the old one for deletion and, if animations are on, fades the new one in.
 */
#include "Tarvenik/Shell/ContentView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/ExplorerView.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include <QGraphicsOpacityEffect>
#include <QStackedLayout>

namespace tarvenik {

ContentView::ContentView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    connect(&model_, &AppModel::phaseChanged, this, &ContentView::showScreenOfPhase);
    // The signal reports only later changes, so the first screen is built by hand.
    showScreenOfPhase();
}

void ContentView::showScreenOfPhase() {
    QWidget* next = nullptr;
    switch (model_.phase()) {
    case AppModel::Phase::home:
        next = new HomeView(model_, this);
        break;
    case AppModel::Phase::scanning:
        next = new ScanningView(model_, this);
        break;
    case AppModel::Phase::results:
        next = new ExplorerView(model_, this);
        break;
    }
    // Kept aside before screen_ moves on; deleteLater lets a handler still running in the old
    // screen return first.
    QPointer<QWidget> previous = screen_;
    screen_ = next;
    stack_->addWidget(next);
    // Adding to a filled stack leaves its current widget as it was.
    stack_->setCurrentWidget(next);
    // The old screen goes at once (it holds state of its phase only); the new one fades in.
    if (previous)
        previous->deleteLater();
    if (model_.changeAnimation() && Anim::enabled()) {
        auto* fade = new QGraphicsOpacityEffect(next);
        // Starts invisible, so no full-strength frame precedes the fade.
        fade->setOpacity(0);
        next->setGraphicsEffect(fade);
        QPointer<QWidget> fading = next;
        Anim::run(
            next, model_.changeAnimation(), [fade](double t) { fade->setOpacity(t); },
            [fading] {
                if (fading)
                    fading->setGraphicsEffect(nullptr); // effects cost a redraw per frame
            });
    }
}

} // namespace tarvenik
