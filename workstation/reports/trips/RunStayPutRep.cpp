/*
 * Turns the trips and parking report into a waybill for one object. The constructor lets the base
 * form set itself up, then swaps the template, the report's event handlers, the record ranges and
 * the sheet export. EditParams stores the accepted choices in the form's fields, which
 * ObjectOfRecord and ObjectRows then use.
 */
#include "workstation/reports/trips/RunStayPutRep.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/reports/trips/RunStayPutPRep.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QSpinBox>

// The base gets nullptr where the tree would go and ObjectTree is set afterwards, so the base
// constructor works without one. The handlers must be assigned in this body, after the base has
// run, and they capture this, so they are valid only while the form lives.
TRunStayPutReportFrm::TRunStayPutReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                           const QString &fileName, const TProgressEvent &progress,
                                           const TStatusCallback &status, bool unused, QTreeWidget *objectTree,
                                           DbQuery *trackQuery, DbTransaction *readTransaction,
                                           TIMapShowForm *mapWindow, const QString &userFolder,
                                           const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                                           bool useHeight)
    : TRunStayReportFrm(owner, database, preview, fileName, progress, status, unused, nullptr, trackQuery,
                        readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight) {
    ObjectTree = objectTree;
    ShowStayFuel = false;
    ShowStayOnTime = false;
    Report.LoadTemplate(BuiltInTemplate());
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { PutEvents.GetValue(name, value); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { PutEvents.BeginBand(band, visible); };
    // One group record and one object record, whatever is chosen.
    Walk.GroupsDataSet.RangeEndCount = 1;
    // Matches ObjectOfRecord, which gives an object for record 0 and none from record 1 on.
    Walk.ObjectsDataset.RangeEndCount = 1;
    Walk.GroupsDataSet.OnFirst = nullptr;
    Walk.GroupsDataSet.OnNext = nullptr;
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { PutEvents.BeforePrint(memo, view); };
    // Replaces any exporter the base had made, so the status callback has to be attached to the
    // new one.
    SheetExport = std::make_unique<TRunStayPutReportExp>(this, SheetBaseName());
    SheetExport->OnStatus = status;
}

// The geofence list is passed empty and the preparing step does nothing, as this dialog has
// neither a filter nor a report type.
void TRunStayPutReportFrm::EditParams() {
    TRunStayRepPutPForm dialog(Owner());
    RunTripsDialog(dialog, TZonesList(), [](TRunStayRepPutPForm &) {},
                    [this](TRunStayRepPutPForm &accepted) {
                        // The sense is reversed: a ticked box means the cache is used.
                        IgnoreCache = !accepted.UseCach->isChecked();
                        ReportType = 0;
                        // A template file that is not there keeps the current template.
                        if (QFileInfo::exists(accepted.OpenDialog1.FileName))
                            LoadTemplate(accepted.OpenDialog1.FileName);
                        // This dialog returns an empty list, which clears any filter held before.
                        ZoneList = accepted.GetZoneList();
                        ObjectId = accepted.SelectedObject();
                        MinStayTime = accepted.StayDurUpDown->value();
                    });
}

std::optional<quint64> TRunStayPutReportFrm::ObjectOfRecord(int index) {
    if (index > 0)
        return std::nullopt;
    return ObjectId;
}

// The least stay decides where one trip ends and the next begins. The start is the form's
// PeriodStart, while the end is the one the caller passes.
TTripObjectReport TRunStayPutReportFrm::ObjectRows(TReportHourResult &hours, const TSMovePoint &object,
                                                   TDateTime end) {
    return BuildWaybillRows(hours.Points, &object, MinStayTime, PeriodStart, end, UseHeight, hours.Fixes);
}

// A null factory means the shared one from Registered(); a given factory gets the same entry under
// number 17.
void RegisterRunStayPutReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered())
        .Register(17, ReportCreator::TripsForm<TRunStayPutReportFrm>());
}
