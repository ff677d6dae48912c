#pragma once

// Keeps a control from taking the keyboard merely because its window came up: Qt gives a window
// that becomes active with nothing focused its first Tab stop, and the sidebar's first stops
// (the breadcrumb, the search field) would then hold Space, Return and the arrows that the
// results screen's keys want. The control keeps the focus on activation only when it had it as
// its window went inactive and nothing else in that window took it meanwhile.

#include <QObject>
#include <QPointer>

class QWidget;

namespace tarvenik {

class ActivationFocusGuard final : public QObject {
    Q_OBJECT
public:
    // Watches `control`; owned by it.
    explicit ActivationFocusGuard(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> control_;
    bool keep_ = false;
    QMetaObject::Connection watch_;
};

} // namespace tarvenik
