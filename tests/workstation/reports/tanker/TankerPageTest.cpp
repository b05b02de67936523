// The fuel-tanker template prepared over results handed in as the
// computation leaves them: row colours and types, the summary's child and
// the chart page.

#include "tests/support/DecimalText.h"
#include "workstation/reports/tanker/TankerPage.h"

#include "platform/report/Report.h"
#include "workstation/core/MemoText.h"

#include <gtest/gtest.h>

namespace {

// Builds a result row as the computation would hand it over: 0.3 of a day puts the start at 07:12
// on 5 March 2024, and 0.01 of a day ends it 14 min 24 s later. Fields not set here keep the
// defaults of TRezRow.
TRezRow Row(int kind, float value) {
    TRezRow row;
    row.Kind = kind;
    row.Value = value;
    row.BeginTime = EncodeDate(2024, 3, 5) + 0.3;
    row.EndTime = row.BeginTime + 0.01;
    return row;
}

// Wires a real report to the page under test, so each test fills `state`, calls PrepareReport and
// reads the printed views. Members initialise in the order declared: `rows` and `page` are built
// from `state` and must stay below it. The constructor body runs after all of them, so the
// handlers may use `page`.
struct TankerPageTest : ::testing::Test {
    TankerPageTest() {
        report.LoadTemplate(TTankerPage::TemplateFile());
        report.AddDataset(&rows);
        report.OnBeginDoc = [this] { page.BeginDoc(); };
        report.OnBeginTemplatePage = [this](int p, bool &visible) { page.BeginTemplatePage(p, visible); };
        report.OnGetValue = [this](const QString &name, TReportValue &value) { page.GetValue(name, value); };
        report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { page.BeforePrint(memo, view); };
        report.OnBeginBand = [this](TReportBand &band, bool &visible) { page.BeginBand(band, visible); };
        // On for every test by default; otherwise, with no flow meter either, the summary would
        // print its notice instead of the totals.
        state.Result.HasLevelSensor = true;
    }
    // One name gives one view for each time its band was printed, in page order. The pointers lead
    // into the prepared pages, so ask again after each PrepareReport.
    std::vector<const TReportView *> Views(const QString &name) const {
        std::vector<const TReportView *> views;
        for (const TPreparedPage &printed : report.Prepared().Pages)
            for (const TReportView &view : printed.Views)
                if (view.Name == name)
                    views.push_back(&view);
        return views;
    }
    // An empty list means that no such view was printed, while a view printed blank gives one
    // empty string. The tests' isEmpty() checks rely on this difference.
    QStringList Texts(const QString &name) const {
        QStringList texts;
        for (const TReportView *view : Views(name))
            texts << FrViewMemoText(view->Memo).trimmed();
        return texts;
    }

    TReport report;
    TTankerState state;
    // Tests assign state.Result.Rows after construction and expect the new rows in print.
    TGivingDataset rows{state.Result.Rows};
    TTankerPage page{state, rows};
};

} // namespace

TEST_F(TankerPageTest, RowColoursByKindOnlyWithShowColor) {
    // Kind 7 matches none of the named kinds and falls back to white; with colours off, the kind
    // makes no difference.
    const struct {
        bool show;
        int kind;
        TColor colour;
    } cases[] = {{true, TRezRow::Loss, 0xB0B0FF}, {true, TRezRow::Fill, 0xC6E8EC}, {true, TRezRow::Issue, 0xEAEACC},
                 {true, 7, 0xFFFFFF},           {false, TRezRow::Fill, 0xFFFFFF}, {false, TRezRow::Issue, 0xFFFFFF}};
    for (const auto &c : cases)
        EXPECT_EQ(TTankerPage::RowColor(c.show, c.kind), c.colour) << c.show << " " << c.kind;
}

TEST_F(TankerPageTest, IssueRowsAreTypedAndColouredLightCyan) {
    state.Result.Rows = {Row(TRezRow::Issue, 1200), Row(TRezRow::Issue, 900.5f)};
    // Set by hand, as no computation runs here: 1200 + 900.5.
    state.Result.OUTVOL = 2100.5f;
    report.PrepareReport();
    EXPECT_EQ(Texts("Memo51"), (QStringList{"Fuel issued", "Fuel issued"}));
    EXPECT_EQ(Texts("Memo18"), (QStringList{InTextSeparator("1200.0"), InTextSeparator("900.5")}));
    EXPECT_EQ(Texts("Memo52"), (QStringList{"1", "2"}));
    for (const TReportView *view : Views("Memo11"))
        EXPECT_EQ(view->FillColor, TColor(0xEAEACC));
    // The total is a whole number with the half rounded up, 2100.5 to 2101, whereas the rows above
    // keep one decimal.
    EXPECT_EQ(Texts("Memo53"), QStringList{"2101"});
    EXPECT_EQ(Texts("Memo28"), QStringList{"Fuel issued, l"});
    EXPECT_TRUE(Texts("Memo37").isEmpty());
    EXPECT_EQ(report.PreparedPageCount(), 1) << "no chart page unless chosen";
}

TEST_F(TankerPageTest, WithoutFuelSensorsTheSummarySaysSoAndLevelTotalsAreDashes) {
    // The flow meter is off too, and only the lack of both brings the notice in place of the
    // totals.
    state.Result.HasLevelSensor = false;
    report.PrepareReport();
    EXPECT_EQ(Texts("Memo37"), QStringList{"There are no fuel sensors"});
    EXPECT_TRUE(Texts("Memo34").isEmpty());
    // The same report is prepared again, so nothing of the notice may linger. The totals now
    // print, with dashes for what needs a level sensor and a plain 0 for the issued volume.
    state.Result.HasFlowMeter = true;
    report.PrepareReport();
    EXPECT_TRUE(Texts("Memo37").isEmpty());
    EXPECT_EQ(Texts("Memo34"), QStringList{"-"});
    EXPECT_EQ(Texts("Memo45"), QStringList{"-"});
    EXPECT_EQ(Texts("Memo53"), QStringList{"0"});
}

TEST_F(TankerPageTest, TheChartPageIsDrawnFromTheResultsAtEveryPreparation) {
    state.ShowFuelChart = true;
    state.Result.MH_Series = {{0.01, 5, {}}, {0.02, 7.5, {}}};
    // The second run shows that the picture is drawn anew and that no page is added to those of
    // the first.
    for (int run = 0; run < 2; ++run) {
        report.PrepareReport();
        // Must stop the test on failure, since Pages[1] is read next.
        ASSERT_EQ(report.PreparedPageCount(), 2) << run;
        EXPECT_TRUE(report.Prepared().Pages[1].Landscape);
        ASSERT_EQ(Views("Picture1").size(), 1u);
        EXPECT_FALSE(Views("Picture1").front()->Picture.isNull()) << run;
        EXPECT_DOUBLE_EQ(page.Chart.LevelAxisMax(), 10) << "levels below 8 l: 0..10";
    }
}

// Litres issued past an empty book get their line under the totals, as a
// whole number, only where they come to a litre and the level is known.
TEST_F(TankerPageTest, IssuesPastAnEmptyBookAreToldUnderTheTotals) {
    const struct {
        bool levelSensor;
        float beyond;
        QStringList value;
    } cases[] = {{true, 64.6f, {"65"}}, {true, 0.4f, {}}, {true, 0, {}}, {false, 64.6f, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levelSensor << " " << c.beyond);
        state.Result.HasLevelSensor = c.levelSensor;
        // Keeps the totals printed in the last case, which has no level sensor and would otherwise
        // get the notice.
        state.Result.HasFlowMeter = true;
        state.Result.IssuedBeyondBook = c.beyond;
        report.PrepareReport();
        EXPECT_EQ(Texts("Memo54"), c.value);
        // The label comes and goes together with its value.
        EXPECT_EQ(Texts("Memo29"),
                  c.value.isEmpty() ? QStringList() : QStringList{"Issued beyond the book level, l"});
        EXPECT_EQ(Texts("Memo53").size(), 1) << "the totals print either way";
    }
}
