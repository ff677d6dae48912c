#include "Tarvenik/Views/Explorer/DeleteListBar.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/NodeDrag.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvenik {
namespace {

constexpr int leastHeight = 64;
constexpr int summaryWidth = 130;
constexpr int rowPadding = 4; // above and below the chips

// The node's own data, or plain text (UTF-8 or not); a list of URLs alone is not a node.
bool carriesNodePath(const QMimeData* data) {
    if (!data)
        return false;
    if (data->hasFormat(QString::fromLatin1(nodePathMimeType)))
        return true;
    const QStringList formats = data->formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& format) { return format.startsWith(QLatin1String("text/plain")); });
}

bool isListed(const std::vector<FileNode*>& list, const FileNode* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

} // namespace

DeleteListBar::DeleteListBar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAcceptDrops(true);
    scheduler_ = [this](std::chrono::milliseconds wait, std::function<void()> done) {
        QTimer::singleShot(wait, Qt::PreciseTimer, this, std::move(done));
    };

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(12);

    block_ = new QWidget(this);
    QWidget* block = block_;
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(2);
    blockLayout->addStretch(1);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    title_ = new QLabel(block);
    title_->setFixedSize(16, 16);
    heading->addWidget(title_);
    titleText_ = new QLabel(tr("Delete List"), block);
    titleText_->setFont(TextStyles::font(TextStyle::headline));
    heading->addWidget(titleText_);
    heading->addStretch(1);
    blockLayout->addLayout(heading);
    // Cut at its end should a count and total ever need more than the block's width.
    summary_ = new ElidedLabel(QString(), TextStyle::caption, block);
    blockLayout->addWidget(summary_);
    blockLayout->addStretch(1);
    layout->addWidget(block);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus); // the chips are the stops, not the row around them
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->viewport()->installEventFilter(this);
    auto* rowWidget = new QWidget(scroll_);
    rowWidget->setAutoFillBackground(false);
    row_ = new QHBoxLayout(rowWidget);
    row_->setContentsMargins(0, rowPadding, 0, rowPadding);
    row_->setSpacing(8);
    // Cut at its end to what the row shows: wider, it would run out of sight under Clear.
    hint_ = new ElidedLabel(tr("Drag items here from the chart or list, or click the trash button on a row. "
                               "Nothing is deleted until you move them to the Trash."),
                            TextStyle::callout, rowWidget);
    hint_->setElideMode(Qt::ElideRight);
    hint_->setAccessibleName(hint_->text());
    row_->addWidget(hint_);
    row_->addStretch(1);
    scroll_->setWidget(rowWidget);
    rowWidget->setAutoFillBackground(false); // the bar's own fill shows through
    layout->addWidget(scroll_, 1);

    clear_ = new QPushButton(tr("Clear"), this);
    clear_->setAutoDefault(false);
    FocusRing::attach(clear_);
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clearCollector(); });
    layout->addWidget(clear_);

    trash_ = new QPushButton(tr("Move to Trash"), this);
    trash_->setAutoDefault(false);
    trash_->setIconSize(QSize(15, 15));
    trash_->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #FF3B30; color: white; border: none;"
                       " border-radius: 6px; padding: 5px 12px; }"
                       "QPushButton:hover { background-color: #E6352B; }"
                       "QPushButton:pressed { background-color: #C92E25; }"));
    FocusRing::attach(trash_, 6);
    connect(trash_, &QPushButton::clicked, this, [this] { model_.setIsConfirmingTrash(true); });

    // A chip reached by Tab scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* w = now; w && w != this; w = w->parentWidget())
            if (auto* chip = qobject_cast<DeleteListChip*>(w)) {
                scroll_->ensureWidgetVisible(chip, 0, 0);
                return;
            }
    });
    layout->addWidget(trash_);

    connect(&model_, &AppModel::collectorChanged, this, &DeleteListBar::refresh);
    connect(&model_, &AppModel::collectorAddsChanged, this, &DeleteListBar::flash);
    connect(&model_, &AppModel::rootChanged, this, [this] {
        dropAllChips(); // chips of the old tree go with it
        refresh();
    });
    refreshColours();
    refresh();
    fitToFont();
    CoachAnchors::instance().registerAnchor(CoachStep::collector, this);
}

void DeleteListBar::fitToFont() {
    // The heading and the count as wide as a larger font makes them (the heading never cut), the
    // bar as tall as the block, a chip or a button then is.
    const double scale = std::max(1.0, TextStyles::scale());
    const int heading = title_->width() + 4 + titleText_->sizeHint().width();
    block_->setFixedWidth(std::max(static_cast<int>(std::ceil(summaryWidth * scale)), heading));
    const int chip = DeleteListChip::neededHeight() + 2 * rowPadding;
    const int block = block_->layout()->minimumSize().height() + 2 * rowPadding;
    const int buttons = std::max(clear_->sizeHint().height(), trash_->sizeHint().height()) + 2 * rowPadding;
    setFixedHeight(std::max({leastHeight, chip, block, buttons}));
}

QString DeleteListBar::summary(const std::vector<FileNode*>& list) {
    if (list.empty())
        return tr("Empty");
    std::int64_t total = 0;
    for (const FileNode* node : list)
        total += node->size();
    return tr("%Ln item(s) · %1", nullptr, static_cast<int>(list.size())).arg(ByteCount::format(total));
}

QString DeleteListBar::summaryText() const {
    return summary_->text();
}

QList<DeleteListChip*> DeleteListBar::chips() const {
    QList<DeleteListChip*> ordered;
    for (FileNode* node : model_.collector())
        if (DeleteListChip* chip = chips_.value(node))
            ordered << chip;
    return ordered;
}

void DeleteListBar::refresh() {
    const std::vector<FileNode*>& list = model_.collector();
    summary_->setText(summary(list));
    hint_->setVisible(list.empty());
    // Clear and Move to Trash go with the last item (the keyboard goes where the focus rule says).
    clear_->setVisible(!list.empty());
    trash_->setVisible(!list.empty());
    syncChips();
}

void DeleteListBar::syncChips() {
    const std::vector<FileNode*>& list = model_.collector();
    const bool animated = model_.changeAnimation().has_value() && Anim::enabled();
    for (auto it = chips_.begin(); it != chips_.end();) {
        if (isListed(list, it.key())) {
            ++it;
            continue;
        }
        DeleteListChip* chip = it.value();
        it = chips_.erase(it);
        removeChip(chip, animated);
    }
    // The list only ever grows at its end, so new chips go after the others.
    for (FileNode* node : list) {
        if (chips_.contains(node))
            continue;
        auto* chip = new DeleteListChip(model_, node, row_->parentWidget());
        chips_.insert(node, chip);
        row_->insertWidget(row_->count() - 1, chip);
        chip->show(); // now, not at the next turn of the event loop: the row lays it out at once
        // Tab order as seen: after the chips before it, before Clear and Move to Trash.
        QWidget* before = clear_->previousInFocusChain();
        while (before != clear_ && before->focusPolicy() == Qt::NoFocus)
            before = before->previousInFocusChain();
        QWidget::setTabOrder(before, chip);
        QWidget::setTabOrder(chip, chip->removeButton());
        if (animated) {
            chip->setAppearance(0);
            QPointer<DeleteListChip> guarded = chip;
            Anim::run(
                chip, model_.changeAnimation(),
                [guarded](double t) {
                    if (guarded)
                        guarded->setAppearance(t);
                },
                [this, guarded] {
                    const std::vector<FileNode*>& list = model_.collector();
                    if (guarded && !list.empty() && chips_.value(list.back()) == guarded)
                        showWhole(guarded);
                });
        }
    }
}

void DeleteListBar::removeChip(DeleteListChip* chip, bool animated) {
    chip->setLeaving();
    passFocusOn(chip);
    if (!animated) {
        row_->removeWidget(chip);
        if (chip->isRemovingItself()) { // inside its own button's press: later
            chip->hide();
            chip->deleteLater();
        } else {
            delete chip;
        }
        return;
    }
    QPointer<DeleteListChip> guarded = chip;
    Anim::run(
        chip, model_.changeAnimation(),
        [guarded](double t) {
            if (guarded)
                guarded->setAppearance(1 - t);
        },
        [guarded] {
            if (guarded)
                guarded->deleteLater();
        });
}

void DeleteListBar::passFocusOn(DeleteListChip* leaving) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != leaving && !leaving->isAncestorOf(focus)))
        return;
    // To the next chip, else the one before; with the list empty, where the focus rule says.
    const QList<DeleteListChip*> shown = chips();
    DeleteListChip* next = nullptr;
    for (DeleteListChip* chip : shown)
        if (chip->x() > leaving->x()) {
            next = chip;
            break;
        }
    if (!next && !shown.isEmpty())
        next = shown.back();
    if (next) {
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    FocusRule::moveFrom(leaving, leaving);
}

void DeleteListBar::dropAllChips() {
    for (DeleteListChip* chip : std::as_const(chips_)) {
        row_->removeWidget(chip);
        delete chip;
    }
    chips_.clear();
}

void DeleteListBar::showWhole(DeleteListChip* chip) {
    // Laid out now, not at the next turn of the event loop: the row's width and the scroll
    // range first (the scroll area sizes the row), then the chips' places in it.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &request);
    row_->activate();
    scroll_->ensureWidgetVisible(chip, 0, 0);
}

// ---- Flash ----------------------------------------------------------------------------------

void DeleteListBar::flash() {
    // The newest item is the last: in view at once (and again when its entry animation ends).
    const std::vector<FileNode*>& list = model_.collector();
    if (DeleteListChip* last = list.empty() ? nullptr : chips_.value(list.back()))
        showWhole(last);
    fadeFlash(true, 0.15);
    // Each addition ends its own flash; earlier waits run on, so a burst ends with its first.
    QPointer<DeleteListBar> self(this);
    scheduler_(flashHold, [self] {
        if (self)
            self->fadeFlash(false, 0.5);
    });
}

void DeleteListBar::fadeFlash(bool on, double seconds) {
    flashing_ = on;
    if (flashFade_)
        flashFade_->stop();
    const double from = flashLevel_;
    const double to = on ? 1 : 0;
    flashFade_ = Anim::run(this, ChangeAnimation::easeOut(seconds), [this, from, to](double t) {
        flashLevel_ = from + (to - from) * t;
        update();
    });
}

// ---- Drops ----------------------------------------------------------------------------------

void DeleteListBar::setTargeted(bool on) {
    if (targeted_ == on)
        return;
    targeted_ = on;
    update();
}

void DeleteListBar::dragEnterEvent(QDragEnterEvent* event) {
    if (!carriesNodePath(event->mimeData()))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setTargeted(true);
}

void DeleteListBar::dragMoveEvent(QDragMoveEvent* event) {
    if (!carriesNodePath(event->mimeData()))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DeleteListBar::dragLeaveEvent(QDragLeaveEvent* event) {
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void DeleteListBar::dropEvent(QDropEvent* event) {
    setTargeted(false);
    // Accepted whatever it holds; what names no node of the open scan is ignored quietly.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    std::optional<std::string> path = droppedNodePath(event->mimeData());
    if (!path || !carriesNodePath(event->mimeData()))
        return;
    // Applied after the drop returns: the model may raise an alert, which must not open
    // inside the drag's own event loop.
    QTimer::singleShot(0, this, [this, path = std::move(*path)] { addToList(path); });
}

void DeleteListBar::addToList(const std::string& path) {
    // Exactly the dropped bytes against the open scan: no trimming, no splitting, no disk.
    FileNode* root = model_.root();
    if (!root)
        return;
    if (FileNode* node = root->descendant(path))
        model_.addToCollector(node, true);
}

// ---- Look -----------------------------------------------------------------------------------

void DeleteListBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    if (flashLevel_ > 0)
        painter.fillRect(rect(), Theme::withOpacity(Theme::red(), 0.14 * flashLevel_));
    painter.fillRect(rect(), targeted_ ? Theme::withOpacity(Theme::accent(colours), 0.12)
                                       : Theme::withOpacity(Theme::underPageBackground(colours), 0.6));
    if (targeted_)
        painter.fillRect(QRect(0, 0, width(), 2), Theme::accent(colours));
}

void DeleteListBar::refreshColours() {
    const QColor secondary = Theme::secondaryLabel(palette());
    title_->setPixmap(Symbols::pixmap("trash", 16, Theme::primaryLabel(palette())));
    summary_->setColor(secondary);
    hint_->setColor(secondary);
    trash_->setIcon(Symbols::icon("trash", 15, Qt::white));
}

void DeleteListBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshColours();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

bool DeleteListBar::eventFilter(QObject* watched, QEvent* event) {
    // The row scrolls sideways with an ordinary wheel too.
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        if (delta.x() == 0 && delta.y() != 0) {
            QScrollBar* bar = scroll_->horizontalScrollBar();
            bar->setValue(bar->value() - delta.y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvenik
