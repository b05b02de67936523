#pragma once

// The events report through the report window, over the stand-in database
// with the fixture fleet's day and its event rows: the dialog filled as the
// dispatcher would, and the printed rows read back from the prepared pages.

#include "tests/support/Eventually.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "standin/generator/EventRows.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/events/EventsParamEdit.h"
#include "workstation/reports/events/EventsReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace EventsTest {

using namespace FixtureFleet;

// Places as "near lat, lon", and each lookup counted.
class TEventPlaces : public TIMapShowForm {
public:
    TEventPlaces() : TIMapShowForm(nullptr, &menu_) {}
    QString GetAddressText(const QString &, bool, double lat, double lon) override {
        ++Lookups;
        return QStringLiteral("near %1, %2").arg(lat, 0, 'f', 4).arg(lon, 0, 'f', 4);
    }
    int Lookups = 0;

private:
    QMenu menu_;
};

inline bool EngineOrTimeLoss(const EventRow &row) {
    return (row.SourceId == 4 && row.ElemId == 1000) || (row.SourceId == 9 && row.ElemId == 550);
}

// The truck's rows of the two sources within the period, as the fixture wrote them.
inline std::vector<EventRow> TruckEngineAndTimeLoss() {
    const FleetObject &truck = FixtureTrack::Model().Catalogue().Objects[TruckIndex];
    std::vector<EventRow> rows;
    for (const EventRow &row : EventRows::Of(truck, FixtureTrack::Model().Track(TruckIndex)))
        if (row.ObjTime >= Start() && row.ObjTime <= End() && EngineOrTimeLoss(row))
            rows.push_back(row);
    return rows;
}

// One printed event row: its time, source, text and place with its tag.
struct TPrintedEvent {
    QString Time, Source, Text, Place, Tag;
};

class TEventsFixture : public TripsReportTest::TReportWindowFixture<TEventPlaces> {
protected:
    TEventsFixture() : TReportWindowFixture(true) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Events"), 2}});
        window->Factory.Register(2, Creator<TEventsForm>());
        ShowMenu(900, 700);
        Trace();
    }
    // Counts the events report's statements as the session runs them.
    void Trace() {
        session.OnStatement = [this](const QString &sql) {
            sessions += sql.contains(QLatin1String("REGISTER_REP_SESSION"));
            sources += sql.contains(QLatin1String("TEMPREP_EVSLIST"));
            selects += sql.contains(QLatin1String("GET_EVENTS_REP154"));
        };
    }
    // The window's session over another database.
    void Reconnect(const QString &database) {
        session.Disconnect();
        session.SetDatabaseName(database);
        session.Connect();
        Trace();
    }

    // Fills the dialog when it shows: 5 March 2024, 06:00-12:00 UTC, the
    // given objects, the entries of these names checked; `more` may change it further.
    void WhenShown(const std::vector<int> &objects, const QStringList &checked,
                   std::function<void(TEventsParamEditForm &)> more = {}) {
        QTimer::singleShot(0, [=] {
            auto *dialog = qobject_cast<TEventsParamEditForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0)); // Moscow
            dialog->SetTimeTo(EncodeDate(2024, 3, 5) + EncodeTime(15, 0, 0));
            for (int row = 0; row < dialog->SourcesList->count(); ++row) {
                QListWidgetItem *entry = dialog->SourcesList->item(row);
                entry->setCheckState(checked.contains(entry->text()) ? Qt::Checked : Qt::Unchecked);
            }
            MarkOnly(*dialog->ObjectsTree, objects);
            if (more)
                more(*dialog);
            dialog->Button1->click();
        });
    }
    void Open(const std::vector<int> &objects, const QStringList &checked,
              std::function<void(TEventsParamEditForm &)> more = {}) {
        WhenShown(objects, checked, std::move(more));
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    void RunAgain(const std::vector<int> &objects, const QStringList &checked) {
        WhenShown(objects, checked);
        window->ActionAdjustReport->trigger();
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    TEventsForm &Form() const { return *qobject_cast<TEventsForm *>(window->EntryForm(0)); }

    // The printed rows under each object heading, by the heading's text.
    std::map<QString, std::vector<TPrintedEvent>> Printed() const {
        std::map<QString, std::vector<TPrintedEvent>> rows;
        QString object;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                const QString text = FrViewMemoText(view.Memo).trimmed();
                if (view.Name == QLatin1String("Memo34")) {
                    object = text.section(QStringLiteral(": "), 1);
                    rows[object];
                } else if (view.Name == QLatin1String("Memo19")) {
                    rows[object].push_back({text, {}, {}, {}, {}});
                } else if (view.Name == QLatin1String("Memo21")) {
                    rows[object].back().Source = text;
                } else if (view.Name == QLatin1String("Memo20")) {
                    rows[object].back().Text = text;
                } else if (view.Name == QLatin1String("Memo14")) {
                    rows[object].back().Place = text;
                    rows[object].back().Tag = view.Tag;
                }
            }
        return rows;
    }
    static QString Name(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name; }
    // The session's source rows as "source/element", in the order written.
    QStringList SessionSources(int sessionId) {
        DbTransaction read(&session, DbIsolation::ReadOnlyReadCommitted);
        DbQuery rows(&session, &read);
        rows.SetSQL(QStringLiteral("select SOURCE_ID, ELEM_ID from TEMPREP_EVSLIST where SESSION_ID = :S"));
        rows.ParamByName(QStringLiteral("S")).SetAsInteger(sessionId);
        QStringList written;
        for (rows.Open(); !rows.Eof(); rows.Next())
            written << QStringLiteral("%1/%2").arg(rows.Field(0).AsInteger()).arg(rows.Field(1).AsInteger());
        read.Commit();
        return written;
    }

    int sessions = 0, sources = 0, selects = 0;
    // The main engine under both of its names: the defaults' and an object's.
    const QStringList EngineAndTimeLoss{QStringLiteral("Engine"), QStringLiteral("Двигатель основной ТС"),
                                        QStringLiteral("Time loss")};
};

} // namespace EventsTest
