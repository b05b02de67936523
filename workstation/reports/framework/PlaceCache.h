#pragma once

#include "platform/report/ReportTypes.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <functional>

// The place texts of one prepared document: a depot's many parkings cost
// one address lookup, since places are remembered by position until the
// next document begins.
class TPlaceCache {
public:
    // The place text of a position (latitude, longitude); none leaves places unset.
    using TLookup = std::function<QString(double lat, double lon)>;
    TLookup Lookup;

    TReportValue At(double lat, double lon);
    // A new document: places are looked up afresh.
    void Clear() { places_.clear(); }

private:
    QHash<QPair<double, double>, QString> places_;
};
