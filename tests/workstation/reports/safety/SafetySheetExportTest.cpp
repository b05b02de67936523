// The road safety and over-speed reports of the fixture fleet's day
// exported through the report window, the files read back by openpyxl and
// odfpy and converted by LibreOffice. CTest runs it with a comma as the
// desktop's decimal separator.

#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "tests/workstation/reports/safety/SafetyReportFixture.h"

#include "platform/datetime/DateTimeScan.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/Translation.h"
#include "platform/report/ReportExportFilter.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "workstation/reports/framework/AccelSheetHeading.h"
#include "workstation/reports/safety/OverSpeedEpisodes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SafetyTest;

// Reads a figure with either separator: "0,1" and "0.1" both give 0.1. The replacement is done on
// a copy because it changes the string in place; text that is no number gives 0.
double Number(const QString &text) { return QString(text).replace(u',', u'.').toDouble(); }

// A local date-time as the files keep it ("2024-03-05T09:00:00").
QString Iso(TDateTime local) { return FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), local); }

// The merges that touch rows `first` to `last`, sorted.
QStringList MergesIn(const QJsonObject &json, int first, int last) {
    QStringList merges;
    for (const QJsonValue &value : json["merges"].toArray()) {
        const QString range = value.toString();
        // The row is that of the range's first cell, after a one-letter column: "A9:B10" gives
        // "A9", then "9". A range is therefore placed by its top row alone.
        const int row = range.section(u':', 0, 0).mid(1).toInt();
        if (row >= first && row <= last)
            merges << range;
    }
    // The order is that of text, not of rows, so expected lists must be written the same way:
    // "A10:B10" comes before "A9:B9".
    merges.sort();
    return merges;
}

// Exports the open report through the window's action and reads back the
// file the desktop was asked to open.
template <class Fixture>
void ExportSheet(Fixture &fixture, bool excel, QJsonObject &sheet, QString *path = nullptr) {
    // The sheet goes back through a reference and not as a result, so callers can wrap the whole
    // call in ASSERT_NO_FATAL_FAILURE and stop at a failed export.
    const QString file = fixture.ExportThroughWindow(excel);
    sheet = ReadSheetBack(file);
    if (path)
        *path = file;
}

// ExportSheet is a free function, so the protected export method is made public here. The true
// passed to the base is its recordSheets switch.
class AccelSheetExport : public TAccelFixture {
public:
    AccelSheetExport() : TAccelFixture(true) {}
    using TAccelFixture::ExportThroughWindow;
};

TEST_F(AccelSheetExport, TheFleetDayInBothProgramsUnderTheRoadSafetyBlock) {
    // The caret and the comma have to reach the page and the cells unchanged. The name is set
    // before OpenAt, so the report is built with it.
    const QString renamed = QStringLiteral("A^B, C");
    map.Objects[Id(CarIndex)].MapText = renamed;
    OpenAt({TruckIndex, CarIndex, StationaryIndex, SilentIndex});
    // The lists run in parallel in print order: index i is the same object in each of them, and it
    // is also the sheet's row 11 + i.
    const QStringList names = PrintedOf("Memo15"), runs = PrintedOf("Memo11"), times = PrintedOf("Memo20"),
                      scores = PrintedOf("Memo21"), accelerations = PrintedOf("Memo16");
    ASSERT_EQ(names.size(), 4);
    ASSERT_TRUE(names.contains(renamed));
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(ExportSheet(*this, excel, json));
        const TSheet sheet(json);
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), "Driving safety report");
        EXPECT_TRUE(sheet.Merged("A2:C2"));
        EXPECT_EQ(sheet.Cell("A2")["background"].toString().toUpper(), "C0C0C0");
        EXPECT_TRUE(sheet.Merged("I2:J2"));
        EXPECT_EQ(sheet.Type("I2"), "date");
        EXPECT_EQ(sheet.Text("A3"), "Reporting period:");
        // The period is 06:00 to 12:00 UTC, shown in a local time three hours ahead.
        EXPECT_EQ(sheet.Text("C3"), "from 05.03.24 09:00:00 to 05.03.24 15:00:00");
        EXPECT_EQ(sheet.Text("F3"), "Maximum allowable speed, km/h:");
        EXPECT_EQ(Number(sheet.Text("I3")), 60);
        EXPECT_EQ(sheet.Text("A4"), "Maximum allowable acceleration, g:");
        // OpenAt sets only the speed, so neither 0.1 comes from the test. The tolerance is tight:
        // a float 0.1 widened to double is off by about 1.5e-9 and would fail.
        EXPECT_NEAR(Number(sheet.Text("C4")), 0.1, 1e-9);
        EXPECT_EQ(sheet.Text("F4"), "Maximum allowable deceleration, g:");
        EXPECT_NEAR(Number(sheet.Text("I4")), 0.1, 1e-9);
        // The whole list is compared, so a merge too many in these rows fails as well as a missing
        // one.
        EXPECT_EQ(MergesIn(json, 3, 4), (QStringList{"A3:B3", "A4:B4", "C3:E3", "C4:E4", "F3:H3", "F4:H4"}));
        EXPECT_EQ(sheet.Text("A5"), QString());

        // Captions of a single column are merged down over both header rows; the three group
        // captions are merged across the two columns they head.
        EXPECT_EQ(MergesIn(json, 9, 10), (QStringList{"A9:B10", "C9:C10", "D9:E9", "F9:G9", "H9:I9", "J9:J10"}));
        const std::pair<const char *, const char *> header[] = {
            {"A9", "Name"},          {"C9", "Distance, km"},       {"D9", "Critical acceleration"},
            {"D10", "Accelerations"}, {"E10", "Decelerations"}, {"F9", "Maximum values"},
            {"F10", "Acceleration"}, {"G10", "Deceleration"},  {"H9", "Speeding"},
            {"H10", "Max. over the limit, km/h"}, {"I10", "Duration"}, {"J9", "Scores"}};
        for (const auto &[cell, text] : header)
            EXPECT_EQ(sheet.Text(cell), text) << cell;

        for (int i = 0; i < names.size(); ++i) {
            const int r = 11 + i;
            SCOPED_TRACE(r);
            EXPECT_EQ(sheet.Text(At('A', r)), QStringLiteral(" ") + names[i]) << "the name with its leading blank";
            EXPECT_TRUE(sheet.Merged(At('A', r) + u':' + At('B', r)));
            for (const char column : {'C', 'F', 'G', 'H', 'J'})
                EXPECT_EQ(sheet.Type(At(column, r)), "number") << column;
            // A page figure rounded to one decimal is off by up to 0.05 from a cell that keeps
            // more digits, so 0.051 is allowed.
            EXPECT_NEAR(sheet.Number(At('C', r)), Number(runs[i]), 0.051);
            EXPECT_NEAR(sheet.Number(At('J', r)), Number(scores[i]), 0.051);
            EXPECT_EQ(Number(sheet.Text(At('D', r))), Number(accelerations[i]));
            EXPECT_TRUE(sheet.Text(At('I', r)).contains(times[i])) << sheet.Text(At('I', r)).toStdString();
            // The page texts are not used here: the expected excess is worked out from the form's
            // own result row and the limit of 60 that OpenAt sets by default.
            EXPECT_NEAR(sheet.Number(At('H', r)), SpeedExcess(Built().ResultSet[i].O_OUT_MAXVEL, 60), 0.051)
                << "the excess over the limit, not the top speed";
        }
        // Four objects fill rows 11 to 14, so nothing may follow in row 15.
        EXPECT_EQ(sheet.Text("A15"), QString());

        const QJsonObject page = json["page"].toObject();
        EXPECT_TRUE(page["landscape"].toBool());
        const QJsonArray margins = page["margins"].toArray();
        ASSERT_EQ(margins.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(margins[i].toDouble(), i == 0 ? 20 : 5, 0.2) << i;
        // Widths in millimetres; the .xlsx keeps characters of 7 pixels.
        for (int c = 0; c < 10; ++c) {
            // Columns A and B are 35 mm, C to I 25 mm and J 20 mm.
            const double mm = c < 2 ? 35 : c < 9 ? 25 : 20;
            const double width = json["columns"][QString(QChar(u'A' + c))]["width"].toDouble();
            // For the .xlsx, 35 mm is 132.28 pixels at 96 per inch, rounded to 132, which is 18.86
            // characters; the other file keeps the millimetres.
            EXPECT_NEAR(width, excel ? std::round(mm * 96 / 25.4) / 7 : mm, 0.2) << c;
        }
        EXPECT_NEAR(sheet.Height(9), excel ? 8 * 72 / 25.4 : 8, excel ? 1 : 0.1) << "8 mm, in whole points in the .xlsx";
    }
}

// A header printed again on a later page (a short test page) writes rows 9
// and 10 again and leaves its blank rows among the objects.
TEST_F(AccelSheetExport, AHeaderPrintedAgainRewritesItsRowsAndLeavesBlankOnes) {
    // Replaces the creator registered in SetUp, so it must come before OpenAt. The template is
    // changed on the form before the report is built from it.
    Register([](TAccelReportFrm &form) {
        form.Report.Template.Pages[0].Height = 260;
        form.Report.Template.Pages[0].FindBand("MasterHeader1")->Repeat = true;
    });
    OpenAt({TruckIndex, CarIndex, StationaryIndex, SilentIndex});
    const QStringList names = PrintedOf("Memo15");
    ASSERT_EQ(names.size(), 4);
    ASSERT_GE(Built().Report.PreparedPageCount(), 2);
    // Counts the objects on the first page. The checks below need between one and three, so that
    // the page break falls between two objects.
    int firstPage = 0;
    for (const TReportView &view : Built().Report.Prepared().Pages[0].Views)
        firstPage += view.Name == QLatin1String("Memo15") ? 1 : 0;
    ASSERT_GT(firstPage, 0);
    ASSERT_LT(firstPage, 4);
    QJsonObject json;
    ASSERT_NO_FATAL_FAILURE(ExportSheet(*this, false, json));
    const TSheet sheet(json);
    EXPECT_EQ(sheet.Text("A9"), "Name");
    EXPECT_EQ(MergesIn(json, 9, 10), (QStringList{"A9:B10", "C9:C10", "D9:E9", "F9:G9", "H9:I9", "J9:J10"}));
    int r = 11;
    // The row runs ahead of the object by five at the break. With two objects on the first page
    // they take rows 11 and 12, rows 13 to 17 are blank, and the third object is in row 18.
    for (int i = 0; i < names.size(); ++i, ++r) {
        if (i == firstPage) {
            for (int blank = 0; blank < 5; ++blank, ++r)
                EXPECT_EQ(sheet.Text(At('A', r)), QString()) << r;
        }
        EXPECT_EQ(sheet.Text(At('A', r)).trimmed(), names[i]) << r;
    }
}

TEST_F(AccelSheetExport, AFolderThatTakesNoFileGivesTheMessageAndHidesThePanel) {
    OpenAt({StationaryIndex});
    ExpectExportWriteFailureShown();
}

// Another form's sheet opening with the road safety block.
class THeadedExporter : public TAccelSheetHeading {
public:
    using TAccelSheetHeading::TAccelSheetHeading;
    // Assigned after construction and read only when the title view is handled, so it must be set
    // before the export runs.
    TAccelSheetLimits Limits;

protected:
    // The heading is tied to the view's name: a report without a view called "Title" would get no
    // block from this exporter.
    TViewMap ChooseViews() override {
        return {{QStringLiteral("Title"),
                 [this](const TReportView &) { AddHeading(QStringLiteral("Driver assignments"), Limits); }}};
    }
};

TEST(AccelSheetHeading, AnotherFormsTitlePeriodAndLimitsMakeTheSameBlock) {
    // Fixes the local zone, so the expected period does not depend on the machine: 05:30 UTC
    // becomes 08:30, and midnight UTC becomes 03:00.
    TScopedLocalZone zone(QTimeZone(QByteArrayLiteral("Europe/Moscow")));
    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    THeadedExporter exporter(&form, folder.filePath(QStringLiteral("r9")), 4);
    // Both acceleration limits, 0.5 and 1.5, are exact as floats, so they pass the 1e-9 tolerance
    // below.
    exporter.Limits = {EncodeDate(2024, 4, 1) + EncodeTime(5, 30, 0), EncodeDate(2024, 4, 2), 90, 0.5f, 1.5f};
    TPreparedReport report;
    TReportView title;
    title.Name = QStringLiteral("Title");
    report.Pages.append(TPreparedPage{.Views = {title}});
    ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r9.exp")), {});
    // The file is opened some time after the export starts, so the test waits for the desktop's
    // record of it before reading back.
    ASSERT_EVENTUALLY_WITHIN(!desktop.Opened().isEmpty(), 20000);
    const QJsonObject json = ReadSheetBack(desktop.Opened().value(0));
    const TSheet sheet(json);
    EXPECT_EQ(sheet.Text("A1"), QString());
    EXPECT_EQ(sheet.Text("A2"), "Driver assignments");
    EXPECT_EQ(json["title"].toString(), "Driver assignments");
    EXPECT_EQ(sheet.Type("I2"), "date");
    EXPECT_EQ(sheet.Text("C3"), "from 01.04.24 08:30:00 to 02.04.24 03:00:00");
    EXPECT_EQ(Number(sheet.Text("I3")), 90);
    EXPECT_NEAR(Number(sheet.Text("C4")), 0.5, 1e-9);
    EXPECT_NEAR(Number(sheet.Text("I4")), 1.5, 1e-9);
    EXPECT_EQ(MergesIn(json, 1, 5), (QStringList{"A2:C2", "A3:B3", "A4:B4", "C3:E3", "C4:E4", "F3:H3", "F4:H4", "I2:J2"}));
    EXPECT_EQ(sheet.Text("A5"), QString());
    // No table is written here, so the height of row 9 can come only from the heading block.
    EXPECT_NEAR(sheet.Height(9), 8, 0.6) << "the block's row 9";
    EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
}

class OverVelSheetExport : public TOverVelFixture {
public:
    OverVelSheetExport() : TOverVelFixture(true) {}
    using TOverVelFixture::ExportThroughWindow;

protected:
    // An object and a limit that give it exactly two episodes.
    std::pair<int, int> TwoEpisodes() {
        // Tries whole limits from 150 down to 6, the truck first and then the car, and takes the
        // first that gives exactly two episodes. That is the highest such limit for the object.
        for (int index : {TruckIndex, CarIndex}) {
            const TTrackPointSet points = Points(index);
            for (int limit = 150; limit > 5; --limit) {
                // Each scan gets a fresh copy, so nothing an earlier scan did to its points can
                // affect the next one.
                TTrackPointSet copy = points;
                if (ScanOverSpeed(copy, map.Objects.at(Id(index)), float(limit), {}).size() == 2)
                    return {index, limit};
            }
        }
        // No pair was found. Callers assert that the limit is above zero before they use the
        // object.
        return {0, 0};
    }
};

// Rows 1-14 of one object with two episodes; with a geofence filter its row
// and a blank row take row 6's place.
TEST_F(OverVelSheetExport, OneObjectWithTwoEpisodesInBothPrograms) {
    const QString renamed = QStringLiteral("A^B, C");
    const auto [object, limit] = TwoEpisodes();
    ASSERT_GT(limit, 0);
    map.Objects[Id(object)].MapText = renamed;
    OpenAt({object}, limit);
    // One entry for each episode in print order, so index e matches the sheet's row 9 + e.
    const QStringList places = PrintedOf("Memo14"), starts = PrintedOf("Memo19"), tops = PrintedOf("Memo21");
    ASSERT_EQ(places.size(), 2);
    QStringList files;
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        QString file;
        ASSERT_NO_FATAL_FAILURE(ExportSheet(*this, excel, json, &file));
        files << file;
        const TSheet sheet(json);
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), "Speeding");
        EXPECT_TRUE(sheet.Merged("A2:C2"));
        EXPECT_EQ(sheet.Type("F2"), "date");
        EXPECT_EQ(sheet.Text("A3"), "Period start:");
        EXPECT_EQ(sheet.Type("D3"), "date");
        // Only the start of the text is compared, so a cell may carry more after the seconds.
        EXPECT_TRUE(sheet.Text("D3").startsWith(Iso(UTCToLocal(From())))) << sheet.Text("D3").toStdString();
        EXPECT_TRUE(sheet.Text("D4").startsWith(Iso(UTCToLocal(To())))) << sheet.Text("D4").toStdString();
        EXPECT_EQ(sheet.Text("A5"), "Maximum allowable speed, km/h:");
        EXPECT_EQ(sheet.Type("D5"), "number");
        EXPECT_EQ(sheet.Number("D5"), limit);
        EXPECT_TRUE(sheet.Merged("A5:C5") && sheet.Merged("D5:F5"));
        EXPECT_EQ(sheet.Text("A6"), QString());
        EXPECT_EQ(sheet.Text("A7"), "Object: " + renamed);
        EXPECT_TRUE(sheet.Merged("A7:F7"));
        const char *captions[] = {"#", "Speeding start", "Speeding end", "Maximum speed, km/h",
                                  "Over the limit, km/h", "Place"};
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(sheet.Text(At(char('A' + c), 8)), captions[c]);
        EXPECT_FALSE(sheet.Merged("D8:F8")) << "each caption formatted alone";
        for (int e = 0; e < 2; ++e) {
            const int r = 9 + e;
            SCOPED_TRACE(r);
            EXPECT_EQ(Number(sheet.Text(At('A', r))), e + 1);
            EXPECT_EQ(sheet.Type(At('B', r)), "date");
            EXPECT_EQ(sheet.Type(At('C', r)), "date");
            TDateTime start = 0;
            // The printed start is parsed back to a date-time, because the page and the file write
            // the same moment in different formats.
            ASSERT_TRUE(TryStrToDateTime(starts[e], &start));
            EXPECT_TRUE(sheet.Text(At('B', r)).startsWith(Iso(start))) << sheet.Text(At('B', r)).toStdString();
            EXPECT_NEAR(Number(sheet.Text(At('D', r))), Number(tops[e]), 0.006);
            // The excess is checked against the printed top less the limit: a top of 92.50 with a
            // limit of 80 has to give 12.50.
            EXPECT_NEAR(Number(sheet.Text(At('E', r))), Number(tops[e]) - limit, 0.006);
            EXPECT_EQ(sheet.Text(At('F', r)), places[e]);
            EXPECT_TRUE(sheet.Link(At('F', r)).contains("&q=N")) << sheet.Link(At('F', r)).toStdString();
        }
        // The footer follows the last episode directly. Two episodes take rows 9 and 10, so it is
        // in row 11, and the two summary rows come after a blank one.
        EXPECT_EQ(sheet.Text("A11"), "Total violations: 2");
        EXPECT_TRUE(sheet.Merged("A11:B11") && sheet.Merged("C11:F11"));
        EXPECT_TRUE(sheet.Text("C11").startsWith(" Highest speed over the limit, km/h: ")) << sheet.Text("C11").toStdString();
        EXPECT_EQ(sheet.Text("A12"), QString());
        EXPECT_EQ(sheet.Text("A13"), "Most violations (2) at " + renamed);
        EXPECT_TRUE(sheet.Text("A14").startsWith("Highest speed over the limit (")) << sheet.Text("A14").toStdString();
        EXPECT_TRUE(sheet.Text("A14").endsWith(") at " + renamed));
        EXPECT_EQ(sheet.Text("A15"), QString());
        const QJsonObject page = json["page"].toObject();
        EXPECT_TRUE(page["landscape"].toBool());
        const double widths[] = {17, 37, 37, 37, 40, 89};
        for (int c = 0; c < 6; ++c) {
            const double width = json["columns"][QString(QChar(u'A' + c))]["width"].toDouble();
            // For the .xlsx, 17 mm is 64.25 pixels, rounded to 64, which is 9.14 characters.
            EXPECT_NEAR(width, excel ? std::round(widths[c] * 96 / 25.4) / 7 : widths[c], 0.2) << c;
        }
    }

    // Both files read alike by the spreadsheet program (the export stamps aside).
    const QStringList csv = ExpectPairsReadAlike(files, folder.path());
    ASSERT_EQ(csv.size(), 2);
    EXPECT_TRUE(csv[0].contains(renamed)) << csv[0].toStdString();

    // The filter's row takes the blank row's place.
    const TTrackPointSet points = Points(object);
    map.Zones[1] = TripsFixture::Circle("Whole day", points.front().O_Y, points.front().O_X, 100000);
    // The same object and limit are opened again with the geofence, so only the filter can account
    // for the rows that move.
    OpenAt({object}, limit, "Whole day");
    QJsonObject json;
    ASSERT_NO_FATAL_FAILURE(ExportSheet(*this, true, json));
    const TSheet sheet(json);
    EXPECT_EQ(sheet.Text("A6"), PrintedOf("Memo27").value(0));
    EXPECT_EQ(sheet.Text("D6"), " Whole day");
    // The filter adds one row to the layout: its text is in row 6, the blank row moves to 7 and
    // the object's caption from 7 to 8.
    EXPECT_EQ(sheet.Text("A7"), QString());
    EXPECT_EQ(sheet.Text("A8"), "Object: " + renamed);
}

// The filter's row says what the page says, in either language and program:
// the sheet takes its label from the page.
TEST_F(OverVelSheetExport, TheFilterRowIsLabelledInThePagesWords) {
    const auto [object, limit] = TwoEpisodes();
    ASSERT_GT(limit, 0);
    const TTrackPointSet points = Points(object);
    // One zone is centred on the day's first point and the other on its last. Both names have to
    // appear in the single filter cell.
    map.Zones[1] = TripsFixture::Circle("Depot", points.front().O_Y, points.front().O_X, 100000);
    map.Zones[2] = TripsFixture::Circle("Yard", points.back().O_Y, points.back().O_X, 100000);
    // Puts English back when the test leaves, also when an ASSERT returns early; otherwise later
    // tests would meet Russian captions.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    for (const char *language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(language)));
        // The report is opened again for each language, after the switch, so that its texts are
        // made in that language.
        OpenAt({object}, limit, QStringList{QStringLiteral("Depot"), QStringLiteral("Yard")});
        // value(0) gives an empty string when the page has no such view, and the assertion below
        // then stops the test instead of an index out of range.
        const QString label = PrintedOf("Memo27").value(0);
        ASSERT_FALSE(label.isEmpty()) << "the page shows the filter";
        for (const bool excel : {true, false}) {
            SCOPED_TRACE(excel ? "Excel" : "Calc");
            QJsonObject json;
            ASSERT_NO_FATAL_FAILURE(ExportSheet(*this, excel, json));
            const TSheet sheet(json);
            EXPECT_EQ(sheet.Text("A6"), label);
            EXPECT_TRUE(sheet.Text("D6").contains(QStringLiteral("Depot"))) << sheet.Text("D6").toStdString();
            EXPECT_TRUE(sheet.Text("D6").contains(QStringLiteral("Yard"))) << sheet.Text("D6").toStdString();
        }
    }
}

// In Russian the excess caption breaks over two lines of its narrow view;
// the sheet holds the caption whole, as the page shows it.
TEST_F(OverVelSheetExport, ACaptionBrokenOnThePageIsWholeInTheSheet) {
    const auto [object, limit] = TwoEpisodes();
    ASSERT_GT(limit, 0);
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    OpenAt({object}, limit);
    const QString caption = QStringLiteral("Превышение скорости, км/ч");
    // PrintedOf joins the wrapped lines with a blank, so the broken caption compares equal to the
    // whole one here.
    ASSERT_EQ(PrintedOf("Memo9").value(0), caption);
    // Reads the raw lines of the view, which PrintedOf hides. If the caption fitted on one line,
    // the sheet check below would prove nothing about a break.
    qsizetype lines = 0;
    for (const TPreparedPage &page : Built().Report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            if (view.Name == QLatin1String("Memo9"))
                lines = std::max(lines, view.Memo.size());
    ASSERT_GT(lines, 1) << "the view breaks it";
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(ExportSheet(*this, excel, json));
        EXPECT_EQ(TSheet(json).Text("E8"), caption);
    }
}

// Where no address is found the place is the zone and the coordinates, and
// their minutes take the page's separator as every other figure does: a
// point in English on this desktop with a comma, the comma in Russian.
TEST_F(OverVelSheetExport, CoordinatesInAPlaceTakeThePagesDecimalSeparator) {
    // The test means something only under a comma: with a point on the desktop, English output
    // could not show whether the page's or the desktop's separator was used.
    ASSERT_EQ(SystemDecimalSeparator(), u',');
    const auto [object, limit] = TwoEpisodes();
    ASSERT_GT(limit, 0);
    const TTrackPointSet points = Points(object);
    map.Zones[1] = TripsFixture::Circle("Филиал", points.front().O_Y, points.front().O_X, 100000);
    map.Composed = true;
    // The zone is followed by the address or, failing that, the coordinates. It is set before
    // OpenAt, so the places are composed with it.
    window->AddrFormatText = QStringLiteral("%ZONE% %ADDR_OR_COORDS%");
    const auto place = [](QChar separator) {
        // An unescaped point matches any character in a pattern, so a comma in the English text
        // would slip through.
        const QString s = QRegularExpression::escape(separator);
        return QRegularExpression(QStringLiteral("^Филиал E\\d{3}° \\d{2}%1\\d{3}' N\\d{3}° \\d{2}%1\\d{3}'$").arg(s));
    };
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    for (const char *language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(language)));
        // Wrapping the literal in std::string compares the characters; two plain char pointers
        // would compare addresses.
        const QRegularExpression expected = place(language == std::string("en") ? u'.' : u',');
        OpenAt({object}, limit);
        const QStringList places = PrintedOf("Memo14");
        ASSERT_EQ(places.size(), 2);
        for (const QString &text : places)
            EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(ExportSheet(*this, true, json));
        // The sheet has to repeat the page's place exactly, separator included, in the first two
        // episode rows.
        EXPECT_EQ(TSheet(json).Text("F9"), places[0]);
        EXPECT_EQ(TSheet(json).Text("F10"), places[1]);
    }
}

// A place tag written under a comma gives the link latitude first.
TEST(OverVelSheetLink, ATagUnderACommaLinksLatitudeFirst) {
    ASSERT_EQ(SystemDecimalSeparator(), u',');
    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    TOverVelReportExp exporter(&form, folder.filePath(QStringLiteral("r6")));
    TPreparedReport report;
    TReportView place;
    place.Name = QStringLiteral("Memo14");
    place.Memo = QStringList(QStringLiteral("Tverskaya"));
    // Semicolons part the fields and the commas are decimal: longitude 37.5, latitude 55.75, then
    // a third figure of 87.5 that does not appear in the link.
    place.Tag = QStringLiteral("37,5;55,75;87,5");
    TReportView line;
    line.Name = QStringLiteral("Memo1");
    line.Memo = QStringList(QStringLiteral("1"));
    // The place comes before the line's number, in the order in which the report prints an
    // episode's line.
    report.Pages.append(TPreparedPage{.Views = {place, line}});
    ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r6.exp")), {});
    ASSERT_EVENTUALLY_WITHIN(!desktop.Opened().isEmpty(), 20000);
    const TSheet sheet(ReadSheetBack(desktop.Opened().value(0)));
    // The link turns the tag's order round and writes points despite the comma, with seven
    // decimals: 55,75 becomes N55.7500000 and 37,5 becomes E37.5000000.
    EXPECT_TRUE(sheet.Link("F1").endsWith("q=N55.7500000+E37.5000000")) << sheet.Link("F1").toStdString();
    EXPECT_EQ(sheet.Text("F1"), "Tverskaya");
}

} // namespace
