#pragma once

#include "platform/datetime/FloatFormat.h"

#include <QString>

// A longitude or latitude in degrees as the dispatcher reads it. Mode 1, for
// reports: the hemisphere letter and seven decimals ("E37.6184567",
// "S0.0000001"). Mode 2: the letter, whole degrees in three digits, the
// degree sign, a blank and the minutes with three decimals ("E054° 30.000'").
// Any other mode, for the map: at least three integer digits
// and five decimals, signed ("037.61846", "-005.12346"). The decimal separator
// is the desktop's unless one is given.
QString LonToText(int mode, float longitude, QChar decimalSeparator = SystemDecimalSeparator());
QString LatToText(int mode, float latitude, QChar decimalSeparator = SystemDecimalSeparator());
