// The startup-disk monitor and the low-space rule.

#include "Tarvenik/AppModel.h"

#include "Tarvenik/LowSpaceNotifier.h"

namespace tarvenik {

void AppModel::startSpaceMonitor() {
    // One pass as soon as the main thread is free after the start-up, then one every interval
    // measured from the end of the previous reading. The timer belongs to the model, so it
    // ends with it.
    spaceMonitor_.setSingleShot(true);
    spaceMonitor_.setTimerType(Qt::PreciseTimer);
    connect(&spaceMonitor_, &QTimer::timeout, this, &AppModel::spaceMonitorPass);
    spaceMonitor_.start(0);
}

void AppModel::spaceMonitorPass() {
    refreshStartupSpace();
    spaceMonitor_.start(services_.timings.spaceMonitorInterval);
}

void AppModel::refreshStartupSpace() {
    std::optional<VolumeCapacity> capacity = services_.volumes->capacity("/");
    if (!capacity || capacity->total < 1)
        return;
    assign(startupAvailable_, std::optional<std::int64_t>(capacity->available),
           &AppModel::startupAvailableChanged);
    assign(startupTotal_, std::optional<std::int64_t>(capacity->total), &AppModel::startupTotalChanged);
    checkLowSpace(capacity->available, capacity->total);
}

void AppModel::checkLowSpace(std::int64_t available, std::int64_t total) {
    SettingsStore& settings = *services_.settings;
    const double ratio = static_cast<double>(available) / static_cast<double>(total);
    if (ratio > 0.12) {
        settings.setValue(SettingsKey::lowSpaceNotified, false); // re-armed
        return;
    }
    if (ratio < 0.10 && settings.boolValue(SettingsKey::lowSpaceWarning) &&
        !settings.boolValue(SettingsKey::lowSpaceNotified)) {
        // The latch is set before the gate is looked at: without a notification service the
        // episode counts as notified all the same.
        settings.setValue(SettingsKey::lowSpaceNotified, true);
        if (services_.notifier && services_.notifier->isAvailable())
            LowSpaceNotifier::post(services_.notifier, available);
    }
}

} // namespace tarvenik
