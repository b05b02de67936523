#pragma once

#include "workstation/reports/framework/ReportPeriodSettings.h"
#include "workstation/reports/framework/ZoneChoices.h"

// What the sensor-use parameter dialog keeps in its ".rpi" file between
// uses: the period, the filter switch and each chosen geofence's mode (1
// inside, 2 outside); neither the sensor nor the object. A missing key, or
// a value that does not read, takes its default; every write replaces the
// file whole, so a failed write (false) keeps the previous file.
struct TUsSensSettings : TReportPeriodSettings {
    bool ZonesFilter = false;
    TZoneChoices Zones;

    // today: the local day the default period covers whole. Only the
    // geofences named are read.
    static TUsSensSettings Read(const QString &fileName, TDateTime today, const QStringList &zoneNames);
    bool Write(const QString &fileName) const;
};
