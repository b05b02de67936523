#include "workstation/core/Smoothers.h"

namespace {

constexpr float MovingSpeed = 4.0f; // km/h: above it the object counts as moving

// Mixes a value into the state; a state without a value (negative or NaN)
// takes the value first.
float Mix(float &state, float k, float value) {
    if (!(state >= 0))
        state = value;
    state = float((1.0 - k) * state + double(k) * value);
    return state;
}

} // namespace

float TSmoother::Next(float k, float value) {
    return Mix(State, k, value);
}

float TAdaptiveSmoother::Next(float speed, float value) {
    return Mix(State, speed > MovingSpeed ? 0.2f : 0.89f, value);
}

float TDualSmoother::Next(float speed, float value) {
    if (!(speed > MovingSpeed))
        return Mix(State, StandingFactor, value);
    State = float(double(Mix(State, MovingFactor, value)) * 0.25);
    return State;
}
