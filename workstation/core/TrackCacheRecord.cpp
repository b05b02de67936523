/*
 * Computes a track point's analog and digital slot values from a cached record. TTrackSlots::Of
 * takes the slot layout from the path, and FillSlots applies it to a record, reading analog values
 * by column number and digital ones from the bits of O_SWITCHS.
 */
#include "workstation/core/TrackCacheRecord.h"

#include <algorithm>

TTrackSlots TTrackSlots::Of(const TTrackContainer &path) {
    TTrackSlots pathSlots;
    // FillSlots loops up to these counts without checking them again, so they must fit the arrays
    // here.
    pathSlots.AnalogCount = std::clamp(path.AnalogCount, 0, TTrackContainer::MaxAnalogSlots);
    pathSlots.AnalogColumns = path.AnalogColumns;
    pathSlots.DigitalCount = std::clamp(path.DigitalCount, 0, TTrackContainer::MaxDigitalSlots);
    std::copy_n(path.DigitalBits.begin(), TTrackContainer::MaxDigitalSlots, pathSlots.DigitalBits.begin());
    return pathSlots;
}

float TrackColumnValue(const TTrackCacheRec &r, int column) {
    switch (column) {
    case tcREG_TIME: return float(r.REG_TIME);
    case tcO_X: return r.O_X;
    case tcO_Y: return r.O_Y;
    case tcO_VEL: return r.O_VEL;
    case tcO_CUR: return r.O_CUR;
    case tcO_NAV: return r.NavValid;
    case tcO_POW: return r.O_POW;
    case tcO_FUEL1: return r.O_FUEL1;
    case tcO_FUEL2: return r.O_FUEL2;
    case tcFUEL: return r.O_FUEL1 + r.O_FUEL2;
    case tcO_UNIV_IN1: return r.Univ[UnivIn1Element];
    case tcO_UNIV_IN2: return r.Univ[UnivIn2Element];
    case tcO_SWITCHS: return float(r.O_SWITCHS);
    case tcO_RASH: return r.Univ[RashElement];
    case tcO_POW2: return r.O_POW2;
    case tcO_FUEL1_2: return r.O_FUEL1_2;
    case tcO_FUEL2_2: return r.O_FUEL2_2;
    case tcFUEL_2: return r.O_FUEL1_2 + r.O_FUEL2_2;
    case tcO_RASH_2: return r.Univ[Rash2Element];
    case tcO_PTYPE: return r.O_PTYPE;
    case tcO_H: return r.O_H;
    // A column not listed reads as 0.
    default: return 0;
    }
}

void FillSlots(const TTrackCacheRec &r, const TTrackSlots &pathSlots, TTrackPoint &p) {
    for (int i = 0; i < pathSlots.AnalogCount; ++i)
        p.Analog[i] = TrackColumnValue(r, pathSlots.AnalogColumns[i]);
    // Unsigned, so that bit 31 shifts down without a sign.
    const quint32 switches = quint32(r.O_SWITCHS);
    for (int i = 0; i < pathSlots.DigitalCount; ++i) {
        const int bit = pathSlots.DigitalBits[i];
        // Switches of 5 give 1 for bit 2 and 0 for bit 1; a bit number outside 0 to 31 gives 0
        // instead of an undefined shift.
        p.Digital[i] = qint16(bit >= 0 && bit < 32 ? (switches >> bit) & 1u : 0);
    }
}
