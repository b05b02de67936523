#pragma once

#include "workstation/core/PeriodPages.h"

// The report dialogs' name for the shared period pages.
using TReportPeriodPages = TPeriodPages;
