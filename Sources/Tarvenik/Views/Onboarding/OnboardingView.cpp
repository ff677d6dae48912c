#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Access/LiveStatus.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/LinkButton.h"
#include "Tarvenik/Views/Kit/ProminentButton.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Onboarding/OnboardingPages.h"
#include "Tarvenik/Views/Onboarding/PageDots.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvenik {

namespace {

// What a page says, its title first, one text a line: its labels in the order they were made,
// which is the order they are shown in.
QString pageText(const QWidget* page) {
    QStringList texts;
    if (page)
        for (const QLabel* label : page->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace

OnboardingView::OnboardingView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The page scrolls where the screen is too short for it; the buttons stay below it.
    auto* pageScroll = new SheetScrollArea(this);
    // The page's place says each new page to a screen reader: the keyboard stays on the buttons.
    live_ = new LiveStatus(pageScroll);
    // Its labels' texts are said through it, once: not again as each label's own name change.
    Announce::quietNames(live_);
    pageArea_ = new QVBoxLayout(live_);
    pageArea_->setContentsMargins(44, 36, 44, 0);
    pageScroll->setWidget(live_);
    column->addWidget(pageScroll, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(24, 16, 24, 16);
    skip_ = makeLinkButton(tr("Skip Tour"), this);
    // Hidden on the last page but keeping its place, so the dots do not move.
    QSizePolicy keepPlace = skip_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    skip_->setSizePolicy(keepPlace);
    connect(skip_, &QPushButton::clicked, this, [this] { model_.finishOnboarding(); });
    bar->addWidget(skip_);
    bar->addStretch(1);
    dots_ = new PageDots(pageCount, this);
    bar->addWidget(dots_);
    bar->addStretch(1);
    back_ = new QPushButton(tr("Back"), this);
    back_->setAutoDefault(false);
    // As tall as the primary button beside it, which keeps its title clear of its focus ring.
    back_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    FocusRing::attach(back_);
    connect(back_, &QPushButton::clicked, this, &OnboardingView::goBack);
    bar->addWidget(back_);
    bar->addSpacing(8 - bar->spacing());
    primary_ = new ProminentButton(QString(), this);
    primary_->setDefault(true);
    connect(primary_, &QPushButton::clicked, this, &OnboardingView::goOn);
    bar->addWidget(primary_);
    column->addLayout(bar);
    // Return presses the focused button; elsewhere it stays the primary button's.
    ButtonKeys::pressOnReturn(this);

    // The ready page shows the model's current access flag.
    connect(&model_, &AppModel::hasFullDiskAccessChanged, this, [this] {
        if (page_ == pageCount - 1)
            showPage(page_, false);
    });
    showPage(0, false);
}

QSize OnboardingView::sizeHint() const {
    return designSize.expandedTo(QWidget::sizeHint());
}

void OnboardingView::goBack() {
    if (page_ > 0) {
        showPage(page_ - 1, true);
        announcePage();
    }
}

void OnboardingView::goOn() {
    if (page_ >= pageCount - 1) {
        model_.finishOnboarding();
        return;
    }
    showPage(page_ + 1, true);
    announcePage();
}

void OnboardingView::announcePage() {
    live_->say(pageText(pageWidget_));
}

void OnboardingView::showPage(int page, bool animated) {
    page_ = page;
    QPointer<QWidget> old = pageWidget_;
    QWidget* next = OnboardingPages::make(page_, model_, pageArea_->parentWidget());
    pageWidget_ = next;
    if (old)
        delete old.data();
    pageArea_->addWidget(next);
    updateButtons();
    if (!animated || !Anim::enabled())
        return;
    // The new page comes in from the trailing edge while it fades in.
    auto* fade = new QGraphicsOpacityEffect(next);
    fade->setOpacity(0);
    next->setGraphicsEffect(fade);
    const int shift = 40;
    next->move(next->x() + shift, next->y());
    QPointer<QWidget> moving = next;
    Anim::run(
        next, ChangeAnimation::easeOut(0.25),
        [moving, fade, shift](double t) {
            if (!moving)
                return;
            fade->setOpacity(t);
            moving->move(moving->parentWidget()->contentsRect().x() + 44 + static_cast<int>(shift * (1 - t)),
                         moving->y());
        },
        [moving] {
            if (moving) {
                moving->setGraphicsEffect(nullptr);
                if (QLayout* layout = moving->parentWidget()->layout())
                    layout->invalidate();
            }
        });
}

void OnboardingView::updateButtons() {
    const bool last = page_ == pageCount - 1;
    skip_->setVisible(!last);
    back_->setVisible(page_ >= 1);
    primary_->setText(last ? tr("Get Started") : tr("Continue"));
    dots_->setCurrent(page_);
}

} // namespace tarvenik
