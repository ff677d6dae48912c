#pragma once

// Which widget each coach-mark step points at. A screen registers the widget of a step when
// it builds it; the coach marks draw over the registered widget while it is visible. An anchor
// leaves the registry when its widget is destroyed.

#include "Tarvenik/CoachStep.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>

namespace tarvenik {

class CoachAnchors final : public QObject {
    Q_OBJECT
public:
    static CoachAnchors& instance();

    void registerAnchor(CoachStep step, QWidget* widget);
    // None when no widget is registered or it is gone.
    QWidget* anchor(CoachStep step) const;

signals:
    void anchorsChanged();

private:
    CoachAnchors() = default;
    std::array<QPointer<QWidget>, 5> anchors_;
};

} // namespace tarvenik
