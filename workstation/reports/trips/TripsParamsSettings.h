#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TCustomIniFile;

// What the trips, waybill and loading parameter dialogs keep in their
// ".rpi" files between uses. A missing key, or a value that does not read,
// takes its default; every write replaces the file whole, so a failed write
// (false) keeps the previous file.

// The period and the cache choice all three keep.
struct TTripsPeriodSettings {
    enum TPage { PagePeriod = 0, PageDays = 1 };

    int TimeSelect = PagePeriod;
    TDateTime TimeFrom = 0; // local time
    TDateTime TimeTo = 0;
    bool UseCach = true;

protected:
    void ReadPeriod(const TCustomIniFile &file);
    void WritePeriod(TCustomIniFile &file) const;
};

// The trips and parking dialog.
struct TRunStayRepSettings : TTripsPeriodSettings {
    bool ZonesFilter = false;
    bool ShowStayFuel = false;
    bool ShowStayOnTime = false;
    int RepType = 0;
    QString Template;
    // Geofence name and 1 (parkings inside) or 2 (outside), in list order;
    // unchosen ones are absent.
    std::vector<std::pair<QString, int>> Zones;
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

// Whether a geofence's name can stand as a key of the file: one that holds
// "=" or a line break, starts with ";" or "[", or loses blanks at its ends
// would be read back as another key.
bool ZoneNameIsKey(const QString &name);
