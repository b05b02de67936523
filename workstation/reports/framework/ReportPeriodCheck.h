#pragma once

#include "workstation/core/PeriodPresets.h"

#include <QString>

// Which refusal a period reversed gets: its borders', or, where a dialog
// checks the length first, the too-short one.
enum class TPeriodCheckOrder { BordersFirst, LengthFirst };

// Why a report parameter dialog refuses a period: a start after the end, less
// than a minute, or too many whole days. Empty when the period may go.
QString ReportPeriodRefusal(const TPeriod &period, TPeriodCheckOrder order = TPeriodCheckOrder::BordersFirst);
