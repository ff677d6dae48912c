/*
 * Shows one line with the total space cleaned up and a button that opens the list of past cleanups
 * in a popup below it. The total is read from the model at construction and again on each
 * historyChanged signal. A click on the button leads to toggleList, which closes a visible popup
 * or builds a new one. The popup is a separate window that deletes itself on closing, and the
 * event filter notes the moment it hides, so that toggleList can tell a dismissing click from a
 * request to open.
 */
#include "Tarvenik/Views/Home/CleanupHistoryFooter.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/CleanupHistoryList.h"
#include "Tarvenik/Views/Kit/Access/AccessibleWindows.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tarvenik {

namespace {

class SparklesIcon final : public QWidget {
public:
    explicit SparklesIcon(QWidget* parent) : QWidget(parent) {
        // The icon is a square as high as one line of callout text, so it matches the label beside
        // it.
        const int size = QFontMetrics(TextStyles::font(TextStyle::callout)).height();
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::draw(painter, QRectF(rect()), "sparkles", Theme::accent(palette()));
    }
};

} // namespace

QString CleanupHistoryFooter::totalText(std::int64_t bytes) {
    return tr("Tarvenik has cleaned up %1 so far").arg(ByteCount::format(bytes));
}

CleanupHistoryFooter::CleanupHistoryFooter(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new SparklesIcon(this));
    total_ = new ToneLabel(QString(), TextStyle::callout, Tone::secondary, std::nullopt, this);
    row->addWidget(total_);
    history_ =
        new CardButton(tr("History"), std::string(), CardButton::Style::link, CardButton::Size::small, this);
    history_->setFont(TextStyles::font(TextStyle::callout));
    row->addWidget(history_);
    row->addStretch(1);
    connect(history_, &QAbstractButton::clicked, this, &CleanupHistoryFooter::toggleList);
    connect(&model_, &AppModel::historyChanged, this, &CleanupHistoryFooter::refresh);
    refresh();
}

// The popup has no parent, so Qt would not delete it along with this widget. The QPointer is null
// if it has already gone.
CleanupHistoryFooter::~CleanupHistoryFooter() {
    if (popup_)
        popup_->deleteLater();
}

QString CleanupHistoryFooter::shownTotal() const {
    return total_->text();
}

QFrame* CleanupHistoryFooter::popup() const {
    return popup_;
}

bool CleanupHistoryFooter::isShowingList() const {
    return popup_ && popup_->isVisible();
}

void CleanupHistoryFooter::refresh() {
    total_->setText(totalText(model_.history().totalBytes()));
}

void CleanupHistoryFooter::toggleList() {
    if (isShowingList()) {
        popup_->close();
        return;
    }
    // Pressing the button while the popup is open hides the popup first, so the click that follows
    // finds nothing showing. If it comes 120 ms after the hide, 120 < 300 and it is swallowed; the
    // stamp is cleared so that the next click opens the list at once. A click 400 ms after the
    // hide opens a new popup.
    if (closedAt_.isValid() && closedAt_.elapsed() < reopenGuardMs) {
        closedAt_.invalidate();
        return;
    }
    auto* frame = new QFrame(nullptr, Qt::Popup);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Window);
    // A window without a parent does not inherit this widget's palette, so it is copied.
    frame->setPalette(palette());
    // A window of the program's for a screen reader, named as the list it holds.
    AccessibleWindows::setRole(frame, QAccessible::Window);
    frame->setAccessibleName(CleanupHistoryList::tr("Cleanup history"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(new CleanupHistoryList(model_, frame));
    frame->installEventFilter(this);
    popup_ = frame;
    popupIdentity_ = frame;
    // Hanging from the button's bottom edge, centred on it, kept on the screen.
    const QRect area = history_->screen() ? history_->screen()->availableGeometry() : QRect();
    // Sizing comes before placing, because the position is worked out from frame->size().
    frame->adjustSize();
    const QRect anchor(history_->mapToGlobal(QPoint(0, 0)), history_->size());
    frame->move(area.isValid() ? ScreenFit::hangingOrigin(anchor, frame->size(), area, 4)
                               : anchor.bottomLeft() + QPoint(0, 4));
    frame->show();
}

bool CleanupHistoryFooter::eventFilter(QObject* watched, QEvent* event) {
    // Only the time is taken here; the event itself goes on to the popup unhandled.
    if (event->type() == QEvent::Hide && watched == popupIdentity_)
        closedAt_.start();
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvenik
