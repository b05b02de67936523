#pragma once

#include "workstation/core/PeriodPresets.h"

#include <QString>

// Why a report parameter dialog refuses a period: a start after the end, less
// than a minute, or too many whole days. Empty when the period may go.
QString ReportPeriodRefusal(const TPeriod &period);
