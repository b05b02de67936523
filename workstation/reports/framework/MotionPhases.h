#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"

#include <optional>

// A phase the track closed: a stay or a movement, with the metres moved.
struct TClosedPhase {
    bool Movement = false;
    TDateTime Start = 0;
    TDateTime End = 0;
    double Run = 0; // metres; a stay's are none
};

// A track split into stays and movements by the object's least durations:
// a movement begins when the points move for longer than MIN_RUN and ends
// when they stop for longer than MIN_STAY; shorter episodes stay inside the
// current phase, which the summaries balance as it closes.
class TMotionPhases {
public:
    // periodStart: where the first stay begins.
    TMotionPhases(const TSMovePoint &object, TDateTime periodStart)
        : minRun_(object.MinRun), minStay_(object.MinStay), phaseStart_(periodStart) {}

    // One point: its time, the time of the point before it, whether it moves
    // and the metres it added. Gives the phase the point closed: a stay
    // closes where the movement began, a movement where its stop began.
    std::optional<TClosedPhase> Next(TDateTime time, TDateTime previousTime, bool moving, double distance);

    bool Moving() const { return moving_; }
    TDateTime PhaseStart() const { return phaseStart_; }
    // Where the movement in progress ends so far: its last moving point.
    TDateTime PhaseEnd() const { return phaseEnd_; }
    // Metres of the movement in progress, one not yet confirmed included.
    double Run() const { return run_; }

private:
    std::optional<TClosedPhase> Standing(TDateTime time, bool moving, double distance);
    std::optional<TClosedPhase> Moving(TDateTime time, TDateTime previousTime, bool moving, double distance);

    const double minRun_;
    const double minStay_;
    bool moving_ = false;
    TDateTime phaseStart_;
    TDateTime phaseEnd_ = 0;
    TDateTime moveStart_ = 0; // a movement that may begin
    TDateTime stopStart_ = 0; // a stop that may end the movement
    double run_ = 0;
};
