/*
 * Lets a container widget speak through its accessible name. say() stores the message before it
 * sends the name change, because the interface made here reads the stored message when it is asked
 * for the name.
 */
#include "Tarvenik/Views/Kit/Access/LiveStatus.h"

#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tarvenik {

namespace {

class Interface final : public QAccessibleWidget {
public:
    explicit Interface(LiveStatus* status) : QAccessibleWidget(status, QAccessible::StatusBar) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const LiveStatus*>(widget())->message();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* status = qobject_cast<LiveStatus*>(object))
        return new Interface(status);
    // Null for every other class leaves the object to the other installed factories.
    return nullptr;
}

} // namespace

LiveStatus::LiveStatus(QWidget* parent) : QWidget(parent) {
    installAccessibleFactory<&factory>();
}

void LiveStatus::say(const QString& message) {
    message_ = message;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    Announce::send(event);
}

} // namespace tarvenik
