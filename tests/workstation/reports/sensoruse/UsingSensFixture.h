#pragma once

// The sensor-use report through the report window over the fixture fleet's
// day in the stand-in database: the dialog filled as the dispatcher would,
// and the printed rows read back from the prepared pages.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/ReportPreview.h"
#include "standin/generator/FleetCatalogue.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/sensoruse/UsingSensParamEdit.h"
#include "workstation/reports/sensoruse/UsingSensReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace SensorUseTest {

using namespace FixtureFleet;
using TripsReportTest::TPlacesMap;

// The truck's ignition changes the generator recorded in the fixture's
// period, 5 March 2024, 06:00-12:00 UTC.
inline std::vector<FleetEvent> Switches() {
    std::vector<FleetEvent> switches;
    for (const FleetEvent &e : FixtureTrack::Model().Track(TruckIndex).Events)
        if ((e.Kind == FleetEventKind::IgnitionOn || e.Kind == FleetEventKind::IgnitionOff) && e.Start >= Start() &&
            e.Start <= End())
            switches.push_back(e);
    return switches;
}

// One printed row: time, state, duration, place and its tag.
struct TPrintedUse {
    QString Time, State, Duration, Place, Tag;
};

class TUsingSensFixture : public TripsReportTest::TReportWindowFixture<TPlacesMap> {
protected:
    TUsingSensFixture() : TReportWindowFixture(true) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Use of aggregates"), 3}});
        window->Factory.Register(3, Creator<TUsingSensForm>());
        // The live record describes the ignition sensor's reactions, as the object list gives them.
        for (const Sensor &sensor : FixtureTrack::Model().Catalogue().Objects[TruckIndex].Sensors) {
            map.Objects[Id(TruckIndex)].Sensors[unsigned(sensor.Id)].Reaction0 = sensor.Reaction0;
            map.Objects[Id(TruckIndex)].Sensors[unsigned(sensor.Id)].Reaction1 = sensor.Reaction1;
        }
        ShowMenu(900, 700);
        tree.setCurrentItem(tree.topLevelItem(0)->child(TruckIndex));
    }
    // The dialog filled as the dispatcher would: the period in Moscow time,
    // the truck, the source of that name; `more` may change it further.
    void Open(const QString &source, std::function<void(TUsSensParamEditForm &)> more = {}) {
        QTimer::singleShot(0, [=] {
            auto *dialog = qobject_cast<TUsSensParamEditForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->SetTimeFrom(UTCToLocal(Start()));
            dialog->SetTimeTo(UTCToLocal(End()));
            dialog->ObjectsTree->setCurrentItem(TripsFixture::Node(*dialog->ObjectsTree, Name()));
            dialog->SourcesList->setCurrentIndex(dialog->SourcesList->findText(source));
            if (more)
                more(*dialog);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    TUsingSensForm &Form() const { return *qobject_cast<TUsingSensForm *>(window->EntryForm(0)); }
    static QString Name() { return FixtureTrack::Model().Catalogue().Objects[TruckIndex].Name; }

    std::vector<TPrintedUse> Printed() const {
        std::vector<TPrintedUse> rows;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                const QString text = FrViewMemoText(view.Memo).trimmed();
                if (view.Name == QLatin1String("Memo20"))
                    rows.push_back({{}, {}, text, {}, {}});
                else if (view.Name == QLatin1String("Memo21"))
                    rows.back().State = text;
                else if (view.Name == QLatin1String("Memo19"))
                    rows.back().Time = text;
                else if (view.Name == QLatin1String("Memo14")) {
                    rows.back().Place = text;
                    rows.back().Tag = view.Tag;
                }
            }
        return rows;
    }
    QString Shown(const QString &name) const {
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                if (view.Name == name)
                    return FrViewMemoText(view.Memo).trimmed();
        return {};
    }
};

} // namespace SensorUseTest
