// Every report kind's spreadsheet over a report of several pages: its
// built-in template prepared over made-up rows, through the real engine, so
// that rows break over pages with their page footers and repeated headers;
// written in both programs and read back by openpyxl and odfpy. The sheet's
// data rows are the printed rows, in order: a row lost or moved at a page
// break shows in any kind.

#include "tests/support/Eventually.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/reports/framework/SheetReader.h"

#include "platform/report/Report.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/reports/events/EventsPage.h"
#include "workstation/reports/events/EventsReportExp.h"
#include "workstation/reports/fleetsummary/SummRepByDayExp.h"
#include "workstation/reports/fleetsummary/SummRepExp.h"
#include "workstation/reports/fuel/FullChDshRepExp.h"
#include "workstation/reports/geofencevisits/CPointsExport.h"
#include "workstation/reports/loading/LoadingReportExp.h"
#include "workstation/reports/periodsummaries/SummRepDorvExp.h"
#include "workstation/reports/periodsummaries/SummYearRepExp.h"
#include "workstation/reports/safety/AccelReportExp.h"
#include "workstation/reports/safety/OverVelReportExp.h"
#include "workstation/reports/sensoruse/UsingSensExp.h"
#include "workstation/reports/sensoruse/UsingSensPage.h"
#include "workstation/reports/shifts/DriverRepExp.h"
#include "workstation/reports/shifts/SmenSummRepExp.h"
#include "workstation/reports/tanker/FuelRep2Exp.h"
#include "workstation/reports/tanker/TankerPage.h"
#include "workstation/reports/trips/RunStayRepExp.h"
#include "workstation/reports/workload/LoadingReport2Exp.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString Sources = QStringLiteral(KALVISTO_SOURCE_DIR) + QStringLiteral("/workstation/reports/");

// Rows whose every field reads as the value of the band printing.
class TMadeUpRows : public TReportDataset {
public:
    TMadeUpRows(const QString &name, int count, const QString &value)
        : TReportDataset(name), count_(count), value_(value) {}
    bool Eof() override { return RecNo() > count_; }
    bool HasField(const QString &) const override { return true; }
    TReportValue FieldValue(const QString &) const override { return TReportValue::Text(value_); }

protected:
    void DoFirst() override {}
    void DoNext() override {}

private:
    int count_;
    const QString &value_;
};

// A built-in template prepared over made-up rows: each dataset its bands
// name has the rows the case gives it (two unless given), and every value a
// band prints reads "b<band's place>n<n>", n counting that band's prints,
// so a row is known wherever its texts land.
class TMadeUpReport {
public:
    TMadeUpReport(const QString &templateFile, const std::map<QString, int> &rows) {
        Report.LoadTemplate(templateFile);
        for (const TReportPage &page : Report.Template.Pages)
            for (const TReportBand &band : page.Bands)
                if (!band.Dataset.isEmpty() && !Report.FindDataset(band.Dataset)) {
                    const auto given = rows.find(band.Dataset);
                    datasets_.push_back(std::make_unique<TMadeUpRows>(
                        band.Dataset, given != rows.end() ? given->second : 2, value_));
                    Report.AddDataset(datasets_.back().get());
                }
        Report.OnBeginBand = [this](TReportBand &band, bool &) {
            value_ = Mark(band.Name) + QString::number(++prints_[band.Name]);
        };
        Report.OnGetValue = [this](const QString &, TReportValue &value) {
            value = TReportValue::Text(value_);
        };
        // What a form puts into a view as it prints.
        Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) {
            if (view.Kind == TReportView::TKind::Memo && memo.join(QString()).trimmed().isEmpty())
                memo = QStringList{value_};
        };
        Report.PrepareReport();
    }

    // The first line of each print of the view, in page order.
    QStringList Printed(const QString &view) const {
        QStringList texts;
        const TPreparedPages &pages = Report.Prepared().Pages;
        for (qsizetype p = 0; p < pages.size(); ++p)
            for (const TReportView &printed : pages[p].Views)
                if (printed.Name == view)
                    texts << TReportSheetExporter::MemoLine(printed, 0).trimmed();
        return texts;
    }

    // What a band's values begin with: short, so that the narrowest view
    // holds it on one line.
    QString Mark(const QString &band) const {
        int place = 0;
        for (const TReportPage &page : Report.Template.Pages)
            for (const TReportBand &each : page.Bands) {
                if (each.Name == band)
                    return QStringLiteral("b%1n").arg(place);
                ++place;
            }
        return QString();
    }

    TReport Report;

private:
    std::vector<std::unique_ptr<TMadeUpRows>> datasets_;
    QString value_;
    QHash<QString, int> prints_;
};

// The texts of a column that begin with a band's mark, top to bottom.
QStringList ColumnTexts(const QJsonObject &sheet, char column, const QString &mark) {
    const QRegularExpression cell(QStringLiteral("^%1(\\d+)$").arg(QChar::fromLatin1(column)));
    std::map<int, QString> rows;
    const QJsonObject cells = sheet["cells"].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (const auto match = cell.match(it.key()); match.hasMatch()) {
            const QString text = it.value().toObject()["value"].toVariant().toString();
            if (text.startsWith(mark))
                rows[match.captured(1).toInt()] = text.trimmed();
        }
    QStringList texts;
    for (const auto &[row, text] : rows)
        texts << text;
    return texts;
}

struct TKind {
    const char *Name;
    const char *Template; // under workstation/reports
    std::function<std::unique_ptr<TReportSheetExporter>(TComForm *form, const QString &baseName)> Make;
    std::map<QString, int> Rows; // by dataset
    const char *RowBand;         // the data band the sheet lists a row of per print
    const char *KeyView;         // one of its views, printed once a row
    char Column;                 // the sheet's column that holds a text of each such row
};

void PrintTo(const TKind &kind, std::ostream *out) {
    *out << kind.Name;
}

template <class T>
std::function<std::unique_ptr<TReportSheetExporter>(TComForm *, const QString &)>
Made(const std::function<void(T &)> &set = {}) {
    return [set](TComForm *form, const QString &baseName) {
        auto exporter = std::make_unique<T>(form, baseName);
        if (set)
            set(*exporter);
        return exporter;
    };
}

// The states some exporters read besides the views.
TEventsState eventsState;
TUsingSensState sensorUseState;
TTankerState tankerState;

template <class T, class S>
std::function<std::unique_ptr<TReportSheetExporter>(TComForm *, const QString &)> MadeWith(const S &state) {
    return [&state](TComForm *form, const QString &baseName) {
        return std::make_unique<T>(form, baseName, state);
    };
}

// The geofence visits' layouts count from 1, their report types from 0.
std::function<std::unique_ptr<TReportSheetExporter>(TComForm *, const QString &)> Visits(int layout) {
    return Made<TCPointsExportFilter>(
        [layout](TCPointsExportFilter &exporter) { exporter.ReportType = layout - 1; });
}

const std::vector<TKind> &Kinds() {
    static const std::vector<TKind> kinds = {
        {"trips", "trips/RunStay.xml", Made<TRunStayReportExp>(), {{"SubDetail", 30}}, "B", "Memo47", 'A'},
        {"trips detail", "trips/RunStayDetail.xml",
         Made<TRunStayReportExp>([](TRunStayReportExp &exporter) { exporter.Detail = 1; }),
         {{"DetailDetDataSet", 40}}, "SubdetailData1", "Memo28", 'A'},
        {"trips waybill", "trips/RunStayPut.xml", Made<TRunStayPutReportExp>(),
         {{"GroupsDataSet", 1}, {"SubDetail", 80}}, "SubdetailData1", "Memo23", 'D'},
        {"loading", "loading/Loading.xml", Made<TLoadingFormExp>(), {{"frDBDataSet1", 30}}, "SubdetailData1",
         "Memo19", 'A'},
        {"workload", "workload/Workload.xml", Made<TLoadingFormExp2>(), {{"DaysDataSet", 60}}, "DetailData1",
         "Memo19", 'A'},
        {"events", "events/Events.xml", MadeWith<TEventsExp>(eventsState), {{"MasterSet", 25}}, "SubdetailData1",
         "Memo21", 'A'},
        {"sensor use", "sensoruse/UsingSens.xml", MadeWith<TUsingSensFormExp>(sensorUseState), {{"MasterSet", 150}},
         "M", "Memo21", 'A'},
        {"fuel", "fuel/FuelReport.xml", Made<TChDschFReportExp>(), {{"DetailDataSet", 30}}, "ObjectBand", "Memo51",
         'B'},
        {"tanker", "tanker/Tanker.xml", MadeWith<TFuelReport2FrmExp>(tankerState), {{"GivingDS", 100}}, "Band1",
         "Memo51", 'B'},
        {"over-speed", "safety/OverVel.xml", Made<TOverVelReportExp>(), {{"ObjectsSet", 3}, {"DetailDataSet", 40}},
         "M", "Memo20", 'B'},
        {"road safety", "safety/Accel.xml", Made<TAccelReportExp>(), {{"ResultSet", 120}}, "MasterData1", "Memo15",
         'C'},
        {"geofence visits 1", "geofencevisits/Visits1.xml", Visits(1), {{"ResultList", 30}}, "SubdetailData1",
         "Memo9", 'A'},
        {"geofence visits 2", "geofencevisits/Visits2.xml", Visits(2), {{"ResultList", 30}}, "SubdetailData1",
         "Memo9", 'A'},
        {"geofence visits 3", "geofencevisits/Visits3.xml", Visits(3), {{"ResultList", 30}}, "SubdetailData1",
         "Memo9", 'A'},
        {"geofence visits 4", "geofencevisits/Visits4.xml", Visits(4), {{"ResultList", 30}}, "SubdetailData1",
         "Memo14_1", 'A'},
        // Its sheet lists each object's totals under each geofence, not the visits.
        {"geofence visits 5", "geofencevisits/Visits5.xml", Visits(5), {{"ObjectsDataset", 10}, {"ResultList", 8}},
         "DetailData1", "Memo9", 'A'},
        {"fleet summary", "fleetsummary/SummReport.xml", Made<TCommReportExp>(), {{"ObjectsDataset", 60}},
         "DetailData1", "Memo20", 'A'},
        {"summary by days", "fleetsummary/SummByDayReport.xml", Made<TCommReportByDayExp>(), {{"DateDataset", 31}},
         "SubdetailData1", "Memo20", 'A'},
        {"shifts", "shifts/SmenSummRep.xml", Made<TSmensReportExp>(), {{"ObjectsDataset", 4}, {"Smens", 12}},
         "SubdetailData1", "NameMemo", 'B'},
        {"drivers", "shifts/DriverRep.xml", Made<TDriverReportExp>(), {{"DetailDataSet", 80}}, "ObjectsRow", "Memo1",
         'A'},
        {"variant summary", "periodsummaries/SummRepDorv.xml", Made<TCommReportExpDorv>(), {{"ObjectsDataset", 60}},
         "DetailData1", "MemoName", 'A'},
        {"yearly summary", "periodsummaries/SummYearReport.xml", Made<TCommYearReportExp>(),
         {{"ObjectsDataset", 5}, {"MonthDataset", 12}}, "SubdetailData1", "Memo3", 'A'},
    };
    return kinds;
}

class SheetRowsAcrossPages : public ::testing::TestWithParam<TKind> {
protected:
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
};

} // namespace

TEST_P(SheetRowsAcrossPages, TheSheetListsThePrintedRowsInOrder) {
    const TKind &kind = GetParam();
    const TMadeUpReport report(Sources + QString::fromLatin1(kind.Template), kind.Rows);
    ASSERT_GE(report.Report.PreparedPageCount(), 3) << "rows over several pages";
    const QStringList printed = report.Printed(QString::fromLatin1(kind.KeyView));
    ASSERT_GE(printed.size(), 20);
    const QString mark = report.Mark(QString::fromLatin1(kind.RowBand));
    ASSERT_TRUE(printed.front().startsWith(mark)) << printed.front().toStdString();

    const std::unique_ptr<TReportSheetExporter> exporter =
        kind.Make(&form, folder.filePath(QStringLiteral("r")));
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        form.ExportToExcel = excel;
        const qsizetype before = desktop.Opened().size();
        ReportExport::Run(report.Report.Prepared(), *exporter, folder.filePath(QStringLiteral("r.exp")), {});
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 60000);
        const QJsonObject sheet = ReadSheetBack(desktop.Opened().value(before));
        EXPECT_EQ(ColumnTexts(sheet, kind.Column, mark).join(u'\n').toStdString(),
                  printed.join(u'\n').toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SheetRowsAcrossPages, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<TKind> &info) {
                             QString name = QString::fromLatin1(info.param.Name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                             return name.toStdString();
                         });
