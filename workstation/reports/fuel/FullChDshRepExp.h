#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/fuel/FuelReportEvents.h"

#include <vector>

// What the fuel sheet takes of its form at export time.
struct TFuelSheetValues {
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    // The objects of the build, whose printed flow-meter blocks carry their index.
    const std::vector<TFuelObjectResult> *Objects = nullptr;
};

// The spreadsheet of the fuel report: the title with the export moment and
// the period as values; per group and object their captions, the column
// header, one row per fill or drain with a map link to its place, and the
// object's level-sensor totals, its flow-meter totals (its own) or the line
// that it has no fuel sensors.
class TChDschFReportExp : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TChDschFReportExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString PeriodRow = QStringLiteral("4");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString GroupRow = QStringLiteral("J");
    static inline const QString ObjectRow = QStringLiteral("G");
    static inline const QString TotalRow = QStringLiteral("0");
    static inline const QString EventRow = QStringLiteral("2");
    static inline const QString SummaryRow = QStringLiteral("P");
    static inline const QString MeterRow = QStringLiteral("5");
    static inline const QString NoSensorsRow = QStringLiteral("9");

    static constexpr int CellCount = 10;

    TChDschFReportExp(TComForm *form, const QString &baseName);

    // The form's values, set before each export.
    TFuelSheetValues Values;

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

    // The cells of an event row.
    enum TElement { Line = 0, Type, Begin, End, From, To, Value, Place, Lon, Lat };

    // The place of an event row: a link to the web map, else its text.
    bool PlaceLinks = true;

    TViewAction CellAction(int index);
    // The title with the export moment, the rows given, and the period.
    void AddHeading(const TReportView &title, const QList<TSheetRow> &afterTitle = {});
    // An event row of the elements up to `last`, its number from `line`.
    void AddEvent(const TReportView &line, int last);
    void WriteEvent(const TSheetRow &row, int r);

private:
    // The flow-meter lines of the object whose block carries `tag`.
    void AddMeterRows(const QString &tag);
    void WriteTitle(const TSheetRow &row, int r);
    void WritePeriod(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    // A grey caption over the columns up to `last`.
    void WriteCaption(const TSheetRow &row, int r, char last);
    // A label over A:C and its value over D:H, a number in `format` unless
    // it is none ("-", empty, "12.3\45.6"), then its text.
    void WriteLabelled(const TSheetRow &row, int r, bool whole);
};
