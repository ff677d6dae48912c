#pragma once

// Durations and curves of the screens' motion, in one place, with a switch that turns every
// animation into an instant change (tests, screenshots).

#include "Tarvenik/ChangeAnimation.h"

#include <QEasingCurve>

#include <functional>
#include <optional>

class QObject;
class QVariantAnimation;

namespace tarvenik::Anim {

// Off: every animation ends at once (its last step runs immediately).
void setEnabled(bool on);
bool enabled();

QEasingCurve easeOut();   // cubic-bezier(0, 0, 0.58, 1)
QEasingCurve easeInOut(); // cubic-bezier(0.42, 0, 0.58, 1)
// The eased progress of an animation at linear time t in [0, 1] (springs included).
double progress(const ChangeAnimation& animation, double t);
// Milliseconds of a duration in seconds; 0 while animations are off.
int milliseconds(double seconds);

// Runs `step` with the progress from 0 to 1 along `animation`, parented to `owner` (stopped
// when the owner goes). Without an animation, or while animations are off, `step(1)` runs at
// once and no object is made. `done` runs after the last step.
QVariantAnimation* run(QObject* owner, const std::optional<ChangeAnimation>& animation,
                       std::function<void(double progress)> step, std::function<void()> done = {});

} // namespace tarvenik::Anim
