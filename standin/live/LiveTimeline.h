#pragma once

#include "standin/generator/FleetRecords.h"
#include "standin/live/LinkFrames.h"

#include <vector>

// The events the link reports for an object's track, with the codes the
// workstation reacts to, and the rows at which the object stands idling.
struct LiveTimeline {
    std::vector<LinkEvent> Events;   // in time order
    std::vector<bool> Idle;          // one flag per track row

    static LiveTimeline Of(const FleetObject &object, const ObjectTrack &track);

    // Event codes: a sensor's code is its key less one.
    static constexpr quint16 NoFixCode = 100, AlarmCode = 200, IdleCode = 550;
    // An engine that runs this long at a standstill is idling; the
    // stand-in's own measure.
    static constexpr qint64 IdleAfterS = 120;
    // Faster than this raises the speeding alarm, again only after the speed
    // fell below the second; the stand-in's own measures.
    static constexpr float AlarmSpeed = 100, AlarmRearmSpeed = 80;
    // A reefer warmer than this breaks the cold chain; the stand-in's own measure.
    static constexpr float WarmLimit = -12.0f;
};
