#pragma once

#include "workstation/reports/framework/ReportPeriodSettings.h"
#include "workstation/reports/framework/ZoneChoices.h"

#include <vector>

// What the trips, waybill and loading parameter dialogs keep in their
// ".rpi" files between uses. A missing key, or a value that does not read,
// takes its default; every write replaces the file whole, so a failed write
// (false) keeps the previous file.

// The period and the cache choice all three keep.
struct TTripsPeriodSettings : TReportPeriodSettings {
    bool UseCach = true;
};

// The trips and parking dialog.
struct TRunStayRepSettings : TTripsPeriodSettings {
    bool ZonesFilter = false;
    bool ShowStayFuel = false;
    bool ShowStayOnTime = false;
    int RepType = 0;
    QString Template;
    TZoneChoices Zones;          // 1 parkings inside, 2 outside
    std::vector<quint64> Marked; // tree order

    // Only the geofences named are read.
    static TRunStayRepSettings Read(const QString &fileName, TDateTime today, const QString &userFolder,
                                    const QStringList &zoneNames);
    bool Write(const QString &fileName) const;
};

// The waybill dialog: one object, never stored.
struct TRunStayPutSettings : TTripsPeriodSettings {
    static constexpr int MinStay = 1;
    static constexpr int MaxStay = 300;

    int MinStayTime = MinStay; // minutes
    QString Template;

    static TRunStayPutSettings Read(const QString &fileName, TDateTime today, const QString &userFolder);
    bool Write(const QString &fileName) const;
};

// The loading dialog: whole days.
struct TWorkObjSettings : TTripsPeriodSettings {
    std::vector<quint64> Marked; // tree order

    static TWorkObjSettings Read(const QString &fileName, TDateTime today);
    bool Write(const QString &fileName) const;
};
