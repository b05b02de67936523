#pragma once

#include "platform/datetime/DateTime.h"

#include <algorithm>

// Which steps between two points count as engine time: those with the
// engine running at either end (the fuel reports and the loading pass), or
// only those ending with it running (the shift report).
enum class TEngineStepRule { EitherEnd, EndingOn };

// The engine time of a track, point by point: a step between two points
// counts by the rule, the engine running while the supply voltage is above
// the threshold, and a silence longer than four minutes counts as four
// minutes.
class TEngineTime {
public:
    static constexpr TDateTime StepCap = 4 * OneMinute;

    // from: where the first step begins.
    TEngineTime(float threshold, TDateTime from, TEngineStepRule rule = TEngineStepRule::EitherEnd)
        : threshold_(threshold), rule_(rule), previous_(from) {}

    // The point at `time` with this supply voltage; true when its step counted.
    bool Step(TDateTime time, float voltage) {
        step_ = std::min(time - previous_, StepCap);
        previous_ = time;
        const bool on = voltage > threshold_;
        const bool counted = on || (running_ && rule_ == TEngineStepRule::EitherEnd);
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
    TEngineStepRule rule_;
    TDateTime previous_;
    TDateTime step_ = 0;
    TDateTime total_ = 0;
    bool running_ = false;
};
