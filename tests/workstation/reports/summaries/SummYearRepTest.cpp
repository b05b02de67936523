// The yearly fleet summary through the report window, over the stand-in
// database with the fixture fleet's day (embedded engine), for 2024 with the
// clock on 6 March 2024.

#include "tests/workstation/reports/fleet/SummFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/reports/summaries/SummYearParamEdit.h"
#include "workstation/reports/summaries/SummYearRep.h"

#include <QComboBox>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace SummTest;

const TDateTime Now = EncodeDate(2024, 3, 6) + 12 * OneHour; // UTC

class SummYearReport : public TSummFixture {
protected:
    void SetUp() override {
        MakeWindow({{QStringLiteral("Yearly"), 18}, {QStringLiteral("Fleet summary"), 9}});
        window->Factory.Register(18, Creator<TSummYearReportFrm>([this](TSummYearReportFrm &form) {
            form.NowUtc = [] { return Now; };
            // The dataset counts its rows from 1 once a step is done.
            const auto record = [this, &form](const std::function<void()> &step, bool first) {
                return [this, &form, step, first] {
                    const bool month = first || form.MonthDataset.RecNo() < 12;
                    step();
                    if (month && form.CurrentObjectId == Id(TruckIndex))
                        truck[form.Month] = form.Values.ResultSet;
                };
            };
            form.MonthDataset.OnFirst = record(form.MonthDataset.OnFirst, true);
            form.MonthDataset.OnNext = record(form.MonthDataset.OnNext, false);
        }));
        window->Factory.Register(9, Creator<TSummReportFrm>([this](TSummReportFrm &form) {
            form.NowUtc = [] { return Now; };
            form.Walk.OnObject = [this, &form, compute = form.Walk.OnObject](quint64 objectId, int index) {
                compute(objectId, index);
                wholeMonth = form.Values.ResultSet;
            };
        }));
        session.OnStatement = [this](const QString &sql) {
            if (sql.contains(QStringLiteral("GET_GROUP_TRACK")))
                ++trackStatements;
        };
        // The truck's and the car's every hour of the year up to the clock is
        // cached empty but those of 5 March (UTC), the fixture's day; the later
        // hours are not there.
        for (int index : {TruckIndex, CarIndex}) {
            const QString hours = HourCacheFolder(folder.filePath(QStringLiteral("RoutesCash6")), Id(index));
            QDir().mkpath(hours);
            for (qint64 h = HourIndexOf(EncodeDate(2023, 12, 31)); h <= HourIndexOf(Now + 2 * OneHour); ++h)
                if (DateOf(HourStartOf(h)) != QDate(2024, 3, 5))
                    QFile(HourFilePath(hours, h)).open(QIODevice::WriteOnly);
        }
    }
    // Opens the yearly report and answers its dialog with 2024 and the objects.
    void OpenYear(std::vector<int> objects) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TSummYearRepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->YearPicker->setCurrentText(QStringLiteral("2024"));
            ASSERT_EQ(dialog->YearPicker->currentText(), QStringLiteral("2024"));
            MarkOnly(*dialog->ObjectsTree, objects);
            dialog->ObjectsTree->SetMark(*dialog->ObjectsTree->topLevelItem(0), TMarkedObjectTree::Marked);
            if (const QByteArray shot = qgetenv("KALVISTO_DIALOG_SCREENSHOT"); !shot.isEmpty())
                dialog->grab().save(QString::fromLocal8Bit(shot));
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 60000);
    }
    TSummYearReportFrm &Year() const { return *qobject_cast<TSummYearReportFrm *>(window->EntryForm(0)); }
    QString PrintedYear(const QString &name) {
        return ToolOutput(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), PrintToPdf(Year().PrintDesk, name), QStringLiteral("-")});
    }
    // The printed rows of a month.
    static int MonthRows(const QString &text, const char *month) {
        const QString name = QString::fromUtf8(month) + u' ';
        int rows = 0;
        for (const QString &line : text.split(u'\n'))
            rows += line.trimmed().startsWith(name) ? 1 : 0;
        return rows;
    }
    int Announced() const {
        return int(std::count_if(statuses.begin(), statuses.end(), [](const auto &s) {
            return s.first == -1 && s.second.startsWith(QStringLiteral("Loading of data of object:"));
        }));
    }

    std::map<int, TSummaryRow> truck; // the truck's month rows as computed
    TSummaryRow wholeMonth;           // the fleet summary's row of the object computed last
    int trackStatements = 0;
};

// The truck's March is the fleet summary's March; its other months are
// zero rows; months after the clock ask the server nothing; each object
// announces itself once; twelve month rows print per object.
TEST_F(SummYearReport, TheFixtureYear) {
    ShowMenu(1100, 760);
    OpenYear({TruckIndex, CarIndex});
    ASSERT_EQ(truck.size(), 12u);
    EXPECT_EQ(trackStatements, 2 * 24) << "only the uncached hours of 5 March, none after the clock";
    EXPECT_EQ(Announced(), 2);
    for (const auto &[month, row] : truck) {
        if (month == 2)
            continue;
        EXPECT_EQ(row.RUN, 0) << month;
        EXPECT_EQ(row.FTYPE, 0) << month;
    }

    const QString text = PrintedYear(QStringLiteral("year.pdf"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Годовой отчет по парку")));
    EXPECT_TRUE(text.contains(QStringLiteral("01.01.24 00:00:00")));
    EXPECT_TRUE(text.contains(QStringLiteral("01.01.25 00:00:00")));
    for (const char *month : {"январь", "февраль", "март", "июнь", "декабрь"})
        EXPECT_EQ(MonthRows(text, month), 2) << month;
    const QRegularExpression april(QStringLiteral("апрель\\s+0\\s+-\\s+0\\.0\\s+-"));
    EXPECT_EQ(text.count(april), 2) << "a month to come: no mileage, no rates, nothing spent";
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));

    // The fleet summary over March.
    TChoice march = Objects({TruckIndex});
    march.entry = 1;
    march.from = EncodeDate(2024, 3, 1);
    march.to = EncodeDate(2024, 4, 1);
    march.useCache = true;
    trackStatements = 0;
    Open(march);
    EXPECT_EQ(trackStatements, 0) << "the yearly report stored the day; nothing later is asked";
    const TSummaryRow &row = truck[2];
    EXPECT_GT(wholeMonth.RUN, 5);
    EXPECT_DOUBLE_EQ(row.RUN, wholeMonth.RUN);
    EXPECT_DOUBLE_EQ(row.CHARGED, wholeMonth.CHARGED);
    EXPECT_DOUBLE_EQ(row.USED, wholeMonth.USED);
    EXPECT_DOUBLE_EQ(row.MOTORRUNTIME, wholeMonth.MOTORRUNTIME);
    EXPECT_DOUBLE_EQ(row.NORM, wholeMonth.NORM);
}

// A stop while the truck's March loads ends the report with what was
// printed before: the car's year, the truck's January and February.
TEST_F(SummYearReport, AStopDuringAMonthKeepsThePagesBefore) {
    ShowMenu(1100, 760);
    bool stopped = false;
    OnStatus = [&](int code) {
        if (code >= 0 && !stopped && statuses.last().second.contains(Name(TruckIndex)) &&
            statuses.last().second.endsWith(QStringLiteral("март"))) {
            stopped = true;
            Year().StopGeneration();
        }
    };
    // In the tree's order (by name) the car comes before the truck.
    OpenYear({TruckIndex, CarIndex});
    ASSERT_TRUE(stopped);
    const QString text = PrintedYear(QStringLiteral("stopped.pdf"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(MonthRows(text, "декабрь"), 1) << "the car's year only";
    EXPECT_EQ(MonthRows(text, "февраль"), 2);
    EXPECT_EQ(MonthRows(text, "март"), 1) << "the truck's March has no row";
}

} // namespace
