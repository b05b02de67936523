#pragma once

// The trips and parking report's fixture: the report window over the stand-in
// database with the fixture fleet's day (embedded engine), the trips and
// waybill forms registered, their status watched.

#include "tests/standin/FleetTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/QtPrinters.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/reports/framework/FixtureTrack.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportPreview.h"
#include "platform/theme/Theme.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/MemoText.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportHourSource.h"
#include "workstation/reports/framework/ReportStatusPanel.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/trips/RunStayPRep.h"
#include "workstation/reports/trips/RunStayPutPRep.h"
#include "workstation/reports/trips/RunStayPutRep.h"
#include "workstation/reports/trips/RunStayRep.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace RunStayTest {

using namespace FixtureFleet;

// Places as "lat lon", each asked once.
class TPlacesMap : public TIMapShowForm {
public:
    TPlacesMap() : TIMapShowForm(nullptr, &menu_) {}
    QString GetAddressText(const QString &, bool, double lat, double lon) override {
        ++Lookups;
        return QStringLiteral("place %1 %2").arg(lat, 0, 'f', 4).arg(lon, 0, 'f', 4);
    }
    int Lookups = 0;

private:
    QMenu menu_;
};

inline double Number(const QString &text) { return QString(text).replace(u',', u'.').toDouble(); }

inline QString Local(TDateTime utc) { return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn"), UTCToLocal(utc)); }

class TRunStayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); // UTC+3 all year
        session.SetDatabaseName(Database());
        session.SetAccount(ServiceSettings::Load().Workstation());
        session.Connect();
        trackQuery.SetSQL(QString::fromLatin1(ServerSql::TrackOfReports));
        auto *group = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Fixture")));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        for (const FleetObject &object : FixtureTrack::Model().Catalogue().Objects) {
            map.Objects[object.Id] = ObjectRecord(object);
            map.Objects[object.Id].MapText = object.Name;
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(object.Name)), object.Id, 1);
        }
        QAction *entry = menu.addAction(QStringLiteral("Trips and parking"));
        entry->setData(0);
        entry->setProperty("HelpContext", 0);
        window = std::make_unique<TReportForm>(nullptr, &skins, &map, folder.path(), QStringLiteral("%ZONE%"));
        window->Messenger = &messages;
        window->ReportsFolder = folder.path() + u'/';
        window->ObjectTree = &tree;
        window->Factory = TReportFactory();
        QAction *waybill = menu.addAction(QStringLiteral("Waybill trips"));
        waybill->setData(17);
        waybill->setProperty("HelpContext", 0);
        window->Factory.Register(0, Creator<TRunStayReportFrm>());
        window->Factory.Register(17, Creator<TRunStayPutReportFrm>());
        window->AddReportsMenu(&menu);
        window->resize(900, 700);
    }
    // The form over the fixture's database, its status watched.
    template <class Form> ReportCreator::Trips Creator() {
        return [this](QWidget *owner, DbConnection *, TReportPreview *preview, const QString &file,
                      TProgressEvent progress, TStatusCallback status, bool, QTreeWidget *objects, DbQuery *,
                      DbTransaction *, TIMapShowForm *mapWindow, const QString &userFolder,
                      const TShiftMinutes &starts, const TShiftMinutes &ends, bool) -> TComForm * {
            const TStatusCallback watched = [this, status](int code, const QString &text) {
                if (OnStatus)
                    OnStatus(code);
                status(code, text);
            };
            return new Form(owner, &session, preview, file, progress, watched, false, objects, &trackQuery, &read,
                            mapWindow, userFolder, starts, ends, false);
        };
    }
    void TearDown() override {
        window.reset();
        SetLocalTimeZone(QTimeZone::systemTimeZone());
    }

    static QString Database() {
        static const QString path = WriteFixtureDatabase();
        return path;
    }
    static quint64 Id(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Id; }

    // Opens the report for the fixture's day with the given objects marked;
    // `adjust` may change the dialog before OK.
    void Open(const std::vector<int> &objects, const std::function<void(TRunStayRepPForm &)> &adjust = {}) {
        Accept(objects, adjust, [this] { window->OpenReport(0, 0); });
    }
    // Configure on the open report, the dialog accepted the same way.
    void Configure(const std::vector<int> &objects, const std::function<void(TRunStayRepPForm &)> &adjust = {}) {
        Accept(objects, adjust, [this] { window->ActionAdjustReport->trigger(); });
    }
    void Accept(const std::vector<int> &objects, const std::function<void(TRunStayRepPForm &)> &adjust,
                const std::function<void()> &run) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TRunStayRepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(UTCToLocal(Start()));
            dialog->SetTimeTo(UTCToLocal(End()));
            dialog->ObjectsTree->MarkAll(TMarkedObjectTree::Unmarked);
            for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*dialog->ObjectsTree))
                for (int index : objects)
                    if (ObjectTreeNodes::NodeId(*node) == Id(index))
                        dialog->ObjectsTree->SetMark(*node, TMarkedObjectTree::Marked);
            if (adjust)
                adjust(*dialog);
            dialog->Button1->click();
        });
        run();
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    TRunStayReportFrm &Form() const { return *qobject_cast<TRunStayReportFrm *>(window->EntryForm(0)); }

    QTemporaryDir folder;
    TDesktopSandbox desktop{true}; // spreadsheets go to a recorder
    TThemeManager skins;
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    TPlacesMap map;
    QTreeWidget tree;
    QMenu menu;
    TRecordingMessenger messages;
    std::unique_ptr<TReportForm> window;
    std::function<void(int code)> OnStatus;
};

// Opens the waybill for the fixture's day and the given object with the given least stay.
inline void OpenWaybill(TReportForm &window, quint64 object, int minStay) {
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TRunStayRepPutPForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->TimePageControl->setCurrentIndex(0);
        dialog->SetTimeFrom(UTCToLocal(Start()));
        dialog->SetTimeTo(UTCToLocal(End()));
        dialog->StayDurUpDown->setValue(minStay);
        dialog->Button1->click();
    });
    window.OpenReport(1, object);
    ASSERT_EVENTUALLY_WITHIN(!window.IsBusy(), 20000);
}


} // namespace RunStayTest
