#pragma once

#include "workstation/reports/framework/ReportPeriodSettings.h"

#include <QStringList>

// What the fuel-tanker parameter dialog keeps in its ".rpi" file between
// uses. A missing key, or a value that does not read, takes its default;
// every write replaces the file whole, so a failed write (false) keeps the
// previous file.
struct TFuel2RepSettings : TReportPeriodSettings {
    static constexpr int MaxLimit = 100; // speed and volume
    static constexpr int MaxSensitivity = 50;

    bool ZonesFilter = false;
    bool UseCach = true;
    bool ShowFuelChart = false;
    bool ShowCalcFuelChart = false;
    bool ShowPlus = false;
    bool ShowMinus = false;
    bool ShowGif = false; // issues shown
    bool ShowColor = false;
    bool UseVelFilter = false;
    int MaxVel = 20;      // km/h
    int MinVol = 16;      // litres
    int Sensitivity = 10; // 0..MaxSensitivity
    QStringList Zones;    // the checked geofences' names

    // today: the local day the default period covers whole. Only the
    // geofences named are read.
    static TFuel2RepSettings Read(const QString &fileName, TDateTime today, const QStringList &zoneNames);
    bool Write(const QString &fileName) const;
};
