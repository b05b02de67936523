#include "workstation/reports/trips/RunStayPutRep.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/trips/RunStayPutPRep.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>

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
    GroupsDataSet.RangeEndCount = 1;
    ObjectsDataset.RangeEndCount = 1;
    GroupsDataSet.OnFirst = nullptr;
    GroupsDataSet.OnNext = nullptr;
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { PutEvents.BeforePrint(memo, view); };
    SheetExport = std::make_unique<TRunStayPutReportExp>(this, SheetBaseName(fileName));
    SheetExport->OnStatus = status;
}

void TRunStayPutReportFrm::EditParams() {
    TRunStayRepPutPForm dialog(Owner());
    bool waiting = false;
    const auto atEnd = qScopeGuard([this, &waiting] {
        if (progress_)
            progress_(pcBuildEnded);
        if (waiting)
            QApplication::restoreOverrideCursor();
    });
    const QString settings = ReportSettingsFile::SettingsFileName(ReportFileName);
    const TSMovePointSet noObjects;
    const QTreeWidget noTree;
    dialog.FillZoneLists(TZonesList());
    dialog.LoadSettings(settings);
    dialog.ShiftStarts = shiftStarts_.data();
    dialog.ShiftEnds = shiftEnds_.data();
    dialog.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapWindow ? MapWindow->Objects : noObjects, ObjectId);
    dialog.LoadSettings(settings);
    dialog.SetMinDate(std::floor(EarliestDate));
    if (dialog.exec() != QDialog::Accepted)
        return;

    IgnoreCache = !dialog.UseCach->isChecked();
    ReportType = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
    // A template file that is not there keeps the current template.
    if (QFileInfo::exists(dialog.OpenDialog1.FileName))
        LoadTemplate(dialog.OpenDialog1.FileName);
    ZoneList = dialog.GetZoneList();
    ObjectId = dialog.SelectedObject();
    MinStayTime = dialog.StayDurUpDown->value();
    dialog.SaveSettings(settings);
    StartBuild(dialog.GetTimeFrom(), dialog.GetTimeTo());
}

std::optional<quint64> TRunStayPutReportFrm::ObjectOfRecord(int index) {
    if (index > 0)
        return std::nullopt;
    return ObjectId;
}

TTripObjectReport TRunStayPutReportFrm::ObjectRows(TTrackPointSet &points, const TSMovePoint &object,
                                                   TDateTime end) {
    return BuildWaybillRows(points, &object, MinStayTime, PeriodStart, end, UseHeight);
}

void RegisterRunStayPutReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered())
        .Register(17, ReportCreator::Trips([](QWidget *owner, DbConnection *database, TReportPreview *preview,
                                              const QString &fileName, TProgressEvent progress,
                                              TStatusCallback status, bool unused, QTreeWidget *tree,
                                              DbQuery *trackQuery, DbTransaction *transaction,
                                              TIMapShowForm *map, const QString &userFolder,
                                              const TShiftMinutes &starts, const TShiftMinutes &ends,
                                              bool useHeight) -> TComForm * {
            return new TRunStayPutReportFrm(owner, database, preview, fileName, progress, status, unused, tree,
                                            trackQuery, transaction, map, userFolder, starts, ends, useHeight);
        }));
}
