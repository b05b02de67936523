#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/Color.h"
#include "workstation/core/ObjectRecord.h"

#include <QString>
#include <functional>
#include <vector>

// One row of the state list: a caption, the value text and how the value
// cell is painted.
struct TStateRow {
    QString Caption;
    QString Value;
    TColor Background = 0;
    TColor TextColor = 0;
    int Icon = -1; // -1: none
};

// The list's own colours and the edit colours of the look shown.
struct TStateColours {
    TColor ListBackground = 15000804; // light grey
    TColor ListText = 0;
    TColor EditBackground = 0x00FFFFFF;
    TColor EditText = 0;
};

// What the rows are made from besides the object's record.
struct TStateSources {
    TStateColours Colours;
    TDateTime Now = 0;
    std::function<QString(int type)> TypeName;
    std::function<const TDriverInfo *(const TSMovePoint &)> FindDriver;
    // Fills a digital sensor's state text and colours from its reaction.
    std::function<void(TSensorInfo &)> FillSensorStateText;
    // The address of a place (longitude, latitude), the coordinates when none
    // is known; a null text while it is being looked up.
    std::function<QString(double x, double y)> AddressText;
};

struct TObjectState {
    std::vector<TStateRow> Rows;
    int NodeImage = 0; // the state image of the object's tree node
};

// The state list's rows. Building writes back into the record what the list
// keeps there: the navigation colours, the address and its time, and the
// sensors' state texts, colours and values set to 0 by the range checks.
namespace StateRows {

TObjectState ForObject(TSMovePoint &object, quint64 id, const TStateSources &sources);
std::vector<TStateRow> ForGroup(const QString &name, int objectCount, const TStateColours &colours);

// An object's type counts as a vehicle unless it is a man (8) or an animal (9).
bool IsVehicle(const TSMovePoint &object);

} // namespace StateRows
