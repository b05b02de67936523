// The loading report through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine).

#include "tests/workstation/reports/loading/LoadingFixture.h"
#include "tests/standin/FleetTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/core/FixtureTrack.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/Translation.h"
#include "platform/report/MemoLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/theme/Theme.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/MemoText.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/loading/AdjRep3.h"
#include "workstation/reports/loading/LoadingReport.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;

// An object's header, day rows (date, moving, engine on, engine off, run)
// and totals row, as printed.
struct TPrintedObject {
    // The tag is the object's id as text. Tests find an object by it and do not rely on the
    // printing order.
    QString Name, Tag;
    std::vector<QStringList> Days;
    // One map for each entry of Days, at the same index. A bar that was not printed has no key,
    // which differs from a width of 0.
    std::vector<QMap<QString, double>> Bars; // of each day, widths by name
    QStringList Totals;
    int Pictures = 0;
};

// Rebuilds the rows from the flat list of prepared views, relying on their order. Memo34 opens an
// object and Memo19 opens a day within it; every later view belongs to the latest of each. Views
// before the first object, such as the report's title, are skipped.
std::vector<TPrintedObject> Printed(const TReport &report) {
    static const QStringList dayColumns{"Memo19", "Memo7", "Memo8", "Memo9", "Memo4"};
    static const QStringList totalColumns{"Memo21", "Memo29", "Memo30", "Memo31", "Memo32"};
    std::vector<TPrintedObject> objects;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views) {
            const QString text = FrViewMemoText(view.Memo).trimmed();
            if (view.Name == QLatin1String("Memo34")) {
                objects.emplace_back().Name = text;
                objects.back().Tag = view.Tag;
            } else if (objects.empty()) {
                continue;
            } else if (view.Name == QLatin1String("Memo19")) {
                objects.back().Days.push_back({text});
                // The day's text row and its bars are opened together, so a shape that follows
                // finds a map to go into.
                objects.back().Bars.emplace_back();
            } else if (QStringList{"Shape1", "Shape2", "Shape3"}.contains(view.Name)) {
                objects.back().Bars.back()[view.Name] = view.Width;
            } else if (dayColumns.contains(view.Name)) {
                objects.back().Days.back() << text;
            } else if (totalColumns.contains(view.Name)) {
                objects.back().Totals << text;
            } else if (view.Kind == TReportView::TKind::Picture && !view.Picture.isNull()) {
                // Picture views without an image are not counted, so the number tells how many
                // charts were really drawn.
                ++objects.back().Pictures;
            }
        }
    return objects;
}

// "hh:mm:ss" in days.
double Clock(const QString &text) {
    // "06:00:00" gives 21600 / 86400 = 0.25. A text without exactly three parts gives -1, which no
    // real duration can match.
    const QStringList parts = text.split(u':');
    return parts.size() == 3 ? (parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt()) / 86400.0 : -1;
}

// Adds a second way to the expected figures: the trips split over the same day, from its own
// source and loader, so a fault in the loading report does not carry over into the values it is
// compared with.
class LoadingReport : public LoadingTest::TLoadingFixture {
protected:
    // The trips report's split of the object's day, read independently of the report.
    TTripObjectReport Trips(int index) {
        TDbReportHourSource source(trackQuery, read);
        TReportHourLoader loader(source, THourStatusTexts::Trips);
        // The source is asked in UTC while the report's day is local. The day ends at
        // 23:59:59.999, which is why a day entirely off prints as 23:59:59 and not 24:00:00.
        const TDateTime from = LocalToUTC(Day()), to = LocalToUTC(Day() + EncodeTime(23, 59, 59, 999));
        // The hours get a cache folder of their own, apart from the report's.
        TReportHourResult hours = loader.Load({Id(index), QString(), from, to, true, folder.filePath("trips")});
        const TSMovePoint record = map.Objects.at(Id(index));
        return BuildStandardRows(hours.Points, &record, from, to, false);
    }
};

TEST_F(LoadingReport, TheTrucksDayIsItsTripsAndItsEngineTimeWithTheSilenceCappedAt4Minutes) {
    Open({TruckIndex});
    const std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u) << messages.Errors.join(u'\n').toStdString();
    const TPrintedObject &truck = printed[0];
    EXPECT_EQ(truck.Name, QStringLiteral("Object: ") + FixtureTrack::Truck().Name);
    EXPECT_EQ(truck.Tag, QString::number(Id(TruckIndex)));
    ASSERT_EQ(truck.Days.size(), 1u);
    const QStringList &day = truck.Days[0];
    ASSERT_EQ(day.size(), 5);
    EXPECT_EQ(day[0], QStringLiteral("05.03.2024"));

    double tripTime = 0, tripRun = 0;
    std::vector<const TTripRow *> trips;
    const TTripObjectReport split = Trips(TruckIndex);
    for (const TTripRow &row : split.Rows)
        if (row.PTYPE == ptTrip) {
            tripTime += row.ENDTIME - row.BEGINTIME;
            tripRun += row.RUN;
            trips.push_back(&row);
        }
    ASSERT_EQ(trips.size(), 3u);
    // The printed text holds whole seconds, so a comparison with the exact sum needs a little more
    // than one second of room.
    EXPECT_NEAR(Clock(day[1]), tripTime, 1.5 / 86400) << day[1].toStdString();
    EXPECT_EQ(day[4], FormatFloat(QStringLiteral("0.0"), tripRun, u','));
    // With one day the totals repeat that day. The two engine columns are filled in from the
    // printed totals themselves, so this line checks the label, the moving time and the run.
    EXPECT_EQ(truck.Totals, QStringList({QStringLiteral("Total:"), DayDurationText(tripTime),
                                         truck.Totals.value(2), truck.Totals.value(3), day[4]}));

    // The truck's supply stays above the threshold, so every step runs the
    // engine: the first one from the period's start and the half-hour
    // silence count 4 minutes each, the others whole.
    const std::vector<TrackRow> &rows = FixtureTrack::Model().Track(TruckIndex).Rows;
    // The longest step between two points is taken as the silence, and the next check makes sure
    // that it is the gap built into the fixture and not some other hole.
    double silence = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
        silence = std::max(silence, rows[i].RegTime - rows[i - 1].RegTime);
    EXPECT_NEAR(silence, GapEnd() - GapStart(), 4 * OneMinute);
    // The silence is taken out whole and 8 minutes are put back, 4 for it and 4 for the step from
    // the period's start to the first point. With points from 06:00 to 18:00 and a silence of 30
    // minutes that would be 12:00 - 0:30 + 0:08 = 11:38.
    const double engineOn = rows.back().RegTime - rows.front().RegTime - silence + 8 * OneMinute;
    // Moving and parked with the engine on together make up the engine's time. Two rounded texts
    // are added here, so the tolerance is a second wider than for one.
    EXPECT_NEAR(Clock(day[1]) + Clock(day[2]), engineOn, 2.5 / 86400) << day[2].toStdString();
    // Durations are in days, so 1 is the whole day and the rest of it is the time with the engine
    // off.
    EXPECT_NEAR(Clock(day[3]), 1 - engineOn, 1.5 / 86400) << day[3].toStdString();
    // A whole day is 72 pixels.
    const QMap<QString, double> &bars = truck.Bars[0];
    // Six hours would be 18 pixels. A second is less than a thousandth of a pixel, so the rounding
    // of the texts stays far within the tolerance.
    EXPECT_NEAR(bars.value("Shape1"), 72 * Clock(day[1]), 0.01);
    EXPECT_NEAR(bars.value("Shape2"), 72 * Clock(day[2]), 0.01);
    EXPECT_NEAR(bars.value("Shape3"), 72 * Clock(day[3]), 0.01);

    // Every minute well inside a trip is a minute in motion, at 100 % of the
    // one day; the first trip loses its fixes from its third minute on.
    const std::vector<TLoadingMinuteRow> &minutes = chartMinutes[Id(TruckIndex)];
    ASSERT_FALSE(minutes.empty());
    for (const TTripRow *trip : trips)
        for (TDateTime at = trip->BEGINTIME + 4 * OneMinute; at < trip->ENDTIME - 2 * OneMinute; at += OneMinute) {
            // OHOUR holds the minute of the local day, whatever its name says: 07:15 is minute
            // 435. The trip times are UTC and are converted first.
            const int minute = int(std::floor((UTCToLocal(at) - Day()) * 1440));
            const auto row = std::find_if(minutes.begin(), minutes.end(),
                                          [minute](const TLoadingMinuteRow &m) { return m.OHOUR == minute; });
            ASSERT_NE(row, minutes.end()) << minute;
            EXPECT_DOUBLE_EQ(row->PERCENT, 100);
        }
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
}

TEST_F(LoadingReport, EachObjectHasItsPageAndTheSilentOneAnEmptyDay) {
    Open({TruckIndex, StationaryIndex, SilentIndex});
    const std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 3u) << messages.Errors.join(u'\n').toStdString();
    // Three objects on three pages: each starts a page of its own and none runs over to a second.
    EXPECT_EQ(Form().Report.PreparedPageCount(), 3);
    // Finds an object by its id in the tag. A missing one comes back empty, and the size checks on
    // Days below then fail before anything is indexed.
    const auto object = [&printed](int index) {
        const auto found = std::find_if(printed.begin(), printed.end(), [index](const TPrintedObject &printed) {
            return printed.Tag == QString::number(Id(index));
        });
        return found != printed.end() ? *found : TPrintedObject();
    };
    const TPrintedObject silent = object(SilentIndex);
    ASSERT_EQ(silent.Days.size(), 1u);
    EXPECT_EQ(silent.Days[0], QStringList({"05.03.2024", "00:00:00", "00:00:00", "23:59:59", "0,0"}));
    EXPECT_EQ(silent.Totals.value(4), QStringLiteral("0,0"));
    // The maps must be equal, so the bars for moving and for engine on are absent from the page,
    // not printed with no width.
    EXPECT_EQ(silent.Bars[0], (QMap<QString, double>{{"Shape3", 72}})) << "no bars of no time";
    const TPrintedObject stationary = object(StationaryIndex);
    ASSERT_EQ(stationary.Days.size(), 1u);
    EXPECT_EQ(stationary.Days[0].value(1), QStringLiteral("00:00:00")) << "it never moves";

    // A group's status, then per object its hour count and each hour by the object's name.
    const QString group = QStringLiteral("Loading the data of group: 'Fixture'...");
    // Code -5 announces the group and -4 the number of hours of an object.
    EXPECT_TRUE(statuses.contains(qMakePair(-5, group)));
    const int hours = TReportHourLoader::HourCount(LocalToUTC(Day()), LocalToUTC(Day() + EncodeTime(23, 59, 59, 999)));
    EXPECT_TRUE(statuses.contains(qMakePair(-4, QString::number(hours))));
    // The last status ends the build with an empty text, so no loading message stays in the
    // window.
    EXPECT_EQ(statuses.last(), qMakePair(int(scEnd), QString()));
}

TEST_F(LoadingReport, DaysWithoutPointsAreEmptyRowsAndTheRunTotalIsTheSumOfTheDays) {
    // The day before and the day after have no points. They must still be printed, so that the
    // rows follow the chosen period and not the data.
    Open({TruckIndex}, Day() - 1, Day() + 1);
    const std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u);
    const std::vector<QStringList> &days = printed[0].Days;
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], QStringList({"04.03.2024", "00:00:00", "00:00:00", "23:59:59", "0,0"}));
    EXPECT_EQ(days[2], QStringList({"06.03.2024", "00:00:00", "00:00:00", "23:59:59", "0,0"}));
    EXPECT_EQ(days[1].value(0), QStringLiteral("05.03.2024"));
    EXPECT_NE(days[1].value(4), QStringLiteral("0,0"));
    // The empty days add nothing, so the total run is the middle day's figure.
    EXPECT_EQ(printed[0].Totals.value(4), days[1].value(4));
    // Two days off give 48 hours less a moment and the truck's own day supplies the rest, which
    // takes the total past two full days.
    EXPECT_TRUE(printed[0].Totals.value(3).startsWith(QStringLiteral("2 d. "))) << "two empty days and most of one";
}

TEST_F(LoadingReport, PrintsTheDaysAndTotalsAndShowsTheKeptReportWrittenAgainWhenItsFileIsGone) {
    Open({TruckIndex, SilentIndex});
    TLoadingForm &form = Form();
    const std::vector<TPrintedObject> printed = Printed(form.Report);
    ASSERT_EQ(printed.size(), 2u);
    const QString pdf = PrintToPdf(form.PrintDesk, QStringLiteral("printed.pdf"));
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Vehicle loading report"))) << text.toStdString();
    // One day row for each of the two objects. A third match would mean that the date is also
    // printed somewhere else.
    EXPECT_EQ(text.count(QStringLiteral("05.03.2024")), 2) << text.toStdString();
    for (const QString &total : printed[0].Totals)
        EXPECT_TRUE(text.contains(total)) << total.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("23:59:59")));
    // Two pictures per object: the minute chart and the pie.
    for (const TPrintedObject &object : printed)
        EXPECT_EQ(object.Pictures, 2) << object.Name.toStdString();
    // The first two lines of the tool's list are its heading and a rule. What remains is one line
    // for each image, two objects with two pictures each.
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n').mid(2);
    EXPECT_EQ(images.size(), 4) << images.join(u'\n').toStdString();

    // Printing wrote the prepared report. Its file gone, the preview shows
    // the pages kept in memory, without a build, and writes them again.
    ASSERT_TRUE(QFile::remove(form.TempFile));
    // The preview is emptied and the statuses are cleared first, so that pages seen afterwards
    // come from ShowCached and a group status would prove a new build.
    form.Report.Preview->Clear();
    statuses.clear();
    form.ShowCached(form.Report.Preview);
    for (const QPair<int, QString> &status : statuses)
        EXPECT_NE(status.first, -5) << "no group is loaded again: " << status.second.toStdString();
    EXPECT_EQ(Printed(form.Report).size(), 2u);
    EXPECT_TRUE(QFile::exists(form.TempFile));
    EXPECT_EQ(form.Report.Preview->PageCount(), form.Report.PreparedPageCount());
    TReport reader;
    // The file is read into a separate report and compared as a whole, which shows that it was
    // written completely and not merely created.
    ASSERT_TRUE(reader.LoadPreparedReport(form.TempFile));
    EXPECT_TRUE(reader.Prepared() == form.Report.Prepared());
}

TEST_F(LoadingReport, StopEndsAfterTheCurrentHourWithTheObjectsSoFar) {
    // Codes from 0 up are the index of the hour being loaded, so the stop comes in the third hour
    // of the first object.
    OnStatus = [this](int code) {
        if (code == 2)
            window->StopRunningBuild();
    };
    Open({TruckIndex, CarIndex});
    const std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u) << "the car is not computed";
    // The truck was under way when the stop came, and its day is still printed from what had been
    // loaded. The car after it gets no page.
    ASSERT_EQ(printed[0].Days.size(), 1u);
    EXPECT_EQ(printed[0].Days[0].value(0), QStringLiteral("05.03.2024"));
}

// After a good build, a build that fails shows none of the earlier pages,
// nor their count, and says why it failed.
TEST_F(LoadingReport, ABuildThatFailsAfterAGoodOneLeavesNoOldPageShown) {
    Open({TruckIndex, CarIndex});
    ASSERT_GT(window->frPreview1->PageCount(), 1);
    // Turning to page 2 makes the panel show something that a failed build has to clear, both the
    // current page and the count.
    window->frPreview1->Next();
    ASSERT_EQ(window->PNumPanel->text(), QStringLiteral("2/%1").arg(window->frPreview1->PageCount()));

    session.Disconnect(); // the server is gone
    // The session is closed and the dialog turns the cache off, so the hours of the new period
    // cannot be had from anywhere and the build must fail.
    Configure({TruckIndex, CarIndex}, Day() - 7, Day() - 1);
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_EQ(window->frPreview1->PageCount(), 0);
    EXPECT_EQ(window->PNumPanel->text(), QStringLiteral("0/0"));
    EXPECT_EQ(window->frPreview1->Text(), QStringLiteral("The report could not be built:\n") + messages.Errors[0]);
    // Saves a picture of the window when the variable names a file. The checks do not depend on
    // it.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));
    window->frPreview1->Next();
    EXPECT_EQ(window->PNumPanel->text(), QStringLiteral("0/0")) << "paging finds nothing of the old report";
    EXPECT_TRUE(window->ActionAdjustReport->isEnabled()) << "the report can be configured again";
}

// While the box of a build that failed before its first page was shown
// stands open, the page panel counts no page over the empty preview.
TEST_F(LoadingReport, AFailedBuildsBoxStandsOverNoPageCount) {
    session.Disconnect(); // the server is gone
    QStringList underTheBox;
    // The hook runs while the error box is open, the moment this test is about. It writes into
    // underTheBox, which therefore has to live until the build has ended.
    messages.WhileShown = [&] {
        underTheBox << window->PNumPanel->text() + u' ' + QString::number(window->frPreview1->PageCount());
    };
    Open({TruckIndex, CarIndex}, Day() - 7, Day() - 1);
    ASSERT_EQ(messages.Errors.size(), 1);
    // Exactly one entry, so the box was shown once, and both the panel and the preview were empty
    // at that time.
    EXPECT_EQ(underTheBox, QStringList(QStringLiteral("0/0 0")));
    EXPECT_EQ(window->PNumPanel->text(), QStringLiteral("0/0"));
}

// A good build, printed so that its prepared file is written, then a build
// that fails: print, export and choosing the report again (which asks for the
// parameters first) give no page of the earlier report, and the page count
// stays with what the preview shows.
TEST_F(LoadingReport, AFailedBuildLeavesNoEarlierReportToPrintExportOrShowAgain) {
    Open({TruckIndex, CarIndex});
    ASSERT_GT(window->frPreview1->PageCount(), 1);
    // Printing is what writes the prepared report to its file. Without this step there would be no
    // earlier file that a later print or show could wrongly pick up.
    ASSERT_TRUE(QFile::exists(PrintToPdf(Form().PrintDesk, QStringLiteral("good.pdf"))));

    session.Disconnect(); // the server is gone
    Configure({TruckIndex, CarIndex}, Day() - 7, Day() - 1);
    ASSERT_EQ(messages.Errors.size(), 1);
    const QString noPages = QStringLiteral("0/0");
    ASSERT_EQ(window->PNumPanel->text(), noPages);

    // The path comes back whether or not anything was printed, so the test has to look for the
    // file itself.
    const QString pdf = PrintToPdf(Form().PrintDesk, QStringLiteral("after.pdf"));
    EXPECT_FALSE(QFile::exists(pdf)) << "the earlier report was printed";
    EXPECT_EQ(window->PNumPanel->text(), noPages);

    window->ActionExportOOffice->trigger();
    // The export's result is looked for in the folder by extension, since no name is known for a
    // file that must not appear.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.ods")}), QStringList())
        << "the earlier report was exported";
    EXPECT_EQ(window->PNumPanel->text(), noPages);

    // The answer has to be waiting before the menu is triggered, because the trigger opens a modal
    // dialog and does not return until it is closed.
    AnswerDialog({TruckIndex, CarIndex}, Day() - 7, Day() - 1);
    window->ReportsPopupMenu->actions()[0]->trigger();
    // The choice from the menu goes through Timer1, so an idle window alone does not show that the
    // attempt is over. Both have to be quiet.
    ASSERT_EVENTUALLY_WITHIN(!window->Timer1->isActive() && !window->IsBusy(), 20000);
    EXPECT_EQ(window->frPreview1->PageCount(), 0) << "the earlier report was shown again";
    EXPECT_EQ(window->PNumPanel->text(), noPages);
    EXPECT_TRUE(window->frPreview1->Text().startsWith(TReportForm::tr("The report could not be built:")))
        << window->frPreview1->Text().toStdString();
}

// In English the two parking columns say which engine state they count,
// as the Russian captions do.
TEST_F(LoadingReport, TheEnglishParkingCaptionsNameTheEngineState) {
    // The guard sets English again even when an assertion leaves the test early, so the language
    // does not leak into the tests that follow.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    Open({TruckIndex});
    QMap<QString, QString> captions;
    // Captions may be broken over several lines; simplified() joins them with single spaces before
    // they are compared.
    for (const TReportView &view : Form().Report.Prepared().Pages.value(0).Views)
        captions[view.Name] = FrViewMemoText(view.Memo).simplified();
    EXPECT_EQ(captions.value(QStringLiteral("Memo14")), QStringLiteral("Parking (engine on)"));
    EXPECT_EQ(captions.value(QStringLiteral("Memo20")), QStringLiteral("Parking (engine off)"));
}


TEST_F(LoadingReport, TheColourKeysLieBelowTheirCaptionsInEitherLanguage) {
    // Set before the loop because the second round runs in Russian, and a fatal failure there
    // returns at once.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("ru")}) {
        ASSERT_TRUE(Translation::SetLanguage(code));
        // The report is built anew in each language, since the texts of a prepared page stay as
        // they were when it was built.
        Open({TruckIndex});
        const TPreparedPage &page = Form().Report.Prepared().Pages.value(0);
        const auto view = [&page](const QString &name) {
            // A missing view comes back as an empty one. For a caption the memo check below then
            // stops the test, before zeros are compared with zeros.
            const auto found = std::find_if(page.Views.begin(), page.Views.end(),
                                            [&name](const TReportView &view) { return view.Name == name; });
            return found != page.Views.end() ? *found : TReportView();
        };
        TMemoLayout layout;
        // Each pair is a colour square and the caption of the column whose bars it explains.
        for (const auto &[key, caption] : {std::pair{"Shape5", "Memo12"}, {"Shape4", "Memo14"}, {"Shape6", "Memo20"}}) {
            const TReportView square = view(key), text = view(caption);
            ASSERT_FALSE(text.Memo.isEmpty()) << caption;
            // The text's height is that of its lines in the memo's own font, so a translation with
            // one line more pushes the bottom down. The square has to start at or below it and
            // still end inside the caption's frame.
            const double textBottom = text.Y + layout.TextHeight(text.Font, int(text.Memo.size()));
            EXPECT_LE(textBottom, square.Y) << code.toStdString() << ' ' << key << " under " << text.Memo.join(u'|').toStdString();
            EXPECT_LE(square.Y + square.Height, text.Y + text.Height) << "inside its column's cell";
            EXPECT_GE(square.X, text.X);
            EXPECT_LE(square.X + square.Width, text.X + text.Width);
        }
    }
}

} // namespace
