// The cargo haulage and technology summaries through the report window,
// over the stand-in database with the fixture fleet's day (embedded engine).

#include "tests/support/DecimalText.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/fleetsummary/SummFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/periodsummaries/SummRepDorv.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace SummTest;

// Runs the haulage and technology summaries from menu choice to printed page and compares the
// printed text with the rows the form computed. Setup registers one form type under two numbers,
// one for each mode, and wraps its per-object step so that each finished row is also copied into a
// map keyed by object id. A test shows the menu, opens an entry with chosen objects, then reads
// that map and the text extracted from the PDF. Since the map outlives a single report, a test
// that opens a second one over the same object has to clear it first.
class SummRepDorvReport : public TSummFixture {
protected:
    void SetUp() override {
        // The position in this list is the entry number the tests pass, while the number beside
        // the name picks the form. Entries 0 and 2 therefore both get form 12 in mode 0, and entry
        // 1 gets form 13 in mode 1.
        MakeWindow({{QStringLiteral("Cargo"), 12}, {QStringLiteral("Technology"), 13}, {QStringLiteral("Cargo 2"), 12}});
        for (const int mode : {0, 1})
            window->Factory.Register(12 + mode, Creator<TSummReportFrmDorv>(
                                                    [this](TSummReportFrmDorv &form) {
                                                        // The form's own handler is copied into compute
                                                        // before the member is overwritten, and it runs
                                                        // first: form.Row holds this object's figures only
                                                        // after it returns.
                                                        form.Walk.OnObject = [this, &form, compute = form.Walk.OnObject](
                                                                                 quint64 objectId, int index) {
                                                            compute(objectId, index);
                                                            rows[objectId] = form.Row;
                                                        };
                                                    },
                                                    mode));
    }
    // The entry must already hold a form of this type, because the cast's result is dereferenced
    // unchecked.
    TSummReportFrmDorv &Dorv(int entry) const {
        return *qobject_cast<TSummReportFrmDorv *>(window->EntryForm(entry));
    }
    static TChoice Entry(int entry, std::vector<int> objects) {
        TChoice choice = Objects(std::move(objects));
        choice.entry = entry;
        return choice;
    }
    QString PrintedEntry(int entry, const QString &name) {
        // The layout option keeps a table row on one text line, which Figures relies on; the final
        // dash sends the text to standard output.
        return ToolOutput(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), PrintToPdf(Dorv(entry).PrintDesk, name), QStringLiteral("-")});
    }
    // The printed figures after an object's name.
    static QStringList Figures(const QString &text, int index) {
        // The first line holding the name wins, and the rest of it is split at runs of spaces, so
        // a cell that is empty or contains a space would shift the indexes after it.
        for (const QString &line : text.split(u'\n'))
            if (const qsizetype at = line.indexOf(Name(index)); at >= 0)
                return line.mid(at + Name(index).size()).split(u' ', Qt::SkipEmptyParts);
        // An empty list means the object was not printed at all, which the stop test uses as its
        // evidence.
        return {};
    }

    std::map<quint64, TVariantRow> rows;
};

// The truck's row in both modes: its fuel, the refuelling, the run, the
// norm by mode; the silent object's dashes; the title and headings printed.
TEST_F(SummRepDorvReport, TheFixtureDayInBothModes) {
    ShowMenu(1100, 760);
    Open(Entry(0, {TruckIndex, SilentIndex}));
    ASSERT_EQ(rows.count(Id(TruckIndex)), 1u);
    const TVariantRow truck = rows[Id(TruckIndex)];
    const TSMovePoint &record = map.Objects[Id(TruckIndex)];
    EXPECT_EQ(truck.FTYPE, 1);
    EXPECT_NEAR(truck.CHARGED, RefuelLitres, 1);
    EXPECT_GT(truck.RUN, 5);
    // In mode 0 the norm is per 100 km and depends on the month, here 3 for March; mode 1 takes
    // the object's WorkKoeff instead.
    EXPECT_NEAR(*truck.CALC_RASH, 100.0 * NormForMonth(record, 3, false), 1e-4);
    EXPECT_FALSE(truck.ODO_START.has_value()) << "5 March is not a month's first day";
    EXPECT_EQ(rows[Id(SilentIndex)].FTYPE, 0);

    const QString haulage = PrintedEntry(0, QStringLiteral("haulage.pdf"));
    SCOPED_TRACE(haulage.toStdString());
    EXPECT_TRUE(haulage.contains(QStringLiteral("Cargo haulage report")));
    EXPECT_TRUE(haulage.contains(QStringLiteral("Fuel cons. per 100 km")));
    EXPECT_TRUE(haulage.contains(QStringLiteral("05.03.24 00:00:00")));
    EXPECT_TRUE(haulage.contains(QRegularExpression(QStringLiteral("Group:\\s+Fixture"))));
    // fuel at exit, fueled, consumed, fuel at entry, norm, rate, economy, mileage
    const QStringList truckFigures = Figures(haulage, TruckIndex);
    ASSERT_EQ(truckFigures.size(), 8) << truckFigures.join(u' ').toStdString();
    EXPECT_EQ(truckFigures[1], QStringLiteral("150"));
    EXPECT_EQ(truckFigures[4], FormatFloat("0.0", *truck.CALC_RASH, SystemDecimalSeparator()));
    EXPECT_EQ(truckFigures[7], FormatFloat("0", truck.RUN, SystemDecimalSeparator()));
    const QStringList silent = Figures(haulage, SilentIndex);
    EXPECT_EQ(silent, (QStringList{"-", "-", "-", "-", InTextSeparator("0.0"), "-", "-", "-"})) << "no points: no norm";

    // Both modes store under the same object id, so without this a haulage row could pass for the
    // technology one.
    rows.clear();
    Open(Entry(1, {TruckIndex, SilentIndex}));
    const TVariantRow engine = rows[Id(TruckIndex)];
    EXPECT_FLOAT_EQ(float(*engine.CALC_RASH), record.WorkKoeff);
    EXPECT_GT(engine.ONTIME_PROC, 1) << "engine hours";
    const QString technology = PrintedEntry(1, QStringLiteral("technology.pdf"));
    SCOPED_TRACE(technology.toStdString());
    EXPECT_TRUE(technology.contains(QStringLiteral("Machinery report")));
    EXPECT_TRUE(technology.contains(QStringLiteral("Fuel used per engine hour")));
    // The heading wraps, with "hours" on the line below "Machine"; the whitespace after "Machine"
    // keeps the title's "Machinery" from matching.
    EXPECT_TRUE(technology.contains(QRegularExpression(QStringLiteral("Machine\\s[^\\n]*\\n[^\\n]*hours"))));
    const QStringList hours = Figures(technology, TruckIndex);
    ASSERT_EQ(hours.size(), 8);
    // The eighth column, whole kilometres in mode 0, holds engine hours with one decimal in mode
    // 1.
    EXPECT_EQ(hours[7], FormatFloat("0.0", engine.ONTIME_PROC, SystemDecimalSeparator()));

    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));
}

// A stop while the truck's hours load ends after the current hour, with
// the rows before it.
TEST_F(SummRepDorvReport, AStopKeepsTheRowsBefore) {
    ShowMenu(1100, 760);
    bool stopped = false;
    int hoursAfterStop = 0;
    OnStatus = [&](int code) {
        // Negative codes are announcements rather than hours, and the car's hours must not trigger
        // the stop either.
        if (code < 0 || !statuses.last().second.contains(Name(TruckIndex)))
            return;
        if (stopped)
            ++hoursAfterStop;
        else if (code == 7) {
            // Hours count from 0, so the stop comes at the truck's eighth. It is raised from
            // inside the status callback, while Open is still running, and only later hours are
            // counted.
            stopped = true;
            Dorv(0).StopGeneration();
        }
    };
    // In the tree's order (by name) the car comes before the truck.
    Open(Entry(0, {TruckIndex, CarIndex}));
    // Without this check, a zero count below would also pass if the stop had never been raised.
    ASSERT_TRUE(stopped);
    EXPECT_EQ(hoursAfterStop, 0) << "the hour in hand ends the loading";
    const QString text = PrintedEntry(0, QStringLiteral("stopped.pdf"));
    EXPECT_EQ(Figures(text, CarIndex).size(), 8) << text.toStdString();
    EXPECT_TRUE(Figures(text, TruckIndex).isEmpty()) << "the stopped object has no row";
}

// Each entry keeps its own prepared report, and closing one leaves the
// other's; each mode keeps its own settings.
TEST_F(SummRepDorvReport, EntriesKeepTheirFilesAndModesTheirSettings) {
    ShowMenu(1100, 760);
    Open(Entry(0, {TruckIndex}));
    Open(Entry(2, {CarIndex}));
    const QString first = Dorv(0).PreparedFile;
    const QString second = Dorv(2).PreparedFile;
    EXPECT_NE(first, second);
    // A build keeps its pages in memory; showing them again writes the file.
    for (const int entry : {0, 2})
        Dorv(entry).ShowCached(window->frPreview1);
    ASSERT_TRUE(QFile::exists(first));
    ASSERT_TRUE(QFile::exists(second));
    // The bytes are kept so that a rewritten file is noticed as well as a deleted one.
    const QByteArray kept = FileText(second);
    Open(Cancel()); // entry 0 opens anew: its earlier form goes with its file
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(FileText(second), kept);

    Open(Entry(1, {StationaryIndex}));
    // Entry 2 was the last haulage entry opened with a choice, so its mode's settings should mark
    // the car.
    const QString haulage = Dorv(2).ModeSettingsFile();
    const QString technology = Dorv(1).ModeSettingsFile();
    EXPECT_NE(haulage, technology);
    EXPECT_EQ(QFileInfo(haulage).path(), ReportSettingsFile::ReportsFolder(folder.path()));
    const auto marked = [](const QString &file) { return TCommRepSettings::Read(file, 0, QString()).Marked; };
    const std::vector<quint64> cargo = marked(haulage);
    EXPECT_NE(std::find(cargo.begin(), cargo.end(), Id(CarIndex)), cargo.end());
    const std::vector<quint64> engine = marked(technology);
    EXPECT_NE(std::find(engine.begin(), engine.end(), Id(StationaryIndex)), engine.end());
    // The car was chosen only under haulage; finding it here would mean the modes share their
    // marks.
    EXPECT_EQ(std::find(engine.begin(), engine.end(), Id(CarIndex)), engine.end());
}

} // namespace
