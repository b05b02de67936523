#pragma once

#include "platform/report/ReportTemplate.h"

class TMemoLayout;

// A band too tall for the room left on a page, cut in two: what prints on
// this page and the rest for the next. Views are relative to their band.
struct TBandCut {
    QList<TReportView> Top;
    double TopHeight = 0;
    QList<TReportView> Rest;
    double RestHeight = 0;
    // A view that could not be cut at a line boundary lost what lies past the cut.
    bool Clipped = false;
};

namespace BandSplit {

// Cuts at the lowest point within `room` where every memo crossing it
// breaks between two of its lines; where no such point is left, at `room`
// itself, clipping the views that cross. The top is never empty of height,
// so a band of any size ends after a bounded number of pages.
TBandCut Cut(const QList<TReportView> &views, double height, double room, TMemoLayout &layout);

} // namespace BandSplit
