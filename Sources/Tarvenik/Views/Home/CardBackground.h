#pragma once

// The surface of a home card: its content inset by a padding on a rounded, bordered fill, with
// a shadow that rises while the pointer is over the card (ease-out 0.15 s).

#include <QMargins>
#include <QWidget>

class QGraphicsDropShadowEffect;

namespace tarvenik {

class CardBackground : public QWidget {
    Q_OBJECT
public:
    CardBackground(QMargins padding, double cornerRadius, QWidget* parent = nullptr);

    bool isHovering() const { return hovering_; }
    double cornerRadius() const { return cornerRadius_; }
    // The shadow's opacity and blur radius now (0.03 and 3 at rest, 0.1 and 8 while hovered).
    double shadowOpacity() const;
    double shadowRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool on);
    void applyShadow(double t);

    double cornerRadius_;
    bool hovering_ = false;
    double lift_ = 0; // 0 at rest, 1 hovered
    QGraphicsDropShadowEffect* shadow_;
};

} // namespace tarvenik
