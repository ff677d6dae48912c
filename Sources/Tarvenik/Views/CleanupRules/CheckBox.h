#pragma once

// The small tri-state check box of the cleanup screens: a symbol in the title-3 size, tinted
// while on or mixed. It never changes its own state: a click only reports, and the owner
// decides the next state (Qt's own tri-state cycle is not the one the sheet needs).

#include <QWidget>

namespace tarvenik {

class CheckBox : public QWidget {
    Q_OBJECT
public:
    enum class State { off, on, mixed };

    explicit CheckBox(QWidget* parent = nullptr);

    State state() const { return state_; }
    void setState(State state);
    // The symbol name drawn for a state.
    static const char* symbolName(State state);

    QSize sizeHint() const override;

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
