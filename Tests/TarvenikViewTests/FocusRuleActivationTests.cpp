// A window the window system activated while Qt did not follow (Qt takes any activation while a
// popup of the program is open for the popup's own, and a closing popup activates nothing): a key
// that comes for it makes it the active one with its control focused first, so the key never
// acts on a control that nothing shows has the keyboard. (The popup's closing does the same; the
// offscreen platform cannot show that: DialogAnswersUnderXvfb.sh does.)

#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvenik::testing {
namespace {

// A window with a field that has the keyboard; then, as Qt leaves it after a dialog over it
// closed with a popup open, the window system's keyboard is on the window and nothing is active.
struct Dropped {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);

    Dropped() {
        FocusRule::install();
        (new QVBoxLayout(&window))->addWidget(field);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::TabFocusReason);
    }
    void dropActivation() {
        QApplication::setActiveWindow(nullptr);
        ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
    }
};

TEST(FocusRuleActivation, AKeyActsOnlyOnceItsWindowIsActiveWithItsFocus) {
    Dropped d;
    d.dropActivation();
    QTest::keyClick(d.window.windowHandle(), Qt::Key_A);
    EXPECT_EQ(QApplication::activeWindow(), &d.window);
    EXPECT_EQ(QApplication::focusWidget(), d.field);
    EXPECT_TRUE(d.field->hasFocus());
    EXPECT_EQ(d.field->text(), QStringLiteral("a"));
}

} // namespace
} // namespace tarvenik::testing
