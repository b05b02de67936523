#pragma once

// The lost-fix cases of a vehicle that leaves a long stand, where no fix
// before the loss moves: the held fix between two losses is the only one
// that saw its next stop.

#include "tests/workstation/reports/trips/LostFixLongRowsCases.h"

namespace lostfix {

// Half an hour in the garage; 2 km at 60 km/h to H, nine minutes there;
// 10 km at 60 km/h and two minutes at 30 km/h into Q, half an hour there.
constexpr double LeftG = Evening + 1800;
constexpr double AtH8 = LeftG + 120;
constexpr double LeftH8 = AtH8 + 540;
constexpr double AtQ8 = LeftH8 + 720;

inline TTrack FromTheGarageToH() {
    TTrack track;
    track.StartAt(Evening).Stand(1800).Move(120, 60).Stand(540).Move(600, 60).Move(120, 30).Stand(1800);
    track = Every(track, Evening, LeftG, Evening + 50, 120);
    return AtLongRates(track, {LeftG, AtH8, LeftH8, AtQ8, AtQ8 + 1800});
}

inline std::vector<Case> NightLeft() {
    // Lost in the garage a quarter of an hour before the vehicle leaves,
    // back standing at H on its third row, lost again on the next until the
    // first of two rows at 30 km/h into Q: no fix before the held one moves,
    // yet it saw a stop, which stands until a split takes it from the row
    // the first loss's drive arrives on, though the drive to Q then outruns
    // every reading around.
    Case garage{"lost in the garage, back standing at H on one fix and lost again until the first of two "
                "rows into Q at 30 km/h, no fix moving before, points every minute moving and every 2 min "
                "standing",
                FromTheGarageToH,
                {{LeftG - 900, AtH8 + 285}, {AtH8 + 295, LeftH8 + 645}},
                true};
    // No fix before the loss moves and the fix back reads 30 km/h: the drive
    // to H goes at that speed, and the one to Q leaves on the row after the
    // split takes the stop, a row apart from the way with the fix.
    garage.slack = 3 * Slack;
    return {garage};
}

} // namespace lostfix
