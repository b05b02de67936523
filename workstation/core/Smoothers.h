#pragma once

// Exponential smoothers shared by the path analysis and the reports:
// new = (1 - k) * old + k * value. A negative state means that no value has
// been seen yet, so the first value comes back unchanged.

struct TSmoother {
    float State = -1;

    void Reset() { State = -1; }
    float Next(float k, float value);
};

// Smooths a level with a factor that depends on the speed: slowly while the
// object moves (above 4 km/h), quickly while it stands.
struct TAdaptiveSmoother {
    float State = -1;

    float Next(float speed, float value);
};

// Smooths level changes with one factor while moving and one while standing;
// while moving (above 4 km/h) the result is quartered and kept as the state.
struct TDualSmoother {
    float State = -1;
    float MovingFactor = 0.8f;
    float StandingFactor = 0.8f;

    void Reset() { State = -1; }
    float Next(float speed, float value);
};
