#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

// How an export of the trips exporter differs for the waybill.
struct TTripsSheetOptions {
    bool LinkInCalc = false; // a parking's place is a link in both programs
    bool VolumeRows = true;  // the "Init. volume" and "Final volume" rows
};

// The spreadsheet of the trips and parking report: the title, the period,
// each group and object with the column header, a row per trip and parking
// and the object's totals. The standard layout, or the detail one
// (a row per time with its place and description).
class TRunStayReportExp : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TRunStayReportExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString PeriodRow = QStringLiteral("7");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString GroupRow = QStringLiteral("J");
    static inline const QString ObjectRow = QStringLiteral("G");
    static inline const QString DataRow = QStringLiteral("2");
    static inline const QString TextSumRow = QStringLiteral("5");
    static inline const QString NumberSumRow = QStringLiteral("6");
    static inline const QString ParkingSumRow = QStringLiteral("$");

    static constexpr int CellCount = 10;
    static constexpr int RowHeightOfPlace = 1000;

    TRunStayReportExp(TComForm *form, const QString &baseName, int cellCount = CellCount);

    // Handed over by the form before each export.
    bool ShowStayFuel = false; // parkings show their fuel in column F
    int Detail = 0;            // non-zero: the detail layout
    bool BuiltInTemplate = true; // else a template file the dispatcher picked
    TDateTime PeriodStart = 0;   // UTC
    TDateTime PeriodEnd = 0;
    TTripsSheetOptions Options;

    // The date-time notation of the period rows.
    static QString PeriodFormat();

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;
    // The map of the form's own template (the standard layout).
    virtual TViewMap BuiltInViews() { return StandardViews(); }
    // The detail layout: its header and data rows in place of the standard ones.
    void WriteDetailSheet();

    // The maps: the standard names, which files the dispatcher picks use
    // too, and the detail template's.
    TViewMap StandardViews();
    TViewMap DetailViews();

    // What the views do, for the maps.
    TViewAction TitleAction();
    TViewAction HeaderAction(const QString &kind, const QStringList &titles);
    TViewAction CellAction(int index, QString (*textOf)(const TReportView &));
    // The row ends with its first `fields` cells; 0: those of a trips report's data row.
    TViewAction RowEndAction(const QString &kind, int index, QString (*textOf)(const TReportView &), int fields = 0);
    TViewAction PlaceAction();
    // A place's text and, from the view's tag "lon;lat", its coordinates as the link takes them.
    void SetPlaceCells(const TReportView &view, int placeCell, int lonCell, int latCell);
    TViewAction SumAction(const QString &kind, const char *label, const QString &suffix = QString());
    static QString FirstLine(const TReportView &view) { return MemoLine(view, 0); }

    // The place of row r's field 7 in the cell: a link to the web map, or its text.
    void WritePlace(const QString &cell, const TSheetRow &row, bool link);
    // The same of the place in the given fields of the row (counted from 0).
    void WritePlace(const QString &cell, const TSheetRow &row, bool link, int placeCell, int lonCell, int latCell);

private:
    void UseStandardLayout();
    void WriteTitle(const TSheetRow &row, int r);
    void WriteBand(const TSheetRow &row, int r, char last);
    void WriteHeader(const TSheetRow &row, int r);
    enum class TValue { Text, Number, DateTime };
    void WriteLabelled(const TSheetRow &row, int r, TValue value);
    void WriteDataRow(const TSheetRow &row, int r);
    void WriteDetailHeader(const TSheetRow &row, int r);
    void WriteDetailRow(const TSheetRow &row, int r);
    bool LinkPlaces() const;
};

// The waybill's spreadsheet: the standard layout with the place a link in
// both programs and no volume rows. Its own template gives each trip its
// line number, departure and arrival, run, the place it left from and the
// place it went to.
class TRunStayPutReportExp : public TRunStayReportExp {
    Q_DECLARE_TR_FUNCTIONS(TRunStayPutReportExp)

public:
    static inline const QString WaybillHeaderRow = QStringLiteral("N");
    static inline const QString WaybillTripRow = QStringLiteral("W");

    TRunStayPutReportExp(TComForm *form, const QString &baseName);

protected:
    TViewMap BuiltInViews() override;
    void PageSetup() override;

private:
    void WriteWaybillHeader(const TSheetRow &row, int r);
    void WriteWaybillTrip(const TSheetRow &row, int r);
};
