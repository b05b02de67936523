#pragma once

#include <QString>

// A duration given in days, in the interface language: "1 d. 12 h. 00 min. ",
// "02 min. 09 sec.", "00 sec.".
QString DurationToText(double days);

// A duration given in days as total hours, minutes and seconds, for report
// rows and totals: "26 h. 05 min. 07 sec.", "00 min. 42 sec.".
QString DurationText(double days);

// How long ago something happened, for appending to its time:
// " (2 h. 24 min. ago)", " (3 d. 5 min. ago)"; empty under one minute.
QString AgoText(double days);
