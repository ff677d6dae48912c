/*
 * Serves two hand-drawn label classes with one interface, which fetches the label's text through a
 * function instead of knowing the class.
 */
#include "Tarvenik/Views/Kit/Access/AccessibleText.h"

#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Symbols/SymbolLabel.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <functional>

namespace tarvenik::AccessibleText {

namespace {

class Interface final : public QAccessibleWidget {
public:
    Interface(QWidget* widget, std::function<QString()> text)
        : QAccessibleWidget(widget, QAccessible::StaticText), text_(std::move(text)) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            // An accessible name set on the widget wins; otherwise the text is fetched on each
            // call, so later changes are read too.
            return widget()->accessibleName().isEmpty() ? text_() : widget()->accessibleName();
        case QAccessible::Description:
            // Answered here because QAccessibleWidget falls back to the tooltip when the
            // description is empty.
            return widget()->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

private:
    std::function<QString()> text_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    // The captured pointer is the widget the interface serves, and Qt drops an object's interface
    // when the object is destroyed.
    if (auto* label = qobject_cast<ElidedLabel*>(object))
        return new Interface(label, [label] { return label->text(); });
    if (auto* label = qobject_cast<SymbolLabel*>(object))
        return new Interface(label, [label] { return label->text(); });
    return nullptr;
}

} // namespace

void install() {
    installAccessibleFactory<&factory>();
}

} // namespace tarvenik::AccessibleText
