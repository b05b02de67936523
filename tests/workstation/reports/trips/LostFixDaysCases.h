#pragma once

// The lost-fix cases of a day that begins inside a loss: the rows before
// its first point that the placement needs are the lost points the fixes
// around the day bring, so that the day places the loss as a longer
// period does.

#include "tests/workstation/reports/trips/LostFixCases.h"

#include <vector>

namespace lostfix {

// From 23:00 local 20 km at 60 km/h to A, 25 minutes there, 20 km at 60
// km/h to B by 00:05, 10 minutes there and on at 60 km/h. The tracker's
// clock was set 3 s back at 23:55: the rows before it come 3 s early.
inline TTrack ClockSetBackBeforeMidnight() {
    TTrack track;
    track.StartAt(Midnight - 3600).Move(1200, 60).Stand(1500).Move(1200, 60);
    track.Stand(600).Move(600, 60).Stand(600);
    for (TTrackPoint &p : track.Points)
        if (Seconds(p.REG_TIME) < Midnight - 300)
            p.REG_TIME -= 3 * OneSecond;
    return track;
}

// The fix lost at A, back as the vehicle arrives at B after midnight: the
// drive leaves A on the row before midnight that the longer period leaves
// on, in the day after it too.
inline std::vector<Case> DaysApart() {
    return {{"a loss at A until B after midnight, the rows before midnight 3 s off those after",
             ClockSetBackBeforeMidnight,
             {{Midnight - 1800, Midnight + 300}},
             true}};
}

} // namespace lostfix
