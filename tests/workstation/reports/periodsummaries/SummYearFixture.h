#pragma once

// The yearly fleet summary's report window over the stand-in database with
// the fixture fleet's day (embedded engine), for 2024 with the clock on
// 6 March 2024, and its dialog as the dispatcher fills it.

#include "tests/workstation/reports/fleetsummary/SummFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/reports/periodsummaries/SummYearParamEdit.h"
#include "workstation/reports/periodsummaries/SummYearRep.h"

#include <QComboBox>

#include <map>

namespace SummYearTest {

using namespace FixtureFleet;
using namespace SummTest;

inline const TDateTime YearClock = EncodeDate(2024, 3, 6) + 12 * OneHour; // UTC

class TSummYearFixture : public TSummFixture {
protected:
    explicit TSummYearFixture(bool recordSheets = false) : TSummFixture(recordSheets) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Yearly"), 18}, {QStringLiteral("Fleet summary"), 9}});
        window->Factory.Register(18, Creator<TSummYearReportFrm>([this](TSummYearReportFrm &form) {
            form.NowUtc = [] { return YearClock; };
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
            form.NowUtc = [] { return YearClock; };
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
            for (qint64 h = HourIndexOf(EncodeDate(2023, 12, 31)); h <= HourIndexOf(YearClock + 2 * OneHour); ++h)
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
    // Opens the yearly report and cancels its dialog.
    void CancelYear() {
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TSummYearRepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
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
            return s.first == -1 && s.second.startsWith(QStringLiteral("Loading the data of object:"));
        }));
    }

    std::map<int, TSummaryRow> truck; // the truck's month rows as computed
    TSummaryRow wholeMonth;           // the fleet summary's row of the object computed last
    int trackStatements = 0;
};

} // namespace SummYearTest
