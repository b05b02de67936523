#pragma once

// The fuel-tanker report in the report window over the fixture fleet's day
// in the stand-in database, its dialog filled as the dispatcher would.

#include "tests/workstation/reports/framework/ReportWindowFixture.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/tanker/FuelRep2.h"
#include "workstation/reports/tanker/FuelRep2Params.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace TankerReportTest {

class TTankerReportFixture : public TripsReportTest::TReportWindowFixture<TripsReportTest::TPlacesMap> {
protected:
    // `recordSheets`: spreadsheets go to a recorder.
    explicit TTankerReportFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}

    void SetUp() override {
        MakeWindow({{QStringLiteral("Bowser"), 14}});
        window->Factory.Register(14, Creator<TFuelReport2Frm>());
        ShowMenu(900, 700);
        tree.setCurrentItem(tree.topLevelItem(0)->child(FixtureFleet::TruckIndex));
    }
    // The dialog filled as the dispatcher would: the period (the fixture's
    // day unless changed) in Moscow time, the object of that name; `more`
    // may change it further.
    void WhenShown(const QString &object, std::function<void(TFuel2RepPForm &)> more = {}) {
        QTimer::singleShot(0, [=, this] {
            auto *dialog = qobject_cast<TFuel2RepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->SetTimeFrom(UTCToLocal(periodFrom));
            dialog->SetTimeTo(UTCToLocal(periodTo));
            dialog->ObjectsTree->setCurrentItem(TripsFixture::Node(*dialog->ObjectsTree, object));
            dialog->ShowPlus->setChecked(true);
            dialog->ShowGiv->setChecked(true);
            if (more)
                more(*dialog);
            dialog->Button1->click();
        });
    }
    void Open(const QString &object, std::function<void(TFuel2RepPForm &)> more = {}) {
        WhenShown(object, std::move(more));
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    void RunAgain(const QString &object) {
        WhenShown(object);
        window->ActionAdjustReport->trigger();
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    TFuelReport2Frm &Form() const { return *qobject_cast<TFuelReport2Frm *>(window->EntryForm(0)); }
    static QString Name(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name; }
    // The prepared report's views of that name.
    std::vector<const TReportView *> Views(const QString &name) const {
        std::vector<const TReportView *> views;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                if (view.Name == name)
                    views.push_back(&view);
        return views;
    }
    QStringList Texts(const QString &name) const {
        QStringList texts;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                if (view.Name == name)
                    texts << FrViewMemoText(view.Memo).trimmed();
        return texts;
    }

    TDateTime periodFrom = FixtureFleet::Start(); // UTC
    TDateTime periodTo = FixtureFleet::End();
};

} // namespace TankerReportTest
