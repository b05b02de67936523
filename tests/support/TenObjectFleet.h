#pragma once

// The small demo fleet the live tests share: ten objects make every
// behaviour; its days begin at a local midnight at UTC+3.

#include "standin/generator/FleetModel.h"

inline FleetOptions TenObjectFleet(TDateTime firstLocalDay, int days) {
    FleetOptions options;
    options.Objects = 10;
    options.Days = days;
    options.Seed = 11;
    options.From = firstLocalDay - 3.0 / 24;
    return options;
}
