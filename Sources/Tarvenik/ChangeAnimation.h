#pragma once

// How a change of the model's state is meant to be animated. The model marks the changes it
// makes inside an animation; a view reads the mark while it handles the change signal and
// animates exactly those.

namespace tarvenik {

struct ChangeAnimation {
    enum class Curve { easeOut, easeInOut, spring };
    Curve curve = Curve::easeInOut;
    double duration = 0.35; // seconds; for a spring, the time it takes to settle
    double response = 0;    // spring only: seconds
    double damping = 1;     // spring only: damping fraction

    static ChangeAnimation easeOut(double seconds) { return {Curve::easeOut, seconds}; }
    static ChangeAnimation easeInOut(double seconds) { return {Curve::easeInOut, seconds}; }
    // A spring settles in about 1.5 responses when critically damped.
    static ChangeAnimation spring(double response, double damping) {
        return {Curve::spring, response * 1.5, response, damping};
    }
    // The desktop's default animation.
    static ChangeAnimation standard() { return easeInOut(0.35); }
    bool operator==(const ChangeAnimation&) const = default;
};

} // namespace tarvenik
