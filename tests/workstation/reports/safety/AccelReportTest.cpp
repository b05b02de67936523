// The road safety report through the report window, over the stand-in
// database with the fixture fleet's day (embedded engine).

#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/datetime/FloatFormat.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/safety/AccelRep.h"
#include "workstation/reports/safety/AcclParamEdit.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace FixtureFleet;

// Runs the report the way a user does: menu entry, parameter dialog, generation, then the rows and
// the printed pages. The helpers load the same points separately, so the expected figures do not
// come from the report's own scoring.
class AccelReport : public TripsReportTest::TReportWindowFixture<> {
protected:
    // The number 7 ties the menu entry to the form registered for it and has to be the same in
    // both places.
    void SetUp() override {
        MakeWindow({{QStringLiteral("Road safety"), 7}});
        window->Factory.Register(7, Creator<TAccelReportFrm>());
        ShowMenu(1240, 700);
    }

    // Opens the report for 5 March 2024, 06:00-12:00 UTC, with the given objects and speed limit.
    void Open(const std::vector<int> &objects, const QString &maxVelocity = QStringLiteral("60")) {
        // The parameter dialog is modal and holds OpenReport until it closes, so filling it in has
        // to be queued beforehand. The zero timer fires once the dialog's own event loop is
        // running.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TAccParamEditForm *>(QApplication::activeModalWidget());
            // A failed ASSERT inside the lambda leaves only the lambda, not Open() or the test.
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            // The dialog takes local time: 09:00 in Moscow is 06:00 UTC.
            dialog->SetTimeFrom(EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0)); // Moscow
            dialog->SetTimeTo(EncodeDate(2024, 3, 5) + EncodeTime(15, 0, 0));
            dialog->UseCach->setChecked(false);
            dialog->VelComboBox->setCurrentText(maxVelocity);
            MarkOnly(*dialog->ObjectsTree, objects);
            // Accepts the dialog, which lets the waiting OpenReport call go on.
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        // Generation goes on after OpenReport returns. Reading the rows before the window is idle
        // would see a partial result.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    // The object's points over the report's period, loaded from the database
    // as the report loads them.
    TTrackPointSet Points(int index) {
        // Uses a folder path of its own, so this load does not share files with the report under
        // test.
        TDbReportHourSource source(trackQuery, read);
        TReportHourLoader loader(source, THourStatusTexts::Loading);
        return loader.Load({Id(index), QString(), From(), To(), true, folder.filePath("own")}).Points;
    }
    // Has to match the times Open() enters in the dialog, or the comparisons would cover different
    // periods.
    static TDateTime From() { return LocalToUTC(EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0)); }
    static TDateTime To() { return LocalToUTC(EncodeDate(2024, 3, 5) + EncodeTime(15, 0, 0)); }
    // The run of the trips the trips report splits the object's points into.
    double TripsRun(int index) {
        // Splits the points with the trips report's own builder and adds up the rows that are
        // trips, leaving the parkings out. This gives a second opinion on the run.
        TTrackPointSet points = Points(index);
        const TSMovePoint &record = map.Objects.at(Id(index));
        double run = 0;
        for (const TTripRow &row : BuildStandardRows(points, &record, From(), To(), false).Rows)
            if (row.PTYPE == ptTrip)
                run += row.RUN;
        return run;
    }
    // Points without a valid fix are skipped, since their speed does not count towards the
    // report's top speed. The result is 0 if no point is valid.
    float HighestValidFixSpeed(int index) {
        float top = 0;
        for (const TTrackPoint &p : Points(index))
            if (p.Flags & tpNavValid)
                top = std::max(top, p.O_VEL);
        return top;
    }
    // Formats with the separator the open form uses, so the expected text matches the print
    // whatever the locale.
    QString OneDecimal(double value) const {
        return FormatFloat(QStringLiteral("0.0"), value, TextDecimalSeparator(Form().Events.DecimalSeparator));
    }
    // Usable only after Open(): the form of entry 0 is dereferenced without a check.
    TAccelReportFrm &Form() const { return *qobject_cast<TAccelReportFrm *>(window->EntryForm(0)); }
    // Gives nullptr when the object has no row. The pointer leads into ResultSet, so fetch it
    // again after each Open().
    const TAccelRow *RowOf(int index) const {
        for (const TAccelRow &row : Form().ResultSet)
            if (row.V_OBJ_ID == Id(index))
                return &row;
        return nullptr;
    }
};

TEST_F(AccelReport, OneRowPerCheckedObjectInAscendingScore) {
    Open({TruckIndex, CarIndex, StationaryIndex, SilentIndex});
    const auto &rows = Form().ResultSet;
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].O_SCORE, rows[i].O_SCORE);
    // Objects without any driving still get a row, with zero run and score, instead of being
    // dropped.
    for (int quiet : {StationaryIndex, SilentIndex}) {
        const TAccelRow *row = RowOf(quiet);
        ASSERT_NE(row, nullptr) << quiet;
        EXPECT_EQ(row->O_RUN, 0) << quiet;
        EXPECT_EQ(row->O_SCORE, 0) << quiet;
    }
    const TAccelRow *truck = RowOf(TruckIndex);
    ASSERT_NE(truck, nullptr);
    EXPECT_GT(truck->O_RUN, 1);
    const double tripsRun = TripsRun(TruckIndex);
    // The scoring and the trips report find the run in separate ways, so they are compared within
    // 2 percent. The check above that the run exceeds 1 km keeps this from passing on two zeros.
    EXPECT_NEAR(truck->O_RUN, tripsRun, 0.02 * tripsRun);
    EXPECT_EQ(Form().MaxVelocity, 60);
    // Saves a picture of the window only when the environment variable names a file. An ordinary
    // run skips it.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));

    // The title block with the period and the three limits, then one line per
    // row in the report's order with its figures.
    TPrintDesk &desk = Form().PrintDesk;
    // The -layout option keeps the columns of a printed row on one text line, which the checks
    // below rely on. The final "-" sends the text to standard output.
    const QString text = ToolOutput("pdftotext", {"-layout", PrintToPdf(desk, "accel.pdf"), "-"});
    const QStringList lines = text.split(u'\n');
    // Gives the first line at or after from that contains the part, or -1, which the callers check
    // before indexing.
    const auto lineWith = [&lines](const QString &part, qsizetype from = 0) {
        for (qsizetype i = from; i < lines.size(); ++i)
            if (lines[i].contains(part))
                return i;
        return qsizetype(-1);
    };
    EXPECT_TRUE(text.contains("from 05.03.24 09:00:00 to 05.03.24 15:00:00")) << text.toStdString();
    const qsizetype speedLine = lineWith(QStringLiteral("Maximum allowable speed, km/h:"));
    ASSERT_GE(speedLine, 0) << text.toStdString();
    // simplified() collapses the runs of spaces that -layout puts between columns, so only the
    // words and figures are compared.
    EXPECT_TRUE(lines[speedLine].simplified().endsWith(QStringLiteral(": 60"))) << lines[speedLine].toStdString();
    const qsizetype accelLine = lineWith(QStringLiteral("Maximum allowable acceleration, g:"));
    ASSERT_GE(accelLine, 0) << text.toStdString();
    // Open() changes only the speed limit, so both g limits print the dialog's own 0.1.
    EXPECT_TRUE(lines[accelLine].simplified().endsWith(QStringLiteral("acceleration, g: ") + OneDecimal(0.1) +
                                                        QStringLiteral(" Maximum allowable deceleration, g: ") +
                                                        OneDecimal(0.1)))
        << lines[accelLine].toStdString();
    // The search for rows starts at the column headings and each one continues below the row found
    // before, so rows printed in another order than ResultSet would not be found.
    qsizetype at = lineWith(QStringLiteral("Scores"));
    ASSERT_GE(at, 0) << text.toStdString();
    for (const TAccelRow &row : rows) {
        at = lineWith(row.O_GROUP_NAME, at + 1);
        ASSERT_GE(at, 0) << row.O_GROUP_NAME.toStdString() << "\n" << text.toStdString();
        // The object's name is cut off before splitting, because a name with spaces would shift
        // the figures. Eight columns must remain after it.
        const QStringList figures = lines[at].mid(lines[at].indexOf(row.O_GROUP_NAME) + row.O_GROUP_NAME.size())
                                        .split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(figures.size(), 8) << lines[at].toStdString();
        EXPECT_EQ(figures[0], OneDecimal(row.O_RUN));
        EXPECT_EQ(figures[1], QString::number(row.O_NUM_ACCEL));
        EXPECT_EQ(figures[2], QString::number(row.O_NUM_DEACCEL));
        EXPECT_EQ(figures[3], OneDecimal(row.O_MAX_ACELERATION));
        EXPECT_EQ(figures[4], OneDecimal(row.O_MAX_BRAKE));
        EXPECT_EQ(figures[5], OneDecimal(SpeedExcess(row.O_OUT_MAXVEL, 60)));
        EXPECT_EQ(figures[7], OneDecimal(row.O_SCORE));
    }
}

// The top of the ended over-speed episodes is the truck's highest speed
// between valid fixes when the limit lies below it, and nothing above it.
TEST_F(AccelReport, OverSpeedTopIsTheTrucksHighestValidFixSpeed) {
    const float top = HighestValidFixSpeed(TruckIndex);
    // Keeps the first limit below meaningful: with a top above 20, the limit of floor(top) - 5 is
    // at least 15. A top of 83.4, for example, gives a limit of 78.
    ASSERT_GT(top, 20);
    struct Case {
        int limit;
        double maxVel;
    };
    // The first limit lies below the top speed, so the top itself is expected. No fix is expected
    // to exceed 140, so there the top and the over-speed time must both be 0.
    for (const Case &c : {Case{int(std::floor(top)) - 5, top}, Case{140, 0}}) {
        Open({TruckIndex}, QString::number(c.limit));
        const TAccelRow *truck = RowOf(TruckIndex);
        ASSERT_NE(truck, nullptr) << c.limit;
        EXPECT_EQ(Form().MaxVelocity, c.limit);
        EXPECT_FLOAT_EQ(truck->O_OUT_MAXVEL, c.maxVel) << c.limit;
        // Top and time go together: either an episode ended and both are positive, or none did and
        // both are 0.
        EXPECT_EQ(truck->O_OVERV_TIME > 0, c.maxVel > 0) << c.limit;
    }
}

TEST_F(AccelReport, ThePreparedReportIsKeptUnderTheEntrysFileWithRrAppended) {
    Open({CarIndex});
    EXPECT_EQ(QFileInfo(Form().PreparedFile).fileName(), "r0.tmprr");
    EXPECT_EQ(QFileInfo(Form().SettingsFile()).fileName(), "r0.rpi");
}

TEST_F(AccelReport, StopDuringTheTrucksHoursKeepsTheRowsBeforeIt) {
    bool stopped = false;
    // Status calls keep coming during generation. The stop is sent once, on the first call that
    // finds a finished row, which puts it after the truck and before the car is complete.
    OnStatus = [&](int code) {
        if (code >= 0 && !stopped && !Form().ResultSet.empty()) {
            stopped = true;
            Form().StopGeneration();
        }
    };
    Open({TruckIndex, CarIndex}); // stopped in the car's hours, after the truck's row
    EXPECT_TRUE(stopped);
    // The finished row survives the stop, and the interrupted object adds no partial row.
    EXPECT_EQ(Form().ResultSet.size(), 1u);
}

} // namespace
