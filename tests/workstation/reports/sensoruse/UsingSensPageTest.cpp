// The sensor-use template prepared over rows handed in as the server's
// would be: which rows print, what they say and the totals below them.

#include "workstation/reports/sensoruse/UsingSensPage.h"

#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "platform/report/Report.h"
#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/PlaceTag.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TDateTime At(int hour, int minute = 0) { return EncodeDate(2024, 3, 5) + EncodeTime(hour, minute, 0); }

// Two places about 10 km apart: the depot and a customer.
constexpr double DepotLat = 55.75, DepotLon = 37.60;
constexpr double AwayLat = 55.84, AwayLon = 37.60;

struct UsingSensPageTest : ::testing::Test {
    UsingSensPageTest() {
        report.LoadTemplate(TUsingSensPage::TemplateFile());
        report.AddDataset(&rows);
        report.OnBeginDoc = [this] { page.BeginDoc(); };
        report.OnGetValue = [this](const QString &name, TReportValue &value) { page.GetValue(name, value); };
        report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { page.BeforePrint(memo, view); };
        report.OnBeginBand = [this](TReportBand &band, bool &visible) { page.BeginBand(band, visible); };
        page.Places.Lookup = [](double lat, double lon) { return QStringLiteral("at %1 %2").arg(lat).arg(lon); };
        state.PeriodFrom = At(6);
        state.PeriodTo = At(12);
        state.SensorName = QStringLiteral("Engine");
        state.OnEventCode = 8;
        state.OnStateText = QStringLiteral("on");
        state.OffStateText = QStringLiteral("off");
        // On at the depot for 90 min, off away for 2 h, a foreign code at the depot for 30 min.
        state.Rows = {{At(6), 8, DepotLon, DepotLat, 0.0625},
                      {At(7, 30), 9, AwayLon, AwayLat, 2 * OneHour},
                      {At(9, 30), 13, DepotLon, DepotLat, 30 * OneMinute}};
    }
    // The texts of the views of a name, in print order.
    QStringList Texts(const QString &name) const {
        QStringList texts;
        for (const TPreparedPage &printed : report.Prepared().Pages)
            for (const TReportView &view : printed.Views)
                if (view.Name == name)
                    texts << FrViewMemoText(view.Memo).trimmed();
        return texts;
    }
    QStringList Totals() const {
        return Texts("Memo12") + Texts("Memo30") + Texts("Memo17") + Texts("Memo15") + Texts("Memo31") +
               Texts("Memo18");
    }

    TReport report;
    TUsingSensState state;
    TSensUseDataset rows{state.Rows};
    TUsingSensPage page{state, rows};
};

} // namespace

TEST_F(UsingSensPageTest, EveryCodeButTheOnCodeCountsOff) {
    report.PrepareReport();
    EXPECT_EQ(Texts("Memo21"), (QStringList{"on", "off", "off"}));
    EXPECT_EQ(Texts("Memo20"), (QStringList{"1 h. 30 min. 0 sec.", "2 h. 0 min. 0 sec.", "30 min. 0 sec."}));
    EXPECT_EQ(Totals(), (QStringList{"on", "1", "1 h. 30 min. 0 sec.", "off", "2", "2 h. 30 min. 0 sec."}));
    // Every printed row has its place, and its tag longitude first.
    EXPECT_EQ(Texts("Memo14").size(), 3);
    EXPECT_FALSE(Texts("Memo14").front().isEmpty());
    EXPECT_TRUE(Texts("Memo3").isEmpty()) << "no filter: band C stays out";
    EXPECT_EQ(Texts("Memo9"), QStringList{"Engine"});

    // A source whose on code is another: the same rows count otherwise.
    state.OnEventCode = 0;
    report.PrepareReport();
    EXPECT_EQ(Totals(), (QStringList{"on", "0", "0 sec.", "off", "3", "4 h. 0 min. 0 sec."}));
}

// The rows are changes: before the first the source was in the other
// state. A row of that state at the period's start, at the first change's
// place, prints and adds its duration like the others, with or without a
// filter, so that without one the durations cover the whole period; being
// no change, it counts as no event.
TEST_F(UsingSensPageTest, ARowAtThePeriodsStartHoldsTheOtherState) {
    struct Case {
        std::vector<int> codes; // of the changes at 08:00 and after
        QStringList states;     // printed, the period's start first
        const char *on, *off;
    };
    for (const Case &c : {Case{{8, 9}, {"off", "on", "off"}, "1 h. 0 min. 0 sec.", "5 h. 0 min. 0 sec."},
                          Case{{9, 8}, {"on", "off", "on"}, "5 h. 0 min. 0 sec.", "1 h. 0 min. 0 sec."},
                          Case{{8}, {"off", "on"}, "4 h. 0 min. 0 sec.", "2 h. 0 min. 0 sec."}}) {
        SCOPED_TRACE(c.states.join(' ').toStdString());
        state.Rows = {{At(8), c.codes[0], DepotLon, DepotLat, c.codes.size() > 1 ? OneHour : 4 * OneHour}};
        if (c.codes.size() > 1)
            state.Rows.push_back({At(9), c.codes[1], AwayLon, AwayLat, 3 * OneHour});
        AddLeadInRow(state);
        AddLeadInRow(state); // once is all: the first row is now at the start
        ASSERT_EQ(state.Rows.size(), c.codes.size() + 1);
        EXPECT_EQ(state.Rows.front().Time, At(6));
        EXPECT_EQ(state.Rows.front().X, DepotLon);
        EXPECT_NE(state.Rows.front().EventId == 8, c.codes[0] == 8);
        EXPECT_TRUE(state.Rows.front().LeadIn);
        EXPECT_FALSE(state.Rows[1].LeadIn);
        const int ons = int(std::count(c.codes.begin(), c.codes.end(), 8));
        for (const TZoneFilterList &filter :
             {TZoneFilterList{}, TZoneFilterList{{TripsFixture::Circle("Anywhere", DepotLat, DepotLon, 50000),
                                                  TZoneFilter::Inside}}}) {
            state.ZoneFilter = filter;
            report.PrepareReport();
            EXPECT_EQ(Texts("Memo21"), c.states);
            EXPECT_EQ(Totals(), (QStringList{"on", QString::number(ons), c.on, "off",
                                             QString::number(int(c.codes.size()) - ons), c.off}));
        }
        // the period's start is where the depot geofence keeps the first change
        state.ZoneFilter = {{TripsFixture::Circle("Depot", DepotLat, DepotLon, 500), TZoneFilter::Inside}};
        report.PrepareReport();
        EXPECT_EQ(Texts("Memo21"), c.states.mid(0, 2));
        state.ZoneFilter.clear();
    }

    state.Rows = {{At(6), 8, DepotLon, DepotLat, OneHour}};
    AddLeadInRow(state);
    EXPECT_EQ(state.Rows.size(), 1u) << "a change at the period's start leaves nothing before it";
    state.Rows.clear();
    AddLeadInRow(state);
    EXPECT_TRUE(state.Rows.empty()) << "no change: nothing tells the state";
}

TEST_F(UsingSensPageTest, OnlyRowsAGeofenceAdmitsPrintAndCount) {
    state.ZoneFilter = {{TripsFixture::Circle("Depot", DepotLat, DepotLon, 500), TZoneFilter::Inside}};
    report.PrepareReport();
    EXPECT_EQ(Texts("Memo21"), (QStringList{"on", "off"}));
    EXPECT_EQ(Totals(), (QStringList{"on", "1", "1 h. 30 min. 0 sec.", "off", "1", "30 min. 0 sec."}));
    EXPECT_EQ(Texts("Memo3"), QStringList{"Depot"});

    state.ZoneFilter.front().Mode = TZoneFilter::Outside;
    report.PrepareReport();
    EXPECT_EQ(Texts("Memo21"), QStringList{"off"});
    EXPECT_EQ(Totals(), (QStringList{"on", "0", "0 sec.", "off", "1", "2 h. 0 min. 0 sec."}));
}

TEST_F(UsingSensPageTest, NoRowsPrintHeadingsAndZeroTotals) {
    state.Rows.clear();
    report.PrepareReport();
    EXPECT_TRUE(Texts("Memo21").isEmpty());
    EXPECT_EQ(Texts("Memo24"), QStringList{"Time"});
    EXPECT_EQ(Texts("Memo28"), QStringList{"Place"});
    EXPECT_EQ(Totals(), (QStringList{"on", "0", "0 sec.", "off", "0", "0 sec."}));
    EXPECT_EQ(Texts("Memo16"), QStringList{"Total:"});
}

TEST_F(UsingSensPageTest, TheTemplateKeepsTheViewOrderTheExportReadsBy) {
    // Within the bands, as the prepared page lists them.
    report.PrepareReport();
    QStringList order;
    for (const TReportView &view : report.Prepared().Pages.front().Views)
        if (view.Name.startsWith("Memo"))
            order << view.Name;
    const auto before = [&](const char *a, const char *b) { return order.indexOf(a) < order.indexOf(b); };
    EXPECT_TRUE(before("Memo5", "Memo9"));
    EXPECT_TRUE(before("Memo24", "Memo25") && before("Memo25", "Memo26") && before("Memo26", "Memo28"));
    EXPECT_TRUE(before("Memo20", "Memo21") && before("Memo21", "Memo19") && before("Memo19", "Memo14"));
    EXPECT_TRUE(before("Memo18", "Memo16"));
    for (const TReportView &view : report.Prepared().Pages.front().Views)
        if (view.Name == QLatin1String("Memo14")) {
            EXPECT_EQ(view.Tag, TPlaceTag::Write(DepotLon, DepotLat)) << "longitude first";
            break;
        }
}
