#pragma once

// The road safety and over-speed reports through the report window over
// the stand-in database with the fixture fleet's day (embedded engine),
// 5 March 2024, 06:00-12:00 UTC.

#include "tests/support/Eventually.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/MemoLayout.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/safety/AccelRep.h"
#include "workstation/reports/safety/AcclParamEdit.h"
#include "workstation/reports/safety/OverVelParamEdit.h"
#include "workstation/reports/safety/OverVelRep.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace SafetyTest {

using namespace FixtureFleet;

template <class Form, class Dialog, int Kind>
class TSafetyFixture : public TripsReportTest::TReportWindowFixture<TripsReportTest::TPlacesMap> {
protected:
    explicit TSafetyFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Safety"), Kind}});
        Register();
        ShowMenu(1100, 760);
    }
    // The form made with `made` applied first.
    void Register(std::function<void(Form &)> made = {}) { window->Factory.Register(Kind, Creator<Form>(made)); }

    // Opens the report with the given objects marked; `adjust` sets the
    // dialog's own options before OK.
    void Open(const std::vector<int> &objects, const std::function<void(Dialog &)> &adjust = {}) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(UTCToLocal(From()));
            dialog->SetTimeTo(UTCToLocal(To()));
            dialog->UseCach->setChecked(false);
            MarkOnly(*dialog->ObjectsTree, objects);
            if (adjust)
                adjust(*dialog);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    static TDateTime From() { return EncodeDate(2024, 3, 5) + EncodeTime(6, 0, 0); }
    static TDateTime To() { return EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0); }
    Form &Built() const { return *qobject_cast<Form *>(window->EntryForm(0)); }

    // The object's points over the period, loaded from the database as the reports load them.
    TTrackPointSet Points(int index) {
        TDbReportHourSource source(trackQuery, read);
        TReportHourLoader loader(source, THourStatusTexts::Loading);
        return loader.Load({Id(index), QString(), From(), To(), true, folder.filePath("own")}).Points;
    }
    // The texts of the prepared report's views of one name, in print order.
    QStringList PrintedOf(const QString &name) const {
        QStringList texts;
        for (const TPreparedPage &page : Built().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                if (view.Name == name)
                    texts << view.Memo.join(u' ').remove(ParagraphEnd).trimmed();
        return texts;
    }
};

// The road safety report with the speed limit given.
class TAccelFixture : public TSafetyFixture<TAccelReportFrm, TAccParamEditForm, 7> {
protected:
    using TSafetyFixture::TSafetyFixture;
    void OpenAt(const std::vector<int> &objects, int maxVelocity = 60) {
        Open(objects, [maxVelocity](TAccParamEditForm &dialog) {
            dialog.VelComboBox->setCurrentText(QString::number(maxVelocity));
        });
    }
};

// The over-speed report with the limit given, and with a geofence the
// episodes' tops must lie inside.
class TOverVelFixture : public TSafetyFixture<TOverVelReportFrm, TParamEditForm2, 6> {
protected:
    using TSafetyFixture::TSafetyFixture;
    void OpenAt(const std::vector<int> &objects, int maxVel, const QString &zone = QString()) {
        OpenAt(objects, maxVel, zone.isEmpty() ? QStringList() : QStringList{zone});
    }
    void OpenAt(const std::vector<int> &objects, int maxVel, const QStringList &zones) {
        Open(objects, [maxVel, zones](TParamEditForm2 &dialog) {
            dialog.VelComboBox->setCurrentText(QString::number(maxVel));
            if (zones.isEmpty() == dialog.ZoneFilterCheckBox->isChecked())
                dialog.ZoneFilterCheckBox->click();
            for (const QString &zone : zones)
                dialog.ZonesCheckListBox->findItems(zone, Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
        });
    }
    static QString Local(TDateTime utc) {
        return FormatDateTime(ShortDateFormat() + QStringLiteral(" ") + LongTimeFormat(), UTCToLocal(utc));
    }
};

} // namespace SafetyTest
