// The fuel report through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine), 5 March 2024 06:00-12:00 UTC.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/paths/PathChartsFixture.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/MemoLayout.h"
#include "platform/report/ReportPreview.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/TrackAnalysis.h"
#include "workstation/reports/framework/PlaceTag.h"
#include "workstation/reports/framework/ReportHourLoader.h"
#include "workstation/reports/framework/ReportHourSource.h"
#include "workstation/reports/fuel/FullChDshRep.h"
#include "workstation/reports/fuel/FullRepParamEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;

// An object as printed: its caption, its rows and its totals by view.
struct TPrintedRow {
    QString Line, Type, Begin, End, From, To, Value, Place, Tag;
};
struct TPrintedObject {
    QString Caption;
    std::vector<TPrintedRow> Rows;
    QMap<QString, QString> Totals; // value views of the totals blocks
};

class FuelReport : public TripsReportTest::TReportWindowFixture<TripsReportTest::TPlacesMap> {
protected:
    void SetUp() override {
        MakeWindow({{QStringLiteral("Fuel"), 4}});
        window->Factory.Register(4, Creator<TChDschFReportFrm>());
        ShowMenu(1100, 760);
    }

    // Opens the report with the given objects marked and the chart as asked.
    void Open(const std::vector<int> &objects, bool chart, bool onlyLosses = false) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFullChDRepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(UTCToLocal(Start()));
            dialog->SetTimeTo(UTCToLocal(End()));
            dialog->UseCach->setChecked(false);
            dialog->ShowFuelChart->setChecked(chart);
            dialog->CalcFuelCheckBox->setChecked(true);
            dialog->ShowOnlyFuelLoss->setChecked(onlyLosses);
            MarkOnly(*dialog->ObjectsTree, objects);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    TChDschFReportFrm &Built() const { return *qobject_cast<TChDschFReportFrm *>(window->EntryForm(0)); }

    std::vector<TPrintedObject> Printed() const {
        static const QStringList totals{"Memo42", "Memo31", "Memo36", "Memo41", "Memo34", "Memo45", "Memo23",
                                        "Memo25", "Memo53", "Memo54", "Memo55", "Memo30", "Memo37", "Memo43"};
        std::vector<TPrintedObject> objects;
        for (const TPreparedPage &page : Built().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                const QString text = view.Memo.join(u' ').remove(ParagraphEnd).trimmed();
                if (view.Name == QLatin1String("Memo64"))
                    objects.push_back({text, {}, {}});
                if (objects.empty())
                    continue;
                TPrintedObject &object = objects.back();
                if (view.Name == QLatin1String("Memo51"))
                    object.Rows.push_back({{}, text, {}, {}, {}, {}, {}, {}, {}});
                else if (totals.contains(view.Name))
                    object.Totals[view.Name] = text;
                if (object.Rows.empty())
                    continue;
                TPrintedRow &row = object.Rows.back();
                if (view.Name == QLatin1String("Memo52"))
                    row.Line = text;
                else if (view.Name == QLatin1String("Memo11"))
                    row.Begin = text;
                else if (view.Name == QLatin1String("Memo13"))
                    row.End = text;
                else if (view.Name == QLatin1String("Memo47"))
                    row.From = text;
                else if (view.Name == QLatin1String("Memo8"))
                    row.To = text;
                else if (view.Name == QLatin1String("Memo18"))
                    row.Value = text;
                else if (view.Name == QLatin1String("Memo14")) {
                    row.Place = text;
                    row.Tag = view.Tag;
                }
            }
        return objects;
    }
    const TPrintedObject *Find(const std::vector<TPrintedObject> &printed, int index) const {
        for (const TPrintedObject &object : printed)
            if (object.Caption == "Object " + FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name)
                return &object;
        return nullptr;
    }
    int Pictures() const {
        int count = 0;
        for (const TPreparedPage &page : Built().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                count += view.Name == QLatin1String("Picture1") && !view.Picture.isNull() ? 1 : 0;
        return count;
    }
    // The truck where the pump started: the filling station.
    TTrackPoint AtThePump() {
        TDbReportHourSource source(trackQuery, read);
        TReportHourLoader loader(source, THourStatusTexts::Loading);
        const TTrackPointSet points =
            loader.Load({Id(TruckIndex), QString(), Start(), End(), true, folder.filePath("own")}).Points;
        for (const TTrackPoint &point : points)
            if (point.REG_TIME >= RefuelStart())
                return point;
        return {};
    }
    static QString Local(TDateTime utc) {
        return FormatDateTime(ShortDateFormat() + QStringLiteral(" ") + LongTimeFormat(), UTCToLocal(utc));
    }
    static double Number(const QString &text) { return QString(text).replace(u',', u'.').toDouble(); }
};

TEST_F(FuelReport, TheTrucksFillAndDrainPrintWithTheirPlacesAndTotalsAndCharts) {
    const TTrackPoint pump = AtThePump();
    ASSERT_NE(pump.REG_TIME, 0);
    map.Zones[1] = TripsFixture::Circle("Depot", 10, 10, 100);
    map.Zones[9] = TripsFixture::Circle("АЗС Северная", pump.O_Y, pump.O_X, 150);
    Open({TruckIndex, CarIndex, StationaryIndex, SilentIndex}, true);

    const std::vector<TPrintedObject> printed = Printed();
    ASSERT_EQ(printed.size(), 4u);
    const TPrintedObject *truck = Find(printed, TruckIndex);
    ASSERT_NE(truck, nullptr);
    ASSERT_EQ(truck->Rows.size(), 2u);
    const TPrintedRow &fill = truck->Rows[0];
    const TPrintedRow &drain = truck->Rows[1];
    EXPECT_EQ(fill.Line, "1");
    EXPECT_EQ(drain.Line, "2");
    EXPECT_TRUE(fill.Type.startsWith("Refuelling")) << fill.Type.toStdString();
    EXPECT_TRUE(drain.Type.startsWith("Loss")) << drain.Type.toStdString();
    EXPECT_NEAR(Number(fill.Value), RefuelLitres, 2);
    EXPECT_NEAR(Number(drain.Value), DrainLitres, 2);
    EXPECT_EQ(fill.Place, "АЗС Северная");
    EXPECT_TRUE(drain.Place.startsWith("place ")) << drain.Place.toStdString();
    const double start = Number(truck->Totals["Memo42"]), end = Number(truck->Totals["Memo31"]);
    EXPECT_NEAR(start, 160, 2);
    EXPECT_NEAR(Number(truck->Totals["Memo36"]), Number(fill.Value), 0.05);
    EXPECT_NEAR(Number(truck->Totals["Memo41"]), Number(drain.Value), 0.05);
    EXPECT_NEAR(Number(truck->Totals["Memo34"]), start - end + Number(fill.Value) - Number(drain.Value), 1.1)
        << "start and end print whole litres";
    for (int quiet : {CarIndex, StationaryIndex}) {
        const TPrintedObject *object = Find(printed, quiet);
        ASSERT_NE(object, nullptr) << quiet;
        EXPECT_TRUE(object->Rows.empty()) << quiet;
        EXPECT_TRUE(object->Totals.contains("Memo34")) << quiet;
    }
    const TPrintedObject *silent = Find(printed, SilentIndex);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->Totals.value("Memo37"), "There are no fuel sensors");
    EXPECT_EQ(Pictures(), 4) << "one chart per object, each object computed once";

    // The truck's path over the same period (the track loader's points, the
    // path analysis with the truck's own settings) shows the same two events.
    const TFixtureTruck &loaded = TFixtureTruck::Instance();
    ASSERT_TRUE(loaded.Error.isEmpty()) << loaded.Error.toStdString();
    TTrackContainer path;
    path.ObjectId = Id(TruckIndex);
    path.Points = loaded.Path->Points;
    TTrackAnalysis(&map.Objects.at(Id(TruckIndex)), false).Analyse(path, Start(), End());
    std::vector<TInterestPoint> events;
    for (const TInterestPoint &e : path.Events)
        if (e.Kind == ikRefuelling || e.Kind == ikLossOfFuel)
            events.push_back(e);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, ikRefuelling);
    EXPECT_EQ(Local(events[0].StartTime), fill.Begin);
    EXPECT_EQ(Local(events[1].StartTime), drain.Begin);
    EXPECT_NEAR(events[0].Value, Number(fill.Value), 0.06);
    EXPECT_NEAR(std::abs(events[1].Value), Number(drain.Value), 0.06);

    // Printed: the rows, the station's name and the charts on their pages.
    const QString pdf = PrintToPdf(Built().PrintDesk, QStringLiteral("fuel.pdf"));
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains("Report on fuel, the first fuel system")) << text.toStdString();
    EXPECT_TRUE(text.contains("АЗС Северная"));
    EXPECT_TRUE(text.contains(fill.Begin));
    EXPECT_TRUE(text.contains("There are no fuel sensors"));
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 4) << images.join(u'\n').toStdString();

    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty()) {
        window->grab().save(QString::fromLocal8Bit(shot) + "-1.png");
        window->frPreview1->Last();
        window->grab().save(QString::fromLocal8Bit(shot) + "-2.png");
    }

    // A click on the drain's place marks it on the map.
    const auto place = TPlaceTag::Read(drain.Tag, SystemDecimalSeparator());
    ASSERT_TRUE(place) << drain.Tag.toStdString();
    map.Marker.Shown = false;
    emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), drain.Tag);
    EXPECT_TRUE(map.Marker.Shown);
    EXPECT_DOUBLE_EQ(map.Marker.X, place->Lon);
    EXPECT_DOUBLE_EQ(map.Marker.Y, place->Lat);
    EXPECT_EQ(map.Marker.Text2, "Place of the event:");
}

TEST_F(FuelReport, TheLossReportPrintsTheDrainAloneAndNoChartPage) {
    Open({TruckIndex, CarIndex}, false, true);
    const std::vector<TPrintedObject> printed = Printed();
    ASSERT_EQ(printed.size(), 1u) << "the car lost nothing";
    ASSERT_EQ(printed[0].Rows.size(), 1u);
    EXPECT_EQ(printed[0].Rows[0].Line, "1");
    EXPECT_TRUE(printed[0].Rows[0].Type.startsWith("Loss"));
    EXPECT_EQ(Pictures(), 0);
    const QString pdf = PrintToPdf(Built().PrintDesk, QStringLiteral("losses.pdf"));
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains("Отчет по потерям топлива, основная топл. система"));
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_TRUE(images.isEmpty()) << images.join(u'\n').toStdString();
}

TEST_F(FuelReport, AStopEndsTheReportAfterTheCurrentObject) {
    int announced = 0;
    bool stopped = false;
    OnStatus = [&](int code) {
        announced += code == -5 ? 1 : 0;
        if (code >= 0 && !stopped && announced == 1 && Built().State.Objects.size() == 1) {
            stopped = true;
            window->StopRunningBuild();
        }
    };
    Open({TruckIndex, CarIndex, StationaryIndex}, true);
    ASSERT_TRUE(stopped);
    const std::vector<TPrintedObject> printed = Printed();
    ASSERT_EQ(printed.size(), 2u) << "the first object, and the second stopped while its hours loaded";
    EXPECT_TRUE(printed[1].Rows.empty());
    ASSERT_EQ(Built().State.Objects.size(), 2u);
    EXPECT_FALSE(Built().State.Objects[0].Result.Stopped);
    EXPECT_TRUE(Built().State.Objects[1].Result.Stopped);
    EXPECT_EQ(Pictures(), 0) << "no chart page after a stop";
}

TEST_F(FuelReport, ShowsAgainPrintsAPageRangeAndSaysWhenThereIsNoPrinter) {
    Open({TruckIndex, SilentIndex}, true);
    TChDschFReportFrm &form = Built();
    const int pages = form.Report.PreparedPageCount();
    ASSERT_GE(pages, 3);

    form.PrintDesk.HasPrinter = [] { return false; };
    window->ActionPrint->trigger();
    EXPECT_EQ(messages.Errors, QStringList{TReportSequences::NoPrinterText()});
    const QString pdf = PrintToPdf(form.PrintDesk, QStringLiteral("last.pdf"), QString("%1-%1").arg(pages));
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 1) << "the last page: one chart";

    ASSERT_TRUE(QFile::remove(form.PreparedFile));
    form.Report.Preview->Clear();
    form.ShowCached(form.Report.Preview);
    EXPECT_TRUE(QFile::exists(form.PreparedFile));
    EXPECT_EQ(form.Report.PreparedPageCount(), pages);
    EXPECT_EQ(Pictures(), 2) << "the rebuilt report draws its charts again";
}

} // namespace
