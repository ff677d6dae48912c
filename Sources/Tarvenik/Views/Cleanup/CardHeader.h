#pragma once

// The header row of a suggestions card: a click anywhere on it, or Space or Return while it has
// the keyboard, opens or closes the card. Read by screen readers as a button named by the
// card's title that can be expanded.

#include "Tarvenik/Views/Cleanup/ClickableRow.h"
#include "Tarvenik/Views/Kit/Access/AccessibleControl.h"

namespace tarvenik {

class CardHeader : public ClickableRow, public AccessibleControl {
    Q_OBJECT
public:
    explicit CardHeader(QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QAccessible::State accessibleState() const override;
    void accessiblePress() override { emit clicked(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool expanded_ = false;
};

} // namespace tarvenik
