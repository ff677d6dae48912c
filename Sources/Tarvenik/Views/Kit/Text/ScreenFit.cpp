#include "Tarvenik/Views/Kit/Text/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace tarvenik {

namespace {

const char* const fittedProperty = "tarvenikFitsScreen";
const char* const keptProperty = "tarvenikKeptInside";
const char* const unlimitedProperty = "tarvenikGrowsPastRoom";

QScreen* screenOf(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle(); handle && handle->screen())
        return handle->screen();
    if (const QWidget* parent = window.parentWidget())
        if (const QWindow* handle = parent->window()->windowHandle(); handle && handle->screen())
            return handle->screen();
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

const char* const frameProperty = "tarvenikNormalFrame";

// The frame the desktop adds around `handle` in its normal state, where it has been framed.
// Maximised a window loses its borders and full screen its whole frame: each side is the
// largest the window has had, so a window back from those states gets the room it had.
std::optional<QMargins> normalFrame(QWindow* handle) {
    if (!handle)
        return std::nullopt;
    const QMargins now = handle->frameMargins();
    const QVariant kept = handle->property(frameProperty);
    if (now.isNull())
        return kept.isValid() ? std::optional(kept.value<QMargins>()) : std::nullopt;
    QMargins frame = kept.isValid() ? kept.value<QMargins>() : now;
    frame = QMargins(std::max(frame.left(), now.left()), std::max(frame.top(), now.top()),
                     std::max(frame.right(), now.right()), std::max(frame.bottom(), now.bottom()));
    if (!kept.isValid() || frame != kept.value<QMargins>())
        handle->setProperty(frameProperty, QVariant::fromValue(frame));
    return frame;
}

// The frame the desktop adds: the window's own once it is known, else another shown window's,
// its parent's first (the desktop decorates its windows alike).
QMargins frameOf(const QWidget& window) {
    if (std::optional<QMargins> own = normalFrame(window.windowHandle()))
        return *own;
    if (const QWidget* parent = window.parentWidget())
        if (std::optional<QMargins> frame = normalFrame(parent->window()->windowHandle()))
            return *frame;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() &&
            (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog))
            if (std::optional<QMargins> frame = normalFrame(other->windowHandle()))
                return *frame;
    return {};
}

bool framed(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && !handle->frameMargins().isNull();
}

// `rect` moved inside `area`; its top-left corner wins where it is the larger, so a title bar
// or a popup's beginning stays in view.
QRect keptInside(QRect rect, const QRect& area) {
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

// Moves a shown window inside the available area by its frame where it lies outside; one the
// window manager maximised or made full screen is where it put it.
void moveInside(QWidget& window) {
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect area = ScreenFit::availableArea(window);
    const QMargins frame = frameOf(window);
    const QRect outer = window.geometry().marginsAdded(frame);
    const QRect inside = keptInside(outer, area);
    if (inside != outer)
        window.setGeometry(window.geometry().translated(inside.topLeft() - outer.topLeft()));
}

bool placedByProgram(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return window.parentWidget() && (type == Qt::Dialog || type == Qt::Sheet);
}

// Places a window when it is shown, and moves it inside once the window manager framed it:
// until then the frame is an estimate, and a window manager that honours the client's place
// (its frame around it) can leave a title bar above the screen or under a panel.
class Keeper : public QObject {
public:
    explicit Keeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        settle_.setInterval(50);
        connect(&settle_, &QTimer::timeout, this, &Keeper::settle);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            // Before it is on screen: its place in client coordinates, which mean the same to
            // every window manager.
            if (placedByProgram(window_))
                ScreenFit::place(window_);
            checks_ = 0;
            settle_.start();
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            settle_.stop();
        } else if (event->type() == QEvent::Move && settle_.isActive() && framed(window_)) {
            settle();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Once framed, moved inside once. After a second without a frame (no window manager, or
    // one that is slow) moved inside by the estimate, and again should the frame come within
    // ten: a window manager that frames the window late places it by its own lights.
    void settle() {
        if (!window_.isVisible()) {
            settle_.stop();
            return;
        }
        if (!framed(window_)) {
            if (++checks_ == 20)
                moveInside(window_);
            if (checks_ >= 200)
                settle_.stop();
            return;
        }
        settle_.stop();
        moveInside(window_);
        // A window manager that was slow to frame it can still be placing it: looked at again
        // shortly after.
        for (const int ms : {400, 1500})
            QTimer::singleShot(ms, this, [this] {
                if (window_.isVisible() && framed(window_))
                    moveInside(window_);
            });
    }

    QWidget& window_;
    QTimer settle_;
    int checks_ = 0;
};

// Caps the window's limits by the room, and its size where it is larger (`resizing`). A window
// that may grow past the room keeps its greatest size, and a maximised or full-screen one its
// size: the window manager gave it that.
void applyRoom(QWidget& window, bool resizing = true) {
    const QSize room = ScreenFit::room(window);
    const bool unlimited = window.property(unlimitedProperty).toBool();
    if (!unlimited)
        window.setMaximumSize(room);
    // A minimum of the window's own stays its layout's until it is larger than the room.
    if (const QSize least = window.minimumSize();
        least.width() > room.width() || least.height() > room.height())
        window.setMinimumSize(least.boundedTo(room));
    if (unlimited && (!resizing || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))))
        return;
    if (window.width() > room.width() || window.height() > room.height()) {
        window.resize(window.size().boundedTo(room));
        // A sheet or a window of another one is placed by the program: again for its new size.
        if (window.isVisible() && window.parentWidget())
            ScreenFit::place(window);
    }
}

class Fitter : public QObject {
public:
    explicit Fitter(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            opening_ = true;
            applyRoom(window_);
            // The desktop tells the frame it adds once the window is shown: fitted again then.
            QTimer::singleShot(0, this, [this] {
                if (window_.isVisible())
                    applyRoom(window_);
            });
        } else if (watched == &window_ && (event->type() == QEvent::ScreenChangeInternal ||
                                           (event->type() == QEvent::Move && window_.isVisible()))) {
            // Also once the window manager framed it (it moves the window into its frame). A
            // window the user may make larger is resized only until then, or on another screen.
            applyRoom(window_, opening_ || event->type() == QEvent::ScreenChangeInternal);
            if (framed(window_))
                opening_ = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    bool opening_ = false;
};

} // namespace

QRect ScreenFit::availableArea(const QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return {0, 0, 1024, 768};
    const QRect area = screen->availableGeometry();
    // At a fractional scale the window, its frame and the area each round to whole device
    // pixels on their own: a point kept free at each edge, so the frame never lies a pixel over.
    const qreal ratio = screen->devicePixelRatio();
    return ratio == std::floor(ratio) ? area : area.adjusted(1, 1, -1, -1);
}

QSize ScreenFit::room(const QWidget& window) {
    const QMargins frame = frameOf(window);
    const QSize area = availableArea(window).size();
    return {std::max(1, area.width() - frame.left() - frame.right()),
            std::max(1, area.height() - frame.top() - frame.bottom())};
}

QSize ScreenFit::capped(QSize preferred, const QWidget& window) {
    return preferred.boundedTo(room(window));
}

void ScreenFit::keepInside(QWidget& window) {
    if (!window.property(keptProperty).toBool()) {
        window.setProperty(keptProperty, true);
        new Keeper(window);
    }
}

void ScreenFit::fit(QWidget& window, QSize preferred, Growth growth) {
    window.setProperty(unlimitedProperty, growth == Growth::unlimited);
    if (!window.property(fittedProperty).toBool()) {
        window.setProperty(fittedProperty, true);
        new Fitter(window);
        keepInside(window);
    }
    applyRoom(window);
    QSize size = capped(preferred, window);
    // Shorter than it wants: the scroll bar shows, beside content laid out for the preferred
    // width. Made wider now, not once shown (a window manager can move a framed window that
    // is resized).
    if (const auto* area = window.findChild<SheetScrollArea*>(); area && size.height() < preferred.height())
        size.setWidth(
            std::min(room(window).width(), size.width() + area->verticalScrollBar()->sizeHint().width()));
    window.resize(size.expandedTo(window.minimumSize()));
}

void ScreenFit::place(QWidget& window) {
    const QRect area = availableArea(window);
    const QMargins frame = frameOf(window);
    QRect outer = window.geometry().marginsAdded(frame);
    // Centred over the window it belongs to, else over the screen; then inside the screen.
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    outer.moveCenter(owner ? owner->geometry().center() : area.center());
    outer = keptInside(outer, area);
    // In client coordinates: a move() before the window manager framed the window places the
    // client where the frame was meant to be.
    window.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window.size()));
}

QPoint ScreenFit::hangingOrigin(const QRect& anchor, QSize size, const QRect& area, int gap) {
    int y = anchor.bottom() + 1 + gap;
    if (y + size.height() > area.bottom() + 1)
        y = anchor.top() - gap - size.height();
    return keptInside(QRect(QPoint(anchor.center().x() - size.width() / 2, y), size), area).topLeft();
}

// ---- SheetScrollArea ---------------------------------------------------------------------------

SheetScrollArea::SheetScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not a stop of Tab: the controls inside are, and the area follows them.
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The bar takes its width from the content: while it shows, the area asks for that more.
    verticalScrollBar()->installEventFilter(this);
}

int SheetScrollArea::barWidth() const {
    return verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0;
}

bool SheetScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateGeometry();
    // The window's size follows the content's (the area filters its content's events): a new
    // page or text asks it again.
    if (widget() && watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

namespace {

// The width a content asks for and the least it takes, its own limits included (a form of a
// fixed width keeps it).
int hintedWidth(const QWidget& content) {
    return std::clamp(content.sizeHint().width(), content.minimumWidth(), content.maximumWidth());
}
int leastWidth(const QWidget& content) {
    return std::max(content.minimumSizeHint().width(), content.minimumWidth());
}

} // namespace

QSize SheetScrollArea::sizeHint() const {
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int width = hintedWidth(*content);
    return {width + barWidth(), heightForWidth(width)};
}

QSize SheetScrollArea::minimumSizeHint() const {
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::minimumSizeHint();
    // As narrow as the content allows, as short as a few lines.
    const int lines = 3 * fontMetrics().height();
    return {leastWidth(*content) + barWidth(), std::min(lines, heightForWidth(hintedWidth(*content)))};
}

bool SheetScrollArea::hasHeightForWidth() const {
    return widget() != nullptr;
}

int SheetScrollArea::heightForWidth(int width) const {
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::heightForWidth(width);
    int height = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    if (height < 0)
        height = content->sizeHint().height();
    height = std::max(height, content->minimumSizeHint().height());
    return std::min(height, maximumHeight());
}

// ---- FittingMessageBox -------------------------------------------------------------------------

FittingMessageBox::FittingMessageBox(QWidget* parent) : QMessageBox(parent) {
    ScreenFit::keepInside(*this);
}

void FittingMessageBox::setTextWidget(QWidget* text) {
    textWidget_ = text;
    placeTextWidget();
}

void FittingMessageBox::placeTextWidget() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!textWidget_ || texts_ || !grid || !label || grid->indexOf(textWidget_) >= 0)
        return;
    // The box lays itself out anew when its icon or informative text is set: the label is back.
    const int at = grid->indexOf(label);
    if (at < 0)
        return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    label->hide();
    grid->addWidget(textWidget_, row, column, rowSpan, columnSpan);
    textWidget_->show();
}

int FittingMessageBox::wrapTexts() {
    if (texts_)
        return texts_->height();
    auto* grid = qobject_cast<QGridLayout*>(layout());
    QWidget* label = textWidget_;
    if (!label || !grid || grid->indexOf(label) < 0)
        label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !label || grid->indexOf(label) < 0)
        return 0;
    auto* informative = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (informative && grid->indexOf(informative) < 0)
        informative = nullptr;
    // The texts as the box laid them out, from the first line to the last.
    const QRect span = informative ? label->geometry().united(informative->geometry()) : label->geometry();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    int lastRow = row + rowSpan - 1;
    if (informative) {
        int infoRow = 0, infoColumn = 0, infoRowSpan = 0, infoColumnSpan = 0;
        grid->getItemPosition(grid->indexOf(informative), &infoRow, &infoColumn, &infoRowSpan,
                              &infoColumnSpan);
        lastRow = std::max(lastRow, infoRow + infoRowSpan - 1);
    }
    auto* content = new QWidget;
    auto* texts = new QVBoxLayout(content);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(span.height() - label->height() - (informative ? informative->height() : 0));
    grid->removeWidget(label);
    texts->addWidget(label);
    if (informative) {
        grid->removeWidget(informative);
        texts->addWidget(informative);
    }
    texts->addStretch(1);
    texts_ = new SheetScrollArea(this);
    texts_->setWidget(content);
    // As wide as the box made them: it measures them again later, lines unwrapped.
    texts_->setMinimumWidth(span.width());
    // The text takes the width left beside the scroll bar, wrapping again, never wider.
    if (label == textWidget_)
        label->setMinimumWidth(1);
    grid->addWidget(texts_, row, column, lastRow - row + 1, columnSpan);
    return span.height();
}

void FittingMessageBox::holdTexts() {
    if (texts_ || !layout())
        return; // the scrolling part takes what the room leaves
    QList<QWidget*> texts{textWidget_};
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        texts << findChild<QLabel*>(QLatin1String(name));
    // At a fractional scale the window system can give the box back a point smaller than it
    // asked for (its size rounds to whole device pixels): it asks for a point to spare. Compared
    // with what it asked for, so a size the window system rounds down never asks again.
    const qreal ratio = devicePixelRatioF();
    const int spare = ratio == std::floor(ratio) ? 0 : 1;
    // A size the window system gives for a moment, other than the box's own by more than that
    // point (a window manager still placing it, or stalled), is not measured: texts wrapped at
    // a width the box never keeps would leave it tall for good.
    const auto foreign = [](int given, int least, int most) {
        return least == most && std::abs(given - least) > 1;
    };
    if (foreign(width(), minimumWidth(), maximumWidth()) ||
        foreign(height(), minimumHeight(), maximumHeight()))
        return;
    // No narrower than the box's content needs.
    if (const int least = std::min(layout()->minimumSize().width() + spare, ScreenFit::room(*this).width());
        minimumWidth() < least)
        setFixedWidth(least);
    // Growing can move the texts' widths (a row gets more room): measured again, a few times.
    for (int round = 0; round < 3; ++round) {
        layout()->activate();
        int missing = 0;
        for (const QWidget* text : texts)
            if (text && text->isVisibleTo(this) && text->hasHeightForWidth())
                missing += std::max(0, text->heightForWidth(text->width()) - text->height());
        const int wanted = height() + missing;
        if (missing == 0 || wanted <= minimumHeight())
            return;
        setFixedHeight(wanted + spare);
    }
}

void FittingMessageBox::fitTexts() {
    fitting_ = true;
    holdTexts();
    const QSize room = ScreenFit::room(*this);
    if (height() > room.height()) {
        const int textsHeight = wrapTexts();
        if (texts_) {
            const int least = 3 * fontMetrics().height();
            const int excess = height() - room.height();
            texts_->setFixedHeight(std::max(least, textsHeight - excess));
            // Wider by the scroll bar that now shows, so the texts keep their width where the
            // screen has room.
            const int bar =
                texts_->height() < textsHeight ? texts_->verticalScrollBar()->sizeHint().width() : 0;
            setFixedSize(std::min(width() + bar, room.width()), height() - textsHeight + texts_->height());
            ScreenFit::place(*this);
        }
    }
    fitting_ = false;
}

void FittingMessageBox::showEvent(QShowEvent* event) {
    placeTextWidget();
    QMessageBox::showEvent(event); // sizes the box to its texts
    fitTexts();
    // Placed again at that size, before it is on screen.
    if (parentWidget())
        ScreenFit::place(*this);
}

void FittingMessageBox::resizeEvent(QResizeEvent* event) {
    QMessageBox::resizeEvent(event);
    // A new text while it shows sizes the box again.
    if (isVisible() && !fitting_)
        fitTexts();
}

} // namespace tarvenik
