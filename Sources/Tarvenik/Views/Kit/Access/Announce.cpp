#include "Tarvenik/Views/Kit/Access/Announce.h"

#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tarvenik::Announce {

namespace {

constexpr const char* quietProperty = "tarvenikQuietNames";

Watcher& watcher() {
    static Watcher current;
    return current;
}

bool sending = false;

bool isQuiet(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property(quietProperty).toBool())
            return true;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    }
    return false;
}

constexpr int blockedWaitMs = 3000;

// A trip of the keyboard away from `to` and back, among the program's windows, that a reader is
// not to hear. Qt tells a reader of a window's activation as the window system's activation
// reaches the window (a spontaneous activation event, read by the bridge's filter of the
// application's events) and of the focus that comes with it (an accessibility event): the first
// is handed on as the program's own, which the bridge does not tell, the second not passed on.
class Trips final : public QObject {
public:
    static Trips& instance() {
        static auto* trips = new Trips;
        return *trips;
    }

    // In front of the bridge's filter, which puts itself in front whenever a reader comes.
    void toFront() { qApp->installEventFilter(this); }

    void hold(QWidget* to, int ms) {
        to_ = to;
        away_ = false;
        end_.start(ms);
    }

    // Whether a focus event of `window` is part of a trip.
    bool unheardFocus(const QWidget* window) const {
        return (to_ && away_) || (returned_ && window == returned_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && static_cast<QWidget*>(watched)->isModal())
            // Once it is shown: the filters are not to change while this event passes them.
            QTimer::singleShot(0, this, [this] { toFront(); });
        if ((event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate) ||
            !event->spontaneous() || !watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!unheard(window, event->type() == QEvent::WindowActivate))
            return false;
        // The program's own activation, as Qt would send it, but for the bridge.
        QEvent own(event->type());
        QCoreApplication::sendEvent(window, &own);
        return true;
    }

private:
    Trips() : QObject(QCoreApplication::instance()) {
        end_.setSingleShot(true);
        connect(&end_, &QTimer::timeout, this, &Trips::expired);
    }

    bool unheard(QWidget* window, bool activated) {
        // The window system gave the keyboard to a window a modal dialog blocks: it passes it on.
        if (activated && !to_)
            if (QWidget* modal = FocusRule::blockingModal(window)) {
                hold(modal, blockedWaitMs);
                away_ = true;
            }
        // The rest of a return: the window left, told after the one come back.
        if (returned_ && !activated)
            return true;
        // The keyboard left the program: no trip.
        if (to_ && !activated && !QApplication::activeWindow()) {
            to_ = nullptr;
            end_.stop();
        }
        if (to_) {
            if (!away_ && window == to_ && activated)
                return false;
            away_ = true;
            if (!activated || window != to_)
                return true;
            // Back. A reader who still takes it for the active window hears nothing of it.
            const bool told = heard_ == window;
            to_ = nullptr;
            end_.stop();
            if (told) {
                returned_ = window;
                QTimer::singleShot(0, this, [this] { returned_ = nullptr; });
                return true;
            }
        }
        heard_ = activated ? window : (heard_ == window ? nullptr : heard_.data());
        return false;
    }

    // The keyboard stayed away: a reader is told where it is, as the window system gives it.
    void expired() {
        const bool away = away_;
        to_ = nullptr;
        QWidget* active = QApplication::activeWindow();
        if (!away || !active || active == heard_)
            return;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(active);
        QT_WARNING_POP
    }

    QPointer<QWidget> to_;
    bool away_ = false;          // the keyboard has left `to_` since the hold began
    QPointer<QWidget> heard_;    // the window a reader was last told is active
    QPointer<QWidget> returned_; // back with the keyboard: the focus of that return goes unheard
    QTimer end_;
};

// Every event Qt would pass to the bridge comes here first (while a bridge listens).
void passOn(QAccessibleEvent* event) {
    if (!sending && event->type() == QAccessible::NameChanged && isQuiet(event->object()))
        return;
    if (event->type() == QAccessible::Focus && event->object() && event->object()->isWidgetType() &&
        Trips::instance().unheardFocus(static_cast<QWidget*>(event->object())->window()))
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&passOn);
}

} // namespace

void send(QAccessibleEvent& event) {
    if (const Watcher& w = watcher())
        w(event);
    sending = true;
    QAccessible::updateAccessibility(&event);
    sending = false;
}

void followActivation() {
    static const bool installed = [] {
        QAccessible::installUpdateHandler(&passOn);
        Trips::instance().toFront();
        return true;
    }();
    (void)installed;
}

void quietNames(QWidget* widget) {
    followActivation();
    widget->setProperty(quietProperty, true);
}

void holdActivation(QWidget* to, int ms) {
    followActivation();
    Trips::instance().toFront();
    Trips::instance().hold(to, ms);
}

bool listening() {
    return QAccessible::isActive() || static_cast<bool>(watcher());
}

void watch(Watcher w) {
    watcher() = std::move(w);
}

} // namespace tarvenik::Announce
