#pragma once

// The shift report's window over the stand-in database with the fixture
// fleet's day and its waybill shifts (embedded engine), its dialog answered
// as the dispatcher fills it, and the printed shift rows.

#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/reports/shifts/SmenSummRep.h"
#include "workstation/reports/shifts/SmensRepParamEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace ShiftTest {

using namespace FixtureFleet;

inline const TDateTime March5 = EncodeDate(2024, 3, 5);

using TRow = QHash<QString, QString>;

class TShiftReportFixture : public TripsReportTest::TReportWindowFixture<> {
protected:
    explicit TShiftReportFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}
    void SetUp() override { Make(QString()); }
    void Make(const QString &database) {
        MakeWindow({{QStringLiteral("Shifts"), 11}}, database);
        window->Factory.Register(11, Creator<TSmensReportFrm>());
        ShowMenu(1100, 760);
    }

    // Opens the report and answers its dialog with the day and the objects.
    void Open(const std::vector<int> &objects, TDateTime day = March5) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TSmenRepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->SetDate(day);
            dialog->UseCach->setChecked(false);
            MarkOnly(*dialog->ObjectsTree, objects);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 60000);
    }
    TSmensReportFrm &Form() const { return *qobject_cast<TSmensReportFrm *>(window->EntryForm(0)); }
    static QString Name(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name; }

    // The printed shift rows: each row's memos by name, in print order.
    std::vector<TRow> Rows() const {
        std::vector<TRow> rows;
        TRow row;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                if (view.Name == QLatin1String("NMemo") || view.Name == QLatin1String("Memo13"))
                    row.insert(QStringLiteral("started"), QString());
                if (!row.isEmpty())
                    row.insert(view.Name, view.Memo.join(u' ').remove(QChar(1)));
                if (view.Name == QLatin1String("RabotaMemo")) {
                    row.remove(QStringLiteral("started"));
                    rows.push_back(row);
                    row.clear();
                }
            }
        return rows;
    }
    static double Number(const TRow &row, const char *name) {
        return QString(row.value(QLatin1String(name))).replace(u',', u'.').toDouble();
    }
};

} // namespace ShiftTest
