#pragma once

#include "workstation/reports/trips/RunStayPutEvents.h"
#include "workstation/reports/trips/RunStayRep.h"

// The waybill trips report (kind 17): the trips of one object over the
// chosen period, each from the place it left to the place where the stop
// that ended it was confirmed, a stop counting only past the chosen stay.
// The trips and parking report's build with one group and one object.
class TRunStayPutReportFrm : public TRunStayReportFrm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TRunStayPutReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                         const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                         QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                         TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                         const TShiftMinutes &shiftEnds, bool useHeight);

    int MinStayTime = 10; // minutes
    TRunStayPutEvents PutEvents{Report, Events};

    void EditParams() override;

protected:
    QString BuiltInTemplate() const override { return TRunStayPutEvents::TemplateFile(); }
    std::optional<quint64> ObjectOfRecord(int index) override;
    TTripObjectReport ObjectRows(TReportHourResult &hours, const TSMovePoint &object, TDateTime end) override;
};

// Makes kind 17 of the factory (the registered one by default) this report.
void RegisterRunStayPutReport(TReportFactory *factory = nullptr);
