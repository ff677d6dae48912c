/*
 * Keeps one explanation card in step with the model and cross-fades it when its subject changes.
 * The model's signals lead to refresh, which picks the subject, fills or hides the card and starts
 * the fade. While that runs, the new card's opacity comes from a graphics effect and paintEvent
 * draws a picture of the old card with the opposite opacity.
 */
#include "Tarvenik/Views/FolderGuide/FolderGuideBar.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Views/Kit/Anim.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace tarvenik {

namespace {

const ChangeAnimation crossFade = ChangeAnimation::easeInOut(0.12);

} // namespace

FolderGuideBar::FolderGuideBar(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), card_(new FolderGuideCard(this)) {
    setFixedHeight(barHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A child that was never hidden counts as visible to its parent even before the window opens,
    // so without this the empty card would pass for a shown one.
    card_->hide();
    for (auto signal : {&AppModel::hoveredChanged, &AppModel::selectedChanged, &AppModel::currentChanged,
                        &AppModel::hueByNodeChanged, &AppModel::rootChanged})
        connect(&model_, signal, this, &FolderGuideBar::refresh);
    refresh();
}

std::optional<FolderGuideBar::Subject> FolderGuideBar::subject(const AppModel& model) {
    // A hovered node replaces the selected one even when it has no entry or is of the hidden kind:
    // the next choice is then the open folder, not the selection.
    if (FileNode* candidate = model.hovered() ? model.hovered() : model.selected();
        candidate && candidate->kind() != FileNode::Kind::hidden) {
        const std::optional<FolderGuideEntry>& entry =
            candidate->isDirectory() ? model.detailedGuide(candidate) : model.guide(candidate);
        if (entry)
            return Subject{candidate, *entry,
                           candidate == model.hovered() ? FolderGuideContext::pointed
                                                        : FolderGuideContext::selected};
    }
    if (FileNode* current = model.current())
        if (const std::optional<FolderGuideEntry>& entry = model.detailedGuide(current))
            return Subject{current, *entry, FolderGuideContext::current};
    return std::nullopt;
}

std::optional<QColor> FolderGuideBar::accent(const AppModel& model, const FileNode* node) {
    const AppModel::HueMap& hues = model.hueByNode();
    if (auto found = hues.find(node); found != hues.end())
        return Palette::color(node, found->second, 1);
    return std::nullopt;
}

int FolderGuideBar::barHeight() {
    return std::max(leastHeight, FolderGuideCard::neededHeight());
}

FolderGuideCard* FolderGuideBar::card() const {
    // Asks whether the card itself is hidden, not whether the window is on screen.
    return card_->isVisibleTo(this) ? card_ : nullptr;
}

QSize FolderGuideBar::sizeHint() const {
    return {maximumCardWidth, height()};
}

QSize FolderGuideBar::minimumSizeHint() const {
    return {0, height()};
}

QRect FolderGuideBar::cardRect() const {
    // A bar 1000 wide gives a card of 760 at x 120; a bar 500 wide is filled from x 0.
    const int w = std::min(width(), maximumCardWidth);
    return {(width() - w) / 2, 0, w, height()};
}

void FolderGuideBar::changeEvent(QEvent* event) {
    // The card's lines follow the desktop's font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        setFixedHeight(barHeight());
    QWidget::changeEvent(event);
}

void FolderGuideBar::resizeEvent(QResizeEvent* event) {
    card_->setGeometry(cardRect());
    QWidget::resizeEvent(event);
}

void FolderGuideBar::refresh() {
    const std::optional<Subject> next = subject(model_);
    const FileNode* nextNode = next ? next->node : nullptr;
    // Nothing shown before and nothing now also counts as the same subject, so no fade starts.
    const bool sameSubject = nextNode == shownNode_;
    // The picture must be taken before setContent or hide below changes the card.
    if (!sameSubject && card_->isVisibleTo(this) && Anim::enabled() && isVisible())
        leaving_ = card_->grab();
    shownNode_ = nextNode;
    if (!next) {
        card_->hide();
    } else {
        const std::optional<QColor> ring = accent(model_, next->node);
        card_->setContent(FolderGuideCard::content(*next->node, next->entry, next->context, ring,
                                                   model_.services().folders.home));
        card_->setGeometry(cardRect());
        card_->show();
    }
    if (sameSubject)
        return;
    // A new subject: the old card fades out while the new one fades in.
    auto* effect = new QGraphicsOpacityEffect(card_);
    effect->setOpacity(0);
    // The card owns the effect and deletes the one it replaces, so the animation step looks the
    // effect up again instead of keeping a pointer.
    card_->setGraphicsEffect(effect);
    // Two runs at once would both write fade_ and the opacity. The QPointer is null once the old
    // animation object is gone.
    if (fading_)
        fading_->stop();
    fade_ = 0;
    fading_ = Anim::run(
        this, crossFade,
        [this](double t) {
            fade_ = t;
            if (auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(card_->graphicsEffect()))
                opacity->setOpacity(t);
            update();
        },
        [this] {
            card_->setGraphicsEffect(nullptr);
            leaving_ = QPixmap();
            update();
        });
}

void FolderGuideBar::paintEvent(QPaintEvent*) {
    if (leaving_.isNull() || fade_ >= 1)
        return;
    QPainter painter(this);
    // The bar paints before its child, so the old picture lies beneath the new card: at fade_ 0.25
    // it still has opacity 0.75.
    painter.setOpacity(1 - fade_);
    painter.drawPixmap(cardRect().topLeft(), leaving_);
}

} // namespace tarvenik
