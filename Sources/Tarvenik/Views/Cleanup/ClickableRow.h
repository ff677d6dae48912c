#pragma once

// A row whose whole rectangle takes clicks: a left click that ends inside it is reported.
// Controls inside it (check boxes, buttons) keep their own clicks.

#include <QWidget>

namespace tarvenik {

class ClickableRow : public QWidget {
    Q_OBJECT
public:
    explicit ClickableRow(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace tarvenik
