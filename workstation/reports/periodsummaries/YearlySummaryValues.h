#pragma once

#include "workstation/reports/fleetsummary/SummaryValues.h"

// The yearly summary's variables: the fleet summary's, with its fixed
// title, the odometer pair of the month in print and the month's name.
TSummaryVariables::TVocabulary YearlySummaryVocabulary();
