// The fuel-tanker report over a day of the demo fleet's tanker, written into
// a copy of the stand-in database, through the report window: one light
// cyan issue row per dispensing the generator recorded, the totals, the
// landscape chart page the settings file asks for and the same chart after
// a rebuild from a deleted prepared file. KALVISTO_TANKER_SCREENSHOT=<file.png>
// keeps the preview for a look.

#include "tests/support/FirebirdSandbox.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/tanker/TankerReportFixture.h"

#include "platform/report/ReportPreview.h"
#include "standin/generator/FleetWriter.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace {

struct TDemoDay {
    FleetModel Model;
    std::size_t Tanker = 0;
    ObjectTrack Track;
    QString Database;
};

// The demo fleet's first tanker over `days` to `until`, written alone into a
// copy of the stand-in database.
TDemoDay WriteDemoTanker(int days, TDateTime until) {
    FleetOptions options;
    options.Objects = 10;
    options.Days = days;
    options.Seed = 11;
    options.Until = until;
    TDemoDay made{FleetModel::Demo(options), 0, {}, {}};
    const auto &objects = made.Model.Catalogue().Objects;
    while (made.Tanker < objects.size() && objects[made.Tanker].FuelVol2 <= 0)
        ++made.Tanker;
    if (made.Tanker == objects.size())
        return made;
    made.Track = made.Model.Track(made.Tanker);
    made.Database = FirebirdSandbox::Instance().StandinDatabase();
    DbConnection connection;
    connection.SetDatabaseName(made.Database);
    connection.SetAccount(ServiceSettings::Load().Workstation());
    connection.Connect();
    FleetWriter writer(connection);
    writer.ReplaceCatalogue(made.Model.Catalogue());
    writer.WriteTrack(objects[made.Tanker].Id, made.Track.Rows);
    writer.Commit();
    return made;
}

const TDemoDay &DemoDay() {
    static const TDemoDay day = WriteDemoTanker(1, EncodeDate(2024, 3, 6)); // Tuesday 5 March, a working day
    return day;
}

// Monday 4 to Sunday 10 March: five working days, each with its cargo.
const TDemoDay &DemoWeek() {
    static const TDemoDay week = WriteDemoTanker(7, EncodeDate(2024, 3, 11));
    return week;
}

class TankerDemoReport : public TankerReportTest::TTankerReportFixture {
protected:
    explicit TankerDemoReport(const TDemoDay &(*demo)() = DemoDay) : demo_(demo) {}
    void SetUp() override {
        ASSERT_FALSE(Demo().Database.isEmpty()) << "the demo fleet has a tanker";
        MakeWindow({{QStringLiteral("Bowser"), 14}}, Demo().Database);
        window->Factory.Register(14, Creator<TFuelReport2Frm>());
        const FleetObject &tanker = Tanker();
        map.Objects[tanker.Id] = ObjectRecord(tanker);
        map.Objects[tanker.Id].MapText = tanker.Name;
        auto *node = new QTreeWidgetItem(tree.topLevelItem(0), QStringList(tanker.Name));
        ObjectTreeNodes::SetObjectNode(*node, tanker.Id, 1);
        ShowMenu(1000, 760);
        tree.setCurrentItem(node);
        periodFrom = Demo().Model.From();
        periodTo = Demo().Model.Until();
    }
    const TDemoDay &Demo() const { return demo_(); }
    const FleetObject &Tanker() const { return Demo().Model.Catalogue().Objects[Demo().Tanker]; }
    // The size of each page of the PDF, "w x h" in points.
    static QStringList PageSizes(const QString &pdf) {
        const QString info = ToolOutput("pdfinfo", {"-f", "1", "-l", "99", pdf});
        static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
        QStringList sizes;
        for (auto match = size.globalMatch(info); match.hasNext();) {
            const auto page = match.next();
            sizes << QStringLiteral("%1 x %2").arg(std::lround(page.captured(1).toDouble())).arg(
                         std::lround(page.captured(2).toDouble()));
        }
        return sizes;
    }
    QImage Chart() const {
        const auto pictures = Views(QStringLiteral("Picture1"));
        return pictures.empty() ? QImage() : pictures.front()->Picture;
    }

private:
    const TDemoDay &(*demo_)();
};

TEST_F(TankerDemoReport, EachDispensingIsALightCyanIssueRowAndTheChartPageFollows) {
    QFile settings(folder.filePath(QStringLiteral("r0.rpi")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Common]\nShowFuelChart=1\n");
    settings.close();
    Open(Tanker().Name, [](TFuel2RepPForm &dialog) { dialog.ShowColor->setChecked(true); });
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();

    std::vector<double> dispensed;
    for (const FleetEvent &e : DemoDay().Track.Events)
        if (e.Kind == FleetEventKind::Dispense)
            dispensed.push_back(e.Value);
    ASSERT_FALSE(dispensed.empty()) << "the tanker dispensed that day";
    const TTankerResult &result = Form().Result;
    std::vector<float> issued;
    for (const TRezRow &row : result.Rows)
        if (row.Kind == TRezRow::Issue)
            issued.push_back(row.Value);
    ASSERT_EQ(issued.size(), dispensed.size()) << "one issue row per dispensing";
    double sum = 0;
    for (std::size_t i = 0; i < dispensed.size(); ++i) {
        EXPECT_NEAR(issued[i], dispensed[i], 1) << i;
        sum += dispensed[i];
    }
    EXPECT_NEAR(result.OUTVOL, sum, 1);
    const auto types = Views(QStringLiteral("Memo51"));
    ASSERT_EQ(types.size(), result.Rows.size());
    int cyan = 0;
    for (const TReportView *type : types)
        if (FrViewMemoText(type->Memo).trimmed() == "Fuel issued") {
            EXPECT_EQ(type->FillColor, TColor(0xEAEACC)) << "light cyan";
            ++cyan;
        }
    EXPECT_EQ(cyan, int(dispensed.size()));
    // The figures add up: the fill is the generator's cargo within the
    // probe's noise, the falls while dispensing are the issues' and no loss,
    // and fills, issues and losses take the tank from its first level to its
    // last, where the book level ends too.
    double filled = 0;
    for (const FleetEvent &e : DemoDay().Track.Events)
        if (e.Kind == FleetEventKind::CargoFill)
            filled += e.Value;
    ASSERT_GT(filled, 0) << "the tanker took its cargo that day";
    EXPECT_NEAR(result.REFUELV, filled, 0.01 * filled);
    EXPECT_NEAR(result.LOSSTOTAL, 0, 1);
    const auto level = [](const TrackRow &row) { return row.Fuel1_2 + row.Fuel2_2; };
    const std::vector<TrackRow> &rows = DemoDay().Track.Rows;
    EXPECT_NEAR(result.INITVOL, level(rows.front()), 3);
    EXPECT_NEAR(result.INITVOL + result.REFUELV - result.OUTVOL - result.LOSSTOTAL, level(rows.back()), 0.01 * filled)
        << "fills " << result.REFUELV << ", losses " << result.LOSSTOTAL << ", issued " << result.OUTVOL;
    EXPECT_NEAR(result.FINALVOL, level(rows.back()), 0.01 * filled);
    EXPECT_EQ(Texts(QStringLiteral("Memo53")), QStringList{QString::number(std::lround(result.OUTVOL))});

    ASSERT_EQ(Form().Report.PreparedPageCount(), 2);
    EXPECT_EQ(PageSizes(PrintToPdf(Form().PrintDesk, QStringLiteral("demo.pdf"))),
              (QStringList{"595 x 842", "842 x 595"}))
        << "the table portrait, the chart landscape";
    const QImage chart = Chart();
    ASSERT_FALSE(chart.isNull());
    if (const QString shot = qEnvironmentVariable("KALVISTO_TANKER_SCREENSHOT"); !shot.isEmpty()) {
        window->grab().save(shot);
        window->frPreview1->Last();
        window->grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-chart.png")));
    }

    // The prepared file gone, printing builds the report again from the
    // results kept: the same chart.
    ASSERT_TRUE(QFile::remove(Form().PreparedFile));
    EXPECT_EQ(PageSizes(PrintToPdf(Form().PrintDesk, QStringLiteral("again.pdf"))),
              (QStringList{"595 x 842", "842 x 595"}));
    EXPECT_TRUE(QFile::exists(Form().PreparedFile));
    EXPECT_EQ(Chart(), chart);
}

class TankerDemoWeek : public TankerDemoReport {
protected:
    TankerDemoWeek() : TankerDemoReport(DemoWeek) {}
    std::vector<FleetEvent> Events(FleetEventKind kind) const {
        std::vector<FleetEvent> events;
        for (const FleetEvent &e : Demo().Track.Events)
            if (e.Kind == kind)
                events.push_back(e);
        return events;
    }
};

// A week with fills and issues shown: every cargo the tanker took is a fill
// row, every pump cycle at a customer one issue row from the pump's start to
// its stop, the issues add up to what it dispensed and the book level never
// falls below the empty tank.
TEST_F(TankerDemoWeek, EachFillAndEachPumpCycleIsOneRowAndTheBookLevelStaysAboveEmpty) {
    Open(Tanker().Name);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
    const TTankerResult &result = Form().Result;
    std::vector<TRezRow> fills, issues;
    for (const TRezRow &row : result.Rows) {
        EXPECT_GE(row.FromLevel, 0) << row.Kind << " at " << row.BeginTime;
        EXPECT_GE(row.ToLevel, 0) << row.Kind << " at " << row.BeginTime;
        (row.Kind == TRezRow::Issue ? issues : fills).push_back(row);
    }
    EXPECT_GE(result.FINALVOL, 0);

    const std::vector<FleetEvent> cargo = Events(FleetEventKind::CargoFill);
    ASSERT_GE(cargo.size(), 5u) << "a cargo every working day";
    ASSERT_EQ(fills.size(), cargo.size());
    for (std::size_t i = 0; i < cargo.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fills[i].Kind, TRezRow::Fill);
        EXPECT_NEAR(fills[i].Value, cargo[i].Value, 0.01 * cargo[i].Value);
    }

    const std::vector<FleetEvent> dispensed = Events(FleetEventKind::Dispense);
    ASSERT_EQ(issues.size(), dispensed.size()) << "one issue row per pump cycle";
    constexpr TDateTime Second = 1.0 / 86400;
    double sum = 0;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(issues[i].BeginTime, dispensed[i].Start, Second);
        EXPECT_NEAR(issues[i].EndTime, dispensed[i].End, Second);
        EXPECT_NEAR(issues[i].Value, dispensed[i].Value, 1);
        if (i > 0)
            EXPECT_LE(issues[i - 1].EndTime, issues[i].BeginTime) << "issue rows overlap";
        sum += dispensed[i].Value;
    }
    EXPECT_NEAR(result.OUTVOL, sum, 0.01 * sum);
    EXPECT_EQ(Texts(QStringLiteral("Memo51")).size(), qsizetype(fills.size() + issues.size()));
}

// The dialog's "fills" box chooses rows, never the balance: the week with
// fills hidden and shown prints the same totals, the tank never below empty.
TEST_F(TankerDemoWeek, TheTotalsAreTheSameWhetherFillsAreShownOrNot) {
    const auto totals = [this] {
        return QStringList{Texts(QStringLiteral("Memo34")).value(0), Texts(QStringLiteral("Memo45")).value(0),
                           Texts(QStringLiteral("Memo53")).value(0)};
    };
    Open(Tanker().Name, [](TFuel2RepPForm &dialog) { dialog.ShowPlus->setChecked(false); });
    const QStringList hidden = totals();
    EXPECT_FALSE(Texts(QStringLiteral("Memo51")).contains(QStringLiteral("Fuel fill")));
    RunAgain(Tanker().Name);
    EXPECT_TRUE(Texts(QStringLiteral("Memo51")).contains(QStringLiteral("Fuel fill")));
    EXPECT_EQ(hidden, totals());
    EXPECT_GE(hidden.value(1).toInt(), 0) << hidden.join(u' ').toStdString();
    EXPECT_TRUE(Texts(QStringLiteral("Memo29")).isEmpty()) << "nothing was issued past an empty book";
}

} // namespace
