/*
 * Keeps one weakly held widget per coach step and signals when a step is registered or its widget
 * is destroyed.
 */
#include "Tarvenik/Views/Kit/CoachAnchors.h"

namespace tarvenik {

CoachAnchors& CoachAnchors::instance() {
    static CoachAnchors* registry = new CoachAnchors; // lives as long as the process
    return *registry;
}

void CoachAnchors::registerAnchor(CoachStep step, QWidget* widget) {
    anchors_[static_cast<std::size_t>(step)] = widget;
    // The unique connection keeps a widget registered twice from signalling its destruction twice.
    if (widget)
        connect(widget, &QObject::destroyed, this, &CoachAnchors::anchorsChanged, Qt::UniqueConnection);
    emit anchorsChanged();
}

QWidget* CoachAnchors::anchor(CoachStep step) const {
    return anchors_[static_cast<std::size_t>(step)].data();
}

} // namespace tarvenik
