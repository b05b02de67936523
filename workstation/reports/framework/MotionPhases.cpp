/*
 * Splits a sequence of points into stays and movements as a machine with two states. Each state
 * remembers where the opposite phase may have begun and switches only once that has lasted longer
 * than its least duration, so a phase closes some points after its actual end. Points must come in
 * time order.
 */
#include "workstation/reports/framework/MotionPhases.h"

std::optional<TClosedPhase> TMotionPhases::Next(TDateTime time, TDateTime previousTime, bool moving,
                                                double distance) {
    return moving_ ? Moving(time, previousTime, moving, distance) : Standing(time, moving, distance);
}

std::optional<TClosedPhase> TMotionPhases::Standing(TDateTime time, bool moving, double distance) {
    if (!moving) {
        moveStart_ = 0;
        return std::nullopt;
    }
    if (moveStart_ == 0) {
        moveStart_ = phaseEnd_ = time;
        run_ = distance;
    } else {
        run_ += distance;
    }
    // Exactly the least duration is not yet enough. On the switch run_ is kept, so the metres
    // gathered while unconfirmed belong to the movement.
    if (time - moveStart_ <= minRun_)
        return std::nullopt;
    const TClosedPhase stay{false, phaseStart_, moveStart_, 0};
    phaseStart_ = phaseEnd_ = moveStart_;
    moving_ = true;
    return stay;
}

std::optional<TClosedPhase> TMotionPhases::Moving(TDateTime time, TDateTime previousTime, bool moving,
                                                  double distance) {
    if (moving) {
        phaseEnd_ = time;
        stopStart_ = 0;
        run_ += distance;
        return std::nullopt;
    }
    // With a least stay of five minutes, a last moving point at 10:00 and standing ones at 10:05
    // and 10:06, the movement closes at 10:06 with its end at 10:00.
    if (stopStart_ == 0)
        stopStart_ = previousTime;
    if (time - stopStart_ <= minStay_)
        return std::nullopt;
    const TClosedPhase movement{true, phaseStart_, stopStart_, run_};
    phaseStart_ = phaseEnd_ = stopStart_;
    moving_ = false;
    run_ = 0;
    moveStart_ = stopStart_ = 0;
    return movement;
}
