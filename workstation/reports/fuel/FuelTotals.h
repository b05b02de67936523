#pragma once

#include "workstation/reports/fuel/FuelEventsPass.h"

#include <QChar>
#include <QString>

#include <optional>

// One object's totals of the fuel report, from its computed rows: the fills
// and drains summed over the event rows, the volumes, run and engine time of
// its summary row, the fuel spent split between moving and standing, and the
// per-100-km and per-hour figures.
struct TFuelTotals {
    float INITVOL = 0, FINALVOL = 0;
    float REFUELV = 0, LOSSTOTAL = 0;
    float SPENTFUEL = 0, SPENTFUELRUN = 0, SPENTFUELSTAY = 0;
    float SPENTON100 = 0, SPENTON100_2 = 0, SPENTONHOUR = 0;
    float RASHOD = 0, SPENTON100RASH = 0, SPENTONHOURRASH = 0, RUNONLITRERASH = 0;
    double MotorTime = 0; // days
    double Run = 0;       // km
    bool HasFlowMeter = false;

    // Zero for an object without rows (stopped while its hours loaded).
    static TFuelTotals Of(const TFuelEventsResult &result);

    // The printed text of a total by its template name; none for a name that
    // is no total. The figures per 100 km and per litre need more than 5 km
    // run ("-" otherwise); with a flow meter the spent fuel and the hourly
    // figure print beside the meter's as "sensor\meter".
    std::optional<QString> Text(const QString &name, QChar decimalSeparator) const;

private:
    static QString One(double value, QChar separator);
    static QString Whole(double value, QChar separator);
    QString WithMeter(float sensor, float meter, QChar separator) const;
    QString PerDistance(float value, QChar separator) const;
};

// Which of an object's rows and blocks print: every event row but the
// summary (or only the drains in the loss report), numbered over the rows
// printed; the column headers over an object with events and a level
// sensor; in the loss report nothing of an object without drains; after the
// rows the level-sensor totals, else the flow-meter totals, else the line
// that the object has no fuel sensors.
class TFuelPrintRules {
public:
    static bool RowPrinted(const TFuelEventsResult &result, std::size_t row, bool onlyLosses);
    static bool HeaderShown(const TFuelEventsResult &result, bool onlyLosses);
    // The object's caption and its totals block.
    static bool ObjectShown(const TFuelEventsResult &result, bool onlyLosses);
    static QString FooterChild(const TFuelEventsResult &result);
};
