// The keyboard's trip to another of the program's windows on its way back to the one that had it
// (a window manager that focuses a window the program brings back under it) reaches the windows as
// the program's own activations, which a screen reader's bridge does not tell; one that leaves the
// program, one after the trip, and one the trip ends on when the keyboard never comes back reach
// them as the window system's. (What a reader hears under real window managers:
// ActivationUnderXvfb.sh.)

#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvenik::testing {
namespace {

// Writes each activation a window gets, "told" when it is the window system's.
class Activations final : public QObject {
public:
    Activations(QWidget& window, QString name, QStringList& log) : name_(std::move(name)), log_(log) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
            log_ << name_ + (event->type() == QEvent::WindowActivate ? " in" : " out") +
                        (event->spontaneous() ? " told" : "");
        return false;
    }

private:
    QString name_;
    QStringList& log_;
};

// As the window system's activation reaches the program.
void activate(QWidget* window) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}

struct TwoWindows {
    QWidget top;
    QWidget under;
    QStringList log;
    Activations topLog{top, QStringLiteral("top"), log};
    Activations underLog{under, QStringLiteral("under"), log};

    TwoWindows() {
        FocusRule::install();
        under.show();
        top.show();
        top.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
        QApplication::processEvents();
        log.clear();
    }
    std::string told() const { return log.join(QStringLiteral(", ")).toStdString(); }
};

TEST(ActivationTrip, OnlyTheWindowSystemsWayOfTheKeyboardIsTold) {
    {
        SCOPED_TRACE("there and back");
        TwoWindows w;
        Announce::holdActivation(&w.top, 5000);
        activate(&w.under);
        activate(&w.top);
        QApplication::processEvents();
        activate(&w.under); // the user's, after the trip
        EXPECT_EQ(w.told(), "under in, top out, top in, under out, under in told, top out told");
    }
    {
        SCOPED_TRACE("the keyboard never comes back");
        TwoWindows w;
        Announce::holdActivation(&w.top, 50);
        activate(&w.under);
        QTest::qWait(200);
        EXPECT_EQ(w.told(), "under in, top out, under out told, under in told");
    }
    {
        SCOPED_TRACE("the keyboard leaves the program");
        TwoWindows w;
        Announce::holdActivation(&w.top, 5000);
        activate(nullptr);
        activate(&w.top);
        EXPECT_EQ(w.told(), "top out told, top in told");
    }
}

} // namespace
} // namespace tarvenik::testing
