#pragma once

// The keyboard tests' Tab chain: the order Tab should visit a screen's controls in, and the
// stops it does visit.

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace tarvenik::testing
