/*
 * Prints a row per day under each object of the fleet summary. As a document begins, the period is
 * split into days and the day dataset gets its length; the dataset's handlers then call
 * DateDatasetNext, which computes the day's summary, loads its driver registrations and builds the
 * drivers' text for the variables. PrepareExport hands out the day exporter in place of the base
 * form's.
 */
#include "workstation/reports/fleetsummary/SummRepByDay.h"

#include "platform/folders/DataFolders.h"

#include <algorithm>

TSummByDayReportFrm::TSummByDayReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                         const QString &fileName, const TProgressEvent &progress,
                                         const TStatusCallback &status, bool, QTreeWidget *objectTree,
                                         DbQuery *trackQuery, DbTransaction *readTransaction,
                                         TIMapShowForm *mapWindow, const QString &userFolder,
                                         const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                                         bool useHeight)
    : TSummReportFrm(owner, database, preview, fileName, progress, status, objectTree, trackQuery, readTransaction,
                     mapWindow, userFolder, shiftStarts, shiftEnds, useHeight, DayTemplateFile(),
                     TSummaryVariables::SummaryByDays()),
      Registrations(database) {
    // The handler already there is captured before this one replaces it and is called first, so
    // its work still gets done. The days are recounted here because the period can differ from one
    // document to the next.
    Report.OnBeginDoc = [this, next = Report.OnBeginDoc] {
        if (next)
            next();
        Days = TSummaryDays(PeriodStart, PeriodEnd);
        DateDataset.RangeEndCount = Days.Count();
    };
    WalkRowsUnderObjects(DateDataset, [this](int day) { DateDatasetNext(day); });
    DayExporter = std::make_unique<TCommReportByDayExp>(this, SheetBaseName());
    DayExporter->OnStatus = status;
}

QString TSummByDayReportFrm::DayTemplateFile() {
    return ProgramFolder() + QStringLiteral("/Reports/SummByDayReport.xml");
}

int TSummByDayReportFrm::ExportLayoutForTemplate(const QString &name) {
    return name.contains(QLatin1String("Day2")) ? 1 : 0;
}

TReportExportFilter *TSummByDayReportFrm::PrepareExport() {
    // An empty TemplateName gives 0, which is the built-in template's layout here. The call
    // reaches this class's static function, which hides the base form's of the same name.
    DayExporter->Layout = ExportLayoutForTemplate(TemplateName);
    DayExporter->PeriodStart = PeriodStart;
    DayExporter->PeriodEnd = PeriodEnd;
    return DayExporter.get();
}

void TSummByDayReportFrm::DateDatasetNext(int day) {
    // OnFirst asks for day 0 without a look at the count, so a period with no days has to be
    // turned away here.
    if (day >= Days.Count() || Walk.Stopped())
        return;
    DayNumber = Days.DayNumber(day);
    Variables.Sources.DayNumber = DayNumber;
    // Emptied before the computing, so a day that is stopped or has no known object cannot show
    // the previous day's figures or drivers.
    Values = TSummaryValues{};
    Drivers.clear();
    ByDriverList.clear();
    Walk.Pump();
    // With a clock of 12.4, a day from 12.0 to 13.0 ends at 12.4, while the next day, from 13.0,
    // also ends at 13.0 and is empty.
    const TDateTime from = Days.DayFrom(day);
    // Today ends where the clock is: the part not yet run is no time parked.
    const TDateTime to = std::clamp(NowUtc(), from, Days.DayTo(day));
    // An object the map does not hold gets the zero row and no drivers.
    if (MapObjects().find(CurrentObjectId) != MapObjects().end()) {
        TObjectSummaryRequest request;
        request.From = from;
        request.To = to;
        request.Rules = TSummaryRules::Day;
        request.Texts = TSummaryTexts::Day;
        request.Announce = day == 0; // each -1 holds the report window a moment
        if (ComputeRow(request))
            LoadDriverRegistrations(CurrentObjectId, from, to);
    }
    Variables.Sources.DriversText = DriversText(Drivers, DataValues().Drivers());
}

void TSummByDayReportFrm::LoadDriverRegistrations(quint64 objectId, TDateTime from, TDateTime to) {
    ByDriverList = Registrations.Load(objectId, from, to);
    // `to` is the clamped end, so today's registrations are paired up to the clock and not to the
    // day's end.
    Drivers = PairDriverRegistrations(ByDriverList, to);
}

void RegisterSummaryByDaysReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(15, ReportCreator::TripsForm<TSummByDayReportFrm>());
}
