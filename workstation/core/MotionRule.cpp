/*
 * Derives an object's motion limits from its options and forms the speed tested against them.
 */
#include "workstation/core/MotionRule.h"

TMotionRule TMotionRule::ForObject(const TSMovePoint &object) {
    TMotionRule rule;
    rule.CheckVoltage = (object.Options & ooCheckVoltage) != 0;
    rule.LowSpeed = (object.Options & ooLowSpeedMotion) != 0;
    rule.VoltageThreshold = 0.8f * float(object.Voltage);
    return rule;
}

bool TMotionRule::IsMoving(const TTrackPoint &point, float motionSpeed) const {
    const float limit = LowSpeed ? 0.1f : 3.0f;
    return motionSpeed >= limit && Powered(point);
}

float TMotionSpeed::Next(TDateTime elapsed, double distance, float recordedSpeed) {
    // Written as a negation so that a NaN time also returns the previous recorded speed.
    if (!(elapsed > 0))
        return LastSpeed;
    LastSpeed = recordedSpeed;
    if (distance == 0)
        return recordedSpeed;
    // Metres over days times 24000 is km/h: 100 m in 10 s gives about 36.
    return float(distance / (elapsed * 24000.0));
}
