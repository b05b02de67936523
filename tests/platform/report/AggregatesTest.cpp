/*
 * Checks the SUM and COUNT functions of report memos, and the band options that go with empty
 * datasets. Reports are built in memory from fixture bands and user datasets, prepared, and
 * compared as printed strings of the form page:view:text. Expected totals depend on which rows
 * were really printed, so the grouped sample drives both row visibility and page breaks from its
 * band hook. Two further tests go through the template XML: one expects bad function calls to be
 * refused while reading, the other writes a template and reads it back.
 */
#include "platform/report/TemplateXml.h"
#include "tests/platform/report/ReportFixtures.h"

#include <QBuffer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using TType = TReportBand::TType;

// Two groups of three rows; RUN is group × 10 + row. The second group's
// second row is hidden by the band hook, and the second group starts a page.
class TGroupedRuns {
public:
    // The datasets are registered by address and the hooks capture this, so an instance must stay
    // where it was built while its report is in use.
    TGroupedRuns() : groups_("Groups", 2), rows_("Rows", 3) {
        report.AddDataset(&groups_);
        report.AddDataset(&rows_);
        // This view sets its own decimal comma, so the expected 36,0 does not depend on the
        // system's separator. The memos without a format print the same sum as plain 36.
        TReportView detailSum = Memo("DetailSum", 0, 0, 60, 10, "[SUM([RUN])]");
        detailSum.DisplayFormat = "0.0";
        detailSum.DecimalSeparator = u',';
        report.Template.Pages << Page({
            Band(TType::PageFooter, "PF", 10, {}, {Memo("Page", 0, 0, 300, 10, "[SUM([RUN], D)] [COUNT(D)] [COUNT(M)] [SUM([LINE#])]")}),
            Band(TType::MasterData, "M", 10, "Groups", {Memo("MM", 0, 0, 90, 10, "group [LINE#]")}),
            Band(TType::DetailData, "D", 10, "Rows", {Memo("DM", 0, 0, 90, 10, "[RUN]")}),
            Band(TType::DetailFooter, "DF", 10, {}, {detailSum, Memo("DetailCount", 60, 0, 60, 10, "[COUNT(D)]")}),
            Band(TType::MasterFooter, "MF", 10, {}, {Memo("Master", 0, 0, 300, 10, "[SUM([RUN], D)] [COUNT(D)] [COUNT(M)]")}),
            Band(TType::ReportSummary, "S", 10, {}, {Memo("Summary", 0, 0, 300, 10, "[SUM([RUN], D)] [COUNT(D)] [COUNT(M)] [SUM([LINE#])]")}),
        });
        // Group 1 gives 11, 12 and 13, which add up to 36. Group 2 gives 21 and 23 once its row 22
        // is hidden, so 44, and the whole report comes to 80.
        report.OnGetValue = [this](const QString &name, TReportValue &value) {
            if (name == "RUN")
                value = TReportValue::Integer(groups_.RecNo() * 10 + rows_.RecNo());
        };
        // The page break is asked for before the second master band is printed. That closes page
        // one with group 1 alone in its footer and puts the second master line on page two, which
        // is why SUM([LINE#]) there is 2 and not 3.
        report.OnBeginBand = [this](TReportBand &band, bool &visible) {
            visible = !(band.Name == "D" && groups_.RecNo() == 2 && rows_.RecNo() == 2);
            if (band.Name == "M" && groups_.RecNo() == 2)
                report.NewPage();
        };
    }

    TReport report;

private:
    TUserDataset groups_, rows_;
};

// Wraps the text in a small template and returns the reader's error message, or "loaded" when
// nothing was thrown. The layout of the XML is part of the test: the view sits on the fifth line,
// and 26 characters stand before the text, two spaces, 18 for the view tag and 6 for the line tag.
// Changing it shifts the positions expected in the messages.
QString Load(const QByteArray &lineText) {
    const QByteArray xml = "<report-template version=\"1\">\n<page>\n"
                           "<band type=\"master-data\" name=\"Rows\" dataset=\"R\"/>\n"
                           "<band type=\"master-footer\" name=\"Foot\">\n"
                           "  <view kind=\"memo\"><line>"
                         + lineText + "</line></view>\n</band>\n</page>\n</report-template>";
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    try {
        TemplateXml::Read(&buffer, "sums.tpl");
    } catch (const EReportError &error) {
        return error.Message();
    }
    return "loaded";
}

} // namespace

TEST(AggregatesTest, SumsAndCountsAtEveryFooterLevelTakeOnlyPrintedRowsAndRestartWithTheGroup) {
    TGroupedRuns sample;
    // The second run prepares the same report again and expects equal figures, so totals left over
    // from the first run would show up as doubled sums.
    for (int run = 0; run < 2; ++run) {
        sample.report.PrepareReport();
        ASSERT_EQ(sample.report.PreparedPageCount(), 2);
        // Keeps the views that carry totals and drops the row memos MM and DM, whose names match
        // none of the alternatives.
        const QStringList sums = Printed(sample.report).filter(QRegularExpression(":(Detail|Master|Page|Summary)"));
        EXPECT_EQ(sums, QStringList({
                            "1:DetailSum:36,0", "1:DetailCount:3",           // the first group's rows
                            "1:Page:36 3 1 1",                               // page one: group 1 only
                            "2:DetailSum:44,0", "2:DetailCount:2",           // restarted, the hidden row left out
                            "2:Master:80 5 2",                               // the master footer over both groups
                            "2:Summary:80 5 2 3",                            // the whole report
                            "2:Page:44 2 1 2",                               // page two: its own rows
                        }));
    }
}

TEST(AggregatesTest, AnUnknownFunctionOrBandIsRefusedAtLoadWithItsLineAndColumn) {
    // Foot exists in the template but is a master footer, so COUNT refuses it just like a name
    // that is not there. The first case shows that lower-case sum and a field reference as
    // argument are accepted.
    const struct {
        QByteArray Line;
        QString Expected;
    } cases[] = {
        {"[SUM([RUN])] [COUNT(Rows)] [SUM([RUN], Rows)] [sum(Rows.\"X\")]", "loaded"},
        {"[AVG([RUN])]", "line 5, column 26: the function AVG is not known"},
        {"[SUM([MAX([RUN])])]", "line 5, column 26: the function MAX is not known"},
        {"[COUNT(Nowhere)]", "line 5, column 26: there is no data band \"Nowhere\""},
        {"[COUNT(Foot)]", "there is no data band \"Foot\""},
        {"[SUM([RUN], Elsewhere)]", "there is no data band \"Elsewhere\""},
        {"[COUNT()]", "the function call COUNT() has wrong arguments"},
        {"[SUM()]", "the function call SUM() has wrong arguments"},
    };
    for (const auto &c : cases) {
        const QString message = Load(c.Line);
        // Comparing the end of the message leaves room for whatever the reader puts in front, and
        // lets some cases leave out the position.
        EXPECT_TRUE(message.endsWith(c.Expected)) << message.toStdString() << " / " << c.Line.toStdString();
    }
}

TEST(AggregatesTest, AnEmptyDatasetPrintsItsHeaderAndFooterOnlyWithTheBandOption) {
    // With no rows and the option off, just the summary is printed. With it on, the header and
    // footer appear too, and the footer's sum and count both come out as 0.
    for (const bool option : {false, true}) {
        TReport report;
        TUserDataset rows("Rows", 0);
        report.AddDataset(&rows);
        TReportBand header = Band(TType::MasterHeader, "H", 10, {}, {Memo("Head", 0, 0, 90, 10, "columns")});
        TReportBand footer = Band(TType::MasterFooter, "F", 10, {}, {Memo("Foot", 0, 0, 90, 10, "[SUM([LINE#])]/[COUNT(D)]")});
        header.PrintIfEmpty = footer.PrintIfEmpty = option;
        report.Template.Pages << Page({header, Band(TType::MasterData, "D", 10, "Rows", {Memo("Row", 0, 0, 90, 10, "[LINE#]")}),
                                       footer, Band(TType::ReportSummary, "S", 10, {}, {Memo("End", 0, 0, 90, 10, "end")})});
        report.PrepareReport();
        EXPECT_EQ(Printed(report), option ? QStringList({"1:Head:columns", "1:Foot:0/0", "1:End:end"})
                                          : QStringList({"1:End:end"}));
        // With rows the option changes nothing.
        rows.RangeEndCount = 2;
        report.PrepareReport();
        EXPECT_EQ(Printed(report), QStringList({"1:Head:columns", "1:Row:1", "1:Row:2", "1:Foot:3/2", "1:End:end"}));
    }
}

TEST(AggregatesTest, TheBandOptionsAreWrittenAndReadBack) {
    TReportTemplate tpl;
    TReportBand header = Band(TType::DetailHeader, "H", 10);
    header.PrintIfEmpty = true;
    header.Repeat = true;
    TReportBand footer = Band(TType::DetailFooter, "F", 10);
    footer.PrintIfEmpty = true;
    tpl.Pages << Page({header, Band(TType::DetailData, "D", 10), footer});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TemplateXml::Write(tpl, &buffer);
    // Closing and opening again for reading puts the position back to the start; otherwise the
    // reader would begin behind the written XML.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(TemplateXml::Read(&buffer, "options.tpl") == tpl);
}
