#include "Tarvenik/Views/Explorer/ExplorerView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CoachMarks/CoachMarks.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/ResultsAnnouncer.h"
#include "Tarvenik/Views/Explorer/ResultsKeyFilter.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/FolderGuide/FolderGuideBar.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tarvenik {
namespace {

constexpr const char* chartHadKeyboardProperty = "tarvenikChartHadKeyboard";

constexpr int sidebarMinimum = 300;
constexpr int sidebarIdeal = 360;
constexpr int sidebarMaximum = 520;
constexpr int chartColumnMinimum = 420;
// What of a row's width is text that grows with the font: its size column and a few characters
// of its name.
constexpr double sidebarRowText = 130;

// The sidebar's least width, grown with the font so a row keeps a few characters of its name.
int sidebarLeast() {
    return static_cast<int>(
        std::lround(sidebarMinimum + sidebarRowText * (std::max(1.0, TextStyles::scale()) - 1)));
}

// A line of the separator colour across the window.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::separator(palette()));
    }
};

// `widget` inside margins of its own.
QWidget* padded(QWidget* widget, QWidget* parent, const QMargins& margins) {
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    widget->setParent(frame);
    layout->addWidget(widget);
    return frame;
}

// The chart between its margins; the one above gives way on a short screen (a laptop's at a
// desktop scale) before the chart does. The one below holds the changes' legend.
QWidget* chartFrame(QWidget* chart, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(44, 0, 44, 36);
    layout->setSpacing(0);
    layout->addSpacerItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Preferred));
    chart->setParent(frame);
    layout->addWidget(chart, 1);
    return frame;
}

} // namespace

ExplorerView::ExplorerView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The coach marks lie over the whole screen, above everything it holds; made first, their
    // buttons are the first Tab stops while a tip shows, read before the screen below it.
    new CoachMarks(model_, this);

    toolbar_ = new ResultsToolbar(model_, this);
    layout->addWidget(toolbar_);

    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setChildrenCollapsible(false);
    sidebar_ = new SidebarView(model_, split_);
    sidebar_->setMinimumWidth(sidebarLeast());
    sidebar_->setMaximumWidth(std::max(sidebarMaximum, sidebarLeast()));
    split_->addWidget(sidebar_);

    column_ = new QWidget(split_);
    auto* columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // At least this wide, and as wide as the tool strip's buttons need at a large font.
    columnLayout->addSpacerItem(
        new QSpacerItem(chartColumnMinimum, 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    toolStrip_ = new ToolStrip(model_, column_);
    columnLayout->addWidget(padded(toolStrip_, column_, QMargins(16, 12, 16, 0)));
    columnLayout->addWidget(padded(new FolderGuideBar(model_, column_), column_, QMargins(16, 10, 16, 0)));
    chart_ = new SunburstView(model_, column_);
    QWidget* chart = chartFrame(chart_, column_);
    columnLayout->addWidget(chart, 1);
    CoachAnchors::instance().registerAnchor(CoachStep::chart, chart);
    split_->addWidget(column_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setSizes({std::max(sidebarIdeal, sidebarLeast()), 10'000});
    layout->addWidget(split_, 1);

    layout->addWidget(new Divider(this));
    notice_ = new TrashNotice(model_, this);
    notice_->hide();
    layout->addWidget(notice_);
    bar_ = new DeleteListBar(model_, this);
    layout->addWidget(bar_);

    keys_ = new ResultsKeyFilter(model_, this);
    // Says what no focus or selection event tells.
    new ResultsAnnouncer(model_, this);
    // The screen itself holds the keyboard while no control does (not a Tab stop): a window
    // that is activated with nothing focused would otherwise give it to the first button.
    setFocusPolicy(Qt::ClickFocus);
    setProperty(ResultsKeyFilter::screenKeysProperty, true);
    // Named like the window, for a screen reader when the keyboard comes back to the screen.
    setAccessibleName(ResultsToolbar::windowTitle(model_));
    connect(&model_, &AppModel::scanTargetChanged, this,
            [this] { setAccessibleName(ResultsToolbar::windowTitle(model_)); });
    preview_ = new PreviewWindow(model_, this);
    FocusRule::setScope(this, [this](QWidget* leaving) -> QList<QWidget*> {
        // Leaving the search field by its keys: the rows it searched or selects in.
        if (leaving && leaving == static_cast<SidebarView*>(sidebar_)->searchBar()->field())
            return {rows(), lastView_, chart_};
        return keyboardHomes();
    });
    FocusRule::setLanding(this, [this] {
        const QList<QWidget*> targets = landing();
        // The one the rule takes: the first that can have the keyboard.
        landed_ = nullptr;
        for (QWidget* target : targets)
            if (FocusRule::canTake(target) && !FocusRule::isTabOnly(target) && isAncestorOf(target)) {
                landed_ = target;
                break;
            }
        return targets;
    });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != landed_)
            landed_ = nullptr;
        QWidget* content = static_cast<SidebarView*>(sidebar_)->content();
        if (now && (now == chart_ || (qobject_cast<QAbstractItemView*>(now) && content &&
                                      (now == content || content->isAncestorOf(now))))) {
            lastView_ = now;
            // Remembered by the window: the next results screen lands where this one was left.
            window()->setProperty(chartHadKeyboardProperty, now == chart_);
        }
    });

    connect(&model_, &AppModel::isShowingCleanupChanged, this, &ExplorerView::presentCleanup);
    connect(&model_, &AppModel::isConfirmingTrashChanged, this, &ExplorerView::presentConfirmation);
    connect(&model_, &AppModel::showTrashNoticeChanged, this,
            [this] { updateNotice(model_.changeAnimation()); });
    connect(&model_, &AppModel::lastTrashChanged, this, [this] { updateNotice(model_.changeAnimation()); });
    connect(notice_, &TrashNotice::dismissRequested, this, [this] {
        if (!model_.showTrashNotice())
            return;
        dismissing_ = true; // hidden with the default animation
        model_.setShowTrashNotice(false);
        dismissing_ = false;
    });

    updateNotice(std::nullopt);
    presentCleanup();
    presentConfirmation();
    // From construction, not from a show event: un-minimising shows the screen again.
    model_.startCoachMarksIfNeeded();
}

ExplorerView::~ExplorerView() {
    // Its children go next: nothing may ask the screen about them meanwhile.
    disconnect(focusWatch_);
    FocusRule::leaveScope(this);
    // Closed before the children go, without their close handlers running mid-destruction.
    if (confirmation_) {
        confirmation_->disconnect();
        delete confirmation_.data();
        model_.setIsConfirmingTrash(false);
    }
    if (cleanup_) {
        cleanup_->disconnect(this);
        delete cleanup_.data();
        model_.setIsShowingCleanup(false);
    }
}

bool ExplorerView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        toolbar_->applyWindowTitle();
        keys_->attach();
    }
    return QWidget::event(event);
}

QWidget* ExplorerView::rows() const {
    QWidget* content = static_cast<SidebarView*>(sidebar_)->content();
    if (!content || qobject_cast<QAbstractItemView*>(content))
        return content;
    return content->findChild<QAbstractItemView*>();
}

QList<QWidget*> ExplorerView::keyboardHomes() const {
    return {lastView_, rows(), chart_};
}

QList<QWidget*> ExplorerView::landing() const {
    if (window()->property(chartHadKeyboardProperty).toBool())
        return {chart_, rows()};
    return {rows(), chart_};
}

bool ExplorerView::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    if (landed_ && focus == landed_) {
        landed_ = nullptr;
        if (QWidget* stop = endStop(next); stop && stop != focus) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

QWidget* ExplorerView::endStop(bool first) const {
    QWidget* found = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled() ||
            w->focusProxy())
            continue;
        found = w;
        if (first)
            break;
    }
    return found;
}

void ExplorerView::contextMenuEvent(QContextMenuEvent* event) {
    // The Menu key or Shift+F10 while the screen itself has the keyboard: the selection's menu at
    // its row in the list, tree or search results the sidebar shows.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    for (RowListView* rows : sidebar_->findChildren<RowListView*>())
        if (rows->isVisible() && rows->openMenuForSelection())
            return;
}

void ExplorerView::presentCleanup() {
    if (!model_.isShowingCleanup()) {
        if (cleanup_)
            cleanup_->reject();
        return;
    }
    if (cleanup_)
        return;
    cleanup_ = new CleanupView(model_, this);
    cleanup_->setAttribute(Qt::WA_DeleteOnClose);
    connect(cleanup_, &QDialog::finished, this, [this] { model_.setIsShowingCleanup(false); });
    cleanup_->open();
}

void ExplorerView::presentConfirmation() {
    if (!model_.isConfirmingTrash()) {
        if (confirmation_)
            confirmation_->reject();
        return;
    }
    if (confirmation_)
        return;
    confirmation_ = new TrashConfirmation(model_, this);
    confirmation_->setAttribute(Qt::WA_DeleteOnClose);
    confirmation_->open();
}

void ExplorerView::updateNotice(const std::optional<ChangeAnimation>& change) {
    const bool shown = model_.showTrashNotice() && model_.lastTrash().has_value();
    if (shown == noticeShown_)
        return;
    noticeShown_ = shown;
    std::optional<ChangeAnimation> animation = change;
    if (!animation && dismissing_)
        animation = ChangeAnimation::standard();
    if (noticeAnimation_)
        noticeAnimation_->stop();
    if (!animation || !Anim::enabled()) {
        notice_->setGraphicsEffect(nullptr);
        notice_->setMaximumHeight(QWIDGETSIZE_MAX);
        notice_->setVisible(shown);
        return;
    }
    // Rises from the bottom edge and fades in; leaves the same way.
    const int full = notice_->sizeHint().height();
    auto* fade = new QGraphicsOpacityEffect(notice_);
    fade->setOpacity(shown ? 0 : 1);
    notice_->setGraphicsEffect(fade);
    notice_->show();
    QPointer<TrashNotice> notice = notice_;
    noticeAnimation_ = Anim::run(
        notice_, animation,
        [notice, shown, full](double t) {
            if (!notice)
                return;
            const double visible = shown ? t : 1 - t;
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(notice->graphicsEffect()))
                effect->setOpacity(visible);
            notice->setMaximumHeight(static_cast<int>(full * visible));
        },
        [this, notice] {
            if (!notice)
                return;
            notice->setGraphicsEffect(nullptr);
            notice->setMaximumHeight(QWIDGETSIZE_MAX);
            notice->setVisible(noticeShown_);
        });
}

} // namespace tarvenik
