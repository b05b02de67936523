#pragma once

#include "platform/datetime/DateTime.h"

#include <algorithm>

// The engine time of a track, point by point: a step between two points
// counts when the engine ran at either of its ends (the supply voltage above
// the threshold), and a silence longer than four minutes counts as four
// minutes. The fuel reports and the loading pass share it.
class TEngineTime {
public:
    static constexpr TDateTime StepCap = 4 * OneMinute;

    // from: where the first step begins.
    TEngineTime(float threshold, TDateTime from) : threshold_(threshold), previous_(from) {}

    // The point at `time` with this supply voltage; true when its step counted.
    bool Step(TDateTime time, float voltage) {
        step_ = std::min(time - previous_, StepCap);
        previous_ = time;
        const bool on = voltage > threshold_;
        const bool counted = running_ || on;
        running_ = on;
        if (counted)
            total_ += step_;
        return counted;
    }

    // The total starts again from zero; the engine's state stays.
    void ResetTotal() { total_ = 0; }

    TDateTime Total() const { return total_; }
    TDateTime StepFrom() const { return previous_; } // where the next step begins
    TDateTime LastStep() const { return step_; }   // capped
    bool Running() const { return running_; }

private:
    float threshold_;
    TDateTime previous_;
    TDateTime step_ = 0;
    TDateTime total_ = 0;
    bool running_ = false;
};
