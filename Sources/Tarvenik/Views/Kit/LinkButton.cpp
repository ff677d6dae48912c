#include "Tarvenik/Views/Kit/LinkButton.h"

#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Theme.h"

namespace tarvenik {

QPushButton* makeLinkButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // The platform style draws no focus frame on a flat button.
    FocusRing::attach(button, 5);
    QPalette link = button->palette();
    link.setColor(QPalette::ButtonText, Theme::accent(parent ? parent->palette() : button->palette()));
    button->setPalette(link);
    return button;
}

} // namespace tarvenik
