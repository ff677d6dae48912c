#pragma once

// The small tri-state check box of the cleanup screens: a symbol in the title-3 size, tinted
// while on or mixed. It never changes its own state: a click only reports, and the owner
// decides the next state (Qt's own tri-state cycle is not the one the sheet needs).

#include "Tarvenik/Views/Kit/Access/AccessibleControl.h"

#include <QWidget>

namespace tarvenik {

// Screen readers read it as a check box named by its accessible name (the owner sets it).
class CheckBox : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    enum class State { off, on, mixed };

    explicit CheckBox(QWidget* parent = nullptr);

    State state() const { return state_; }
    void setState(State state);
    // The symbol name drawn for a state.
    static const char* symbolName(State state);

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QAccessible::State accessibleState() const override;
    void accessiblePress() override { emit clicked(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    State state_ = State::off;
    bool pressed_ = false;
};

} // namespace tarvenik
