#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ReportStatus.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ReportDataValues.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class DbConnection;
class QWidget;
class TIMapShowForm;
class TReport;
class TReportPreview;
struct TReportView;

// Progress of a report's build: 0 a build starts, -1 it has ended, 1 and
// above the page the report engine is working on.
using TProgressEvent = std::function<void(int number)>;
enum TProgressCode { pcBuildStarted = 0, pcBuildEnded = -1 };

// The base of every report form: an invisible object that the report window
// creates through its factory, owns, and drives only through the ten
// operations below, which do nothing here.
class TComForm : public QObject {
    Q_OBJECT

public:
    // The base keeps none of the values; a report keeps what it needs and
    // attaches the preview and the progress event to its own report.
    TComForm(QWidget *owner, const TProgressEvent &progress, DbConnection *database, TReportPreview *preview,
             const QString &fileName, const TStatusCallback &status);
    ~TComForm() override;

    QString TempFileName;
    bool ExportToExcel = false; // else OpenOffice Calc; set just before Export
    TDateTime EarliestDate = 0; // the earliest day a report period may start

    virtual void ReportBeforePrint(QStringList &memo, TReportView &view);
    virtual void Build();
    virtual void InitReport(quint64 objectId);
    virtual void ShowBuilt(TReportPreview *preview, const TProgressEvent &progress);
    virtual void ShowCached(TReportPreview *preview);
    virtual void EditParams();
    virtual void Print();
    virtual void Export();
    virtual void StopGeneration();
    virtual TReport *GetReport();

    // The address-format template of the owning report window; "1" without one.
    QString GetAddrFormat() const;
    // The data module's values of the owning report window (the firm name,
    // the drivers, the odometer correction); empty ones without one.
    const TReportDataValues &DataValues() const;
    // Place texts through the map window in the window's address format
    // (the map's mode flag as the report asks); none without a map window.
    TPlaceCache::TLookup AddressLookup(TIMapShowForm *mapWindow, bool mode = true) const;
    // Report computations call it with per-point texts.
    void Trace(const QString &text);

    // The window that owns the form: the parent of its dialogs.
    QWidget *Owner() const;

protected:
    // Stopping through user datasets: each document the engine begins resets
    // the report's stop counter (its Tag); a stop request raises it, and the
    // datasets then end after the row in progress.
    static void ResetStopAtBeginDoc(TReport &report);
    static void RaiseStop(TReport &report);
};
