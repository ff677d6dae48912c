#pragma once

// The keyboard tests' walker: the order Tab should visit a screen's controls in and the stops it
// does visit, what Space and Return press, the focus rings in both palettes, and the names a
// screen reader hears.

#include "EventLoop.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace tarvenik::testing {

// `controls` (widgets under `root`) by rows from top to bottom, centres within a few points
// being one row, and leading to trailing within a row.
inline QList<QWidget*> readingOrder(QList<QWidget*> controls, const QWidget& root) {
    const auto centre = [&root](const QWidget* w) { return w->mapTo(&root, w->rect().center()); };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](QWidget* a, QWidget* b) { return centre(a).y() < centre(b).y(); });
    QList<QWidget*> ordered;
    for (qsizetype i = 0; i < controls.size();) {
        qsizetype end = i + 1;
        while (end < controls.size() && centre(controls[end]).y() - centre(controls[i]).y() < 8)
            ++end;
        QList<QWidget*> row = controls.mid(i, end - i);
        std::stable_sort(row.begin(), row.end(),
                         [&](QWidget* a, QWidget* b) { return centre(a).x() < centre(b).x(); });
        ordered << row;
        i = end;
    }
    return ordered;
}

// The stops Tab (or Shift+Tab) visits from `first` until the focus comes back to it.
inline QList<QWidget*> tabWalk(QWidget* first, bool backwards = false) {
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> chain{first};
    for (int i = 0; i < 100; ++i) {
        QWidget* from = QApplication::focusWidget();
        if (!from) {
            ADD_FAILURE() << "nothing has the focus to Tab from";
            break;
        }
        QTest::keyClick(from->window()->windowHandle(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == first)
            break;
        chain << focus;
    }
    return chain;
}

inline std::string describe(const QWidget* w) {
    QString name = w->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && name.isEmpty())
        name = button->text();
    return std::string(w->metaObject()->className()) + " '" + name.toStdString() + "'";
}

inline std::string describe(const QList<QWidget*>& widgets) {
    std::string all;
    for (const QWidget* w : widgets)
        all += (all.empty() ? "" : " | ") + describe(w);
    return all;
}

// What a mouse can use under `root`: shown, enabled, with a size; a control by its kind or by
// taking the focus from Tab. Scroll bars are no stops on this desktop.
inline QList<QWidget*> shownControls(const QWidget& root) {
    QList<QWidget*> controls;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty() || qobject_cast<QScrollBar*>(w))
            continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QTabBar*>(w) || (w->focusPolicy() & Qt::TabFocus);
        // A widget that hands its focus to another (a tab widget to its tab bar) is that one; a
        // list that takes no focus itself, made of rows of controls, is those controls.
        const auto* rows = qobject_cast<QAbstractItemView*>(w);
        const bool listOfControls = rows && rows->focusPolicy() == Qt::NoFocus &&
                                    !rows->viewport()->findChildren<QAbstractButton*>().isEmpty();
        if (control && !w->focusProxy() && !listOfControls)
            controls << w;
    }
    return readingOrder(controls, root);
}

inline void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus->window()->windowHandle(), k, modifiers);
}

// Tab from `expected`'s first stop comes round to it through `expected` and nothing else,
// Shift+Tab the other way round, and what `root` shows is exactly that in reading order.
inline void expectChain(QWidget& root, const QList<QWidget*>& expected) {
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(describe(shownControls(root)), describe(expected)) << "what the screen shows, in reading order";
    const QList<QWidget*> chain = tabWalk(expected.front());
    EXPECT_EQ(describe(chain), describe(expected));
    for (QWidget* stop : chain)
        EXPECT_TRUE(stop->isVisible() && !stop->size().isEmpty()) << "an invisible stop: " << describe(stop);
    QList<QWidget*> back = tabWalk(expected.front(), true);
    std::reverse(back.begin() + 1, back.end());
    EXPECT_EQ(describe(back), describe(expected)) << "Shift+Tab";
}

inline bool isPushOrTool(const QAbstractButton* button) {
    return !qobject_cast<const QCheckBox*>(button) && !qobject_cast<const QRadioButton*>(button);
}

// Space on each focused button presses it, and Return on a push or tool button, as on the
// desktop. The buttons' own work is taken off: only the press counts.
inline void expectKeysPress(const QList<QWidget*>& stops) {
    for (QWidget* stop : stops) {
        QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(stop);
        if (!button)
            continue;
        const std::string name = describe(button);
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        EXPECT_EQ(clicked.count(), 1) << "Space on " << name;
        if (button && isPushOrTool(button)) {
            button->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
            EXPECT_EQ(clicked.count(), 2) << "Return on " << name;
        }
        // Another button's work (a default button's) may have taken this one away.
        ASSERT_TRUE(button) << name << " is gone";
    }
}

// Where a focused control's ring goes: a tab bar rings its current tab.
inline QRect ringArea(const QWidget* control) {
    if (const auto* bar = qobject_cast<const QTabBar*>(control))
        return bar->tabRect(bar->currentIndex());
    return control->rect();
}

// How many pixels of `changed` stand out from the same pixels of `plain` (two grabs of one size).
inline int pixelsThatStandOut(const QImage& plain, const QImage& changed) {
    int count = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor a = plain.pixelColor(x, y), b = changed.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                90)
                ++count;
        }
    return count;
}

// Each control shows a ring when the keyboard gives it the focus: at least a line of pixels
// round it stands out from how it looked without the focus.
inline void expectRings(const QList<QWidget*>& controls, const char* palette) {
    for (QWidget* control : controls) {
        control->window()->setAttribute(Qt::WA_KeyboardFocusChange); // as after a Tab
        control->clearFocus();
        const QImage plain = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << describe(control);
        const QImage ringed = control->grab().toImage();
        ASSERT_EQ(plain.size(), ringed.size());
        const QRect area = ringArea(control);
        const qreal scale = plain.devicePixelRatio();
        EXPECT_GE(pixelsThatStandOut(plain, ringed), (area.width() + area.height()) * scale)
            << describe(control) << " in the " << palette << " palette";
    }
}

// Every interactive element a screen reader reaches under `root` has a name.
inline QStringList unnamedControls(QWidget& root) {
    static const QList<QAccessible::Role> interactive{
        QAccessible::Button,         QAccessible::CheckBox,     QAccessible::RadioButton,
        QAccessible::ComboBox,       QAccessible::EditableText, QAccessible::SpinBox,
        QAccessible::Slider,         QAccessible::Link,         QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::PageTab};
    QStringList unnamed;
    std::function<void(QAccessibleInterface*, int)> visit = [&](QAccessibleInterface* item, int depth) {
        if (!item || depth > 40 || item->state().invisible)
            return;
        // A widget that hands its focus on (a tab widget to its tab bar) is never read as focused.
        const auto* widget = qobject_cast<const QWidget*>(item->object());
        const bool focusable = item->state().focusable && !(widget && widget->focusProxy());
        if ((interactive.contains(item->role()) || focusable) &&
            item->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (role %2)")
                           .arg(item->object()
                                    ? QString::fromLatin1(item->object()->metaObject()->className())
                                    : QStringLiteral("an item"),
                                QString::number(item->role()));
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i), depth + 1);
    };
    visit(QAccessible::queryAccessibleInterface(&root), 0);
    return unnamed;
}

// Runs `check` once in the light palette and once in the dark one (windows made inside it
// take that palette from the start).
inline void inBothPalettes(const std::function<void(const char*)>& check) {
    struct Restore {
        QPalette light = QApplication::palette();
        ~Restore() { QApplication::setPalette(light); }
    } restore;
    check("light");
    QApplication::setPalette(Theme::darkPalette());
    check("dark");
}

inline void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // A sheet's window reads as active while its parent still is: wait for the keyboard.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
}

} // namespace tarvenik::testing
