#pragma once

// The driver assignments report's window over the stand-in database with
// the fixture fleet's day and its driver registrations (embedded engine),
// with its own driver map, a map that answers places and the registration
// queries counted; its dialog answered as the dispatcher fills it, and the
// printed lines.

#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/shifts/DriverRep.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace DriverTest {

using namespace FixtureFleet;

inline const TDateTime March5 = EncodeDate(2024, 3, 5);
constexpr quint64 Huge = 9007199254740993; // the SQL fixture's object above 2^53
constexpr quint32 TruckDriver = 101, CarDriver = 102, Nobody = 999;

using TRow = QHash<QString, QString>;

class TDriverReportFixture : public TripsReportTest::TReportWindowFixture<TripsReportTest::TPlacesMap> {
protected:
    explicit TDriverReportFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}
    void SetUp() override {
        for (const Driver &d : FixtureTrack::Model().Catalogue().Drivers)
            fleetDrivers[unsigned(d.Id)].Name = d.Name;
        fleetDrivers[Nobody].Name = QStringLiteral("Nobody Without Work");
        MakeWindow({{QStringLiteral("Driver assignments"), 16}});
        window->DataValues.DriverMap = &fleetDrivers;
        session.OnStatement = [this](const QString &sql) {
            if (sql.contains(QLatin1String("source_id=8")))
                ++registrationQueries;
        };
        window->Factory.Register(16, Creator<TDriverReportFrm>([this](TDriverReportFrm &form) {
            form.NowUtc = [] { return March5 + 2; };
            if (made)
                made(form);
        }));
        ShowMenu(1000, 800);
    }
    // The object above 2^53 in the tree and on the map.
    void AddHuge() {
        map.Objects[Huge].MapText = QStringLiteral("Far North");
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(tree.topLevelItem(0), QStringList("Far North")), Huge, 1);
    }

    // Opens the report over the local day of 5 March with the given objects
    // and every driver marked.
    void Open(const std::vector<int> &objects, bool huge = false) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TDriverParamEditForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(March5);
            dialog->SetTimeTo(March5 + EncodeTime(23, 59, 59));
            MarkOnly(*dialog->ObjectsTree, objects);
            if (huge)
                for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*dialog->ObjectsTree))
                    if (ObjectTreeNodes::NodeId(*node) == Huge)
                        dialog->ObjectsTree->SetMark(*node, TMarkedObjectTree::Marked);
            dialog->DriversTreeView->MarkAll(TMarkedObjectTree::Marked);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 60000);
    }
    TDriverReportFrm &Form() const { return *qobject_cast<TDriverReportFrm *>(window->EntryForm(0)); }
    static QString Name(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name; }

    // The printed lines: a driver line ("driver" → its text) or an assignment's five memos.
    std::vector<TRow> Lines() const {
        std::vector<TRow> lines;
        TRow row;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                const QString text = view.Memo.join(u' ').remove(QChar(1));
                if (view.Name == QLatin1String("Memo33"))
                    lines.push_back({{QStringLiteral("driver"), text}});
                else if (view.Name == QLatin1String("Memo1"))
                    row = {{view.Name, text}};
                else if (!row.isEmpty() && QStringList({"Memo8", "Memo9", "Memo10", "Memo7"}).contains(view.Name))
                    row.insert(view.Name, text);
                if (view.Name == QLatin1String("Memo7") && !row.isEmpty()) {
                    lines.push_back(row);
                    row.clear();
                }
            }
        return lines;
    }

    TDriverInfoMap fleetDrivers;
    int registrationQueries = 0;
    std::function<void(TDriverReportFrm &)> made;
};

} // namespace DriverTest
