#include "Tarvenik/Views/Kit/LinkButton.h"

#include "Tarvenik/Views/Kit/FocusRing.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

namespace tarvenik {

namespace {

// The platform style draws no focus frame on a flat button: the ring is drawn here.
class LinkButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (FocusRing::wanted(*this)) {
            QPainter painter(this);
            FocusRing::draw(painter, *this, QRectF(rect()), 5);
        }
    }
};

} // namespace

QPushButton* makeLinkButton(const QString& text, QWidget* parent) {
    auto* button = new LinkButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    QPalette link = button->palette();
    link.setColor(QPalette::ButtonText, Theme::accent(parent ? parent->palette() : button->palette()));
    button->setPalette(link);
    return button;
}

} // namespace tarvenik
