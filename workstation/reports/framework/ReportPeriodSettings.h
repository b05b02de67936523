#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

class TCustomIniFile;

// The period a report parameter dialog keeps in its ".rpi" file: the page
// shown and the local start and end, under [RunStayRep]. A dialog may keep
// the page in a section of its own. A missing key, or a value that does not
// read, keeps the value held before reading, so a reader sets its defaults
// first.
struct TReportPeriodSettings {
    enum TPage { PagePeriod = 0, PageDays = 1 };
    static const QString PeriodSection; // "RunStayRep"

    int TimeSelect = PagePeriod;
    TDateTime TimeFrom = 0; // local time
    TDateTime TimeTo = 0;

    void ReadPeriod(const TCustomIniFile &file, const QString &pageSection = PeriodSection);
    void WritePeriod(TCustomIniFile &file, const QString &pageSection = PeriodSection) const;
};
