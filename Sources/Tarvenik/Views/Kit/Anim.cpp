/*
 * Turns a duration and a curve into calls of a step function. run() drives a linear 0 to 1 value
 * and progress() bends it by a bezier or a damped spring. One process-wide switch makes
 * milliseconds() return 0, which sends run() down its instant path.
 */
#include "Tarvenik/Views/Kit/Anim.h"

#include <QPointF>
#include <QVariantAnimation>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tarvenik::Anim {

namespace {
std::atomic<bool> animationsOn{true};

QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Progress of a spring released from 0 towards 1, over a run that lasts 1.5 responses.
double springProgress(double t, double response, double damping) {
    // The response cancels out of omega * seconds, which runs from 0 to 3π whatever its value
    // (from 1e-3 up), so here it does not change the curve's shape. With damping 1 and t 0.5, x is
    // 4.71 and the progress about 0.95.
    const double seconds = t * response * 1.5;
    const double omega = 2 * M_PI / std::max(response, 1e-3);
    if (damping >= 1) {
        const double x = omega * seconds;
        return t >= 1 ? 1 : 1 - (1 + x) * std::exp(-x);
    }
    const double decay = damping * omega;
    const double omegaD = omega * std::sqrt(1 - damping * damping);
    // Below damping 1 the value can pass 1 before it settles: damping 0.5 peaks near 1.16, so a
    // step must accept more than 1.
    const double value = 1 - std::exp(-decay * seconds) *
                                 (std::cos(omegaD * seconds) + decay / omegaD * std::sin(omegaD * seconds));
    // The spring is only close to rest when the run ends, so the last value is set to exactly 1.
    return t >= 1 ? 1 : value;
}

} // namespace

void setEnabled(bool on) {
    animationsOn = on;
}
bool enabled() {
    return animationsOn;
}

QEasingCurve easeOut() {
    return bezier(0, 0, 0.58, 1);
}
QEasingCurve easeInOut() {
    return bezier(0.42, 0, 0.58, 1);
}

double progress(const ChangeAnimation& animation, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (animation.curve) {
    case ChangeAnimation::Curve::easeOut:
        return easeOut().valueForProgress(t);
    case ChangeAnimation::Curve::easeInOut:
        return easeInOut().valueForProgress(t);
    case ChangeAnimation::Curve::spring:
        return springProgress(t, animation.response, animation.damping);
    }
    return t;
}

int milliseconds(double seconds) {
    return enabled() ? static_cast<int>(std::lround(seconds * 1000)) : 0;
}

QVariantAnimation* run(QObject* owner, const std::optional<ChangeAnimation>& animation,
                       std::function<void(double)> step, std::function<void()> done) {
    if (!animation || !enabled() || milliseconds(animation->duration) <= 0) {
        step(1.0);
        if (done)
            done();
        return nullptr;
    }
    auto* running = new QVariantAnimation(owner);
    running->setStartValue(0.0);
    running->setEndValue(1.0);
    running->setDuration(milliseconds(animation->duration));
    // The curve is copied, since the caller's optional may be gone by the next tick. With the
    // animation as context, both callbacks end with it; if the owner goes first, `done` does not
    // run.
    QObject::connect(
        running, &QVariantAnimation::valueChanged, running,
        [step, shape = *animation](const QVariant& value) { step(progress(shape, value.toDouble())); });
    if (done)
        QObject::connect(running, &QVariantAnimation::finished, running, done);
    // The object deletes itself once it stops, so the returned pointer must not be used after
    // that.
    running->start(QAbstractAnimation::DeleteWhenStopped);
    return running;
}

} // namespace tarvenik::Anim
