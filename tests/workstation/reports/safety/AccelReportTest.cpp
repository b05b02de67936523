// The road safety report through the report window, over the stand-in
// database with the fixture fleet's day (embedded engine).

#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/safety/AccelRep.h"
#include "workstation/reports/safety/AcclParamEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;

class AccelReport : public TripsReportTest::TReportWindowFixture<> {
protected:
    void SetUp() override {
        MakeWindow({{QStringLiteral("Road safety"), 7}});
        window->Factory.Register(7, Creator<TAccelReportFrm>());
        ShowMenu(900, 700);
    }

    // Opens the report for 5 March 2024, 06:00-12:00 UTC, with the given objects and speed limit.
    void Open(const std::vector<int> &objects, const QString &maxVelocity = QStringLiteral("60")) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TAccParamEditForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0)); // Moscow
            dialog->SetTimeTo(EncodeDate(2024, 3, 5) + EncodeTime(15, 0, 0));
            dialog->UseCach->setChecked(false);
            dialog->VelComboBox->setCurrentText(maxVelocity);
            MarkOnly(*dialog->ObjectsTree, objects);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    TAccelReportFrm &Form() const { return *qobject_cast<TAccelReportFrm *>(window->EntryForm(0)); }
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
    for (int quiet : {StationaryIndex, SilentIndex}) {
        const TAccelRow *row = RowOf(quiet);
        ASSERT_NE(row, nullptr) << quiet;
        EXPECT_EQ(row->O_RUN, 0) << quiet;
        EXPECT_EQ(row->O_SCORE, 0) << quiet;
    }
    const TAccelRow *truck = RowOf(TruckIndex);
    ASSERT_NE(truck, nullptr);
    EXPECT_GT(truck->O_RUN, 1);
    EXPECT_EQ(Form().MaxVelocity, 60);

    TPrintDesk &desk = Form().PrintDesk;
    const QString text = ToolOutput("pdftotext", {"-layout", PrintToPdf(desk, "accel.pdf"), "-"});
    EXPECT_TRUE(text.contains("05.03.24 09:00:00")) << text.toStdString();
    EXPECT_TRUE(text.contains(FixtureTrack::Model().Catalogue().Objects[TruckIndex].Name)) << text.toStdString();
}

TEST_F(AccelReport, AHighLimitLeavesNoOverSpeed) {
    Open({TruckIndex}, QStringLiteral("140"));
    const TAccelRow *truck = RowOf(TruckIndex);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->O_OUT_MAXVEL, 0);
    EXPECT_EQ(truck->O_OVERV_TIME, 0);
}

TEST_F(AccelReport, StopDuringTheTrucksHoursKeepsTheRowsBeforeIt) {
    bool stopped = false;
    OnStatus = [&](int code) {
        if (code >= 0 && !stopped && !Form().ResultSet.empty()) {
            stopped = true;
            Form().StopGeneration();
        }
    };
    Open({TruckIndex, CarIndex}); // stopped in the car's hours, after the truck's row
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Form().ResultSet.size(), 1u);
}

} // namespace
