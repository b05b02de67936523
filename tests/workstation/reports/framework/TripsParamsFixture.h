#pragma once

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/geometry/Zones.h"
#include "workstation/reports/framework/ReportParamsDialog.h"
#include "workstation/reports/framework/ZoneFilter.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <array>

// The three parameter dialogs with their messages and their file choice in
// the test's hands.
template <class TDialog>
class TTested : public TDialog {
public:
    using TDialog::TDialog;
    QStringList Messages;
    QList<QMessageBox::Icon> Icons;
    QString Chosen;

protected:
    void ShowMessage(QMessageBox::Icon icon, const QString &text) override {
        Messages << text;
        Icons << icon;
    }
    QString ChooseTemplateFile() override { return Chosen; }
};

namespace TripsFixture {

constexpr quint64 Truck1 = 0x100000001; // both halves of the identifier in use
constexpr quint64 Truck2 = 22;
constexpr quint64 Bus = 33;
constexpr quint64 Huge = (quint64(1) << 53) + 1; // beyond a double's precision

// Wednesday 6 March 2024, noon.
inline TDateTime Noon() { return EncodeDateTime(QDate(2024, 3, 6), QTime(12, 0)); }

// Groups 1 "Trucks" (Truck 1, Truck 2) and 2 "Buses" (Bus 3, Bus 4); in the
// copy, sorted: Buses, Bus 3, Bus 4, Trucks, Truck 1, Truck 2.
inline void FillMainTree(QTreeWidget &tree, TSMovePointSet &objects) {
    objects[Truck1].MapText = "Truck 1";
    objects[Truck2].MapText = "Truck 2";
    objects[Bus].MapText = "Bus 3";
    objects[Huge].MapText = "Bus 4";
    auto *trucks = new QTreeWidgetItem(&tree, QStringList("Trucks"));
    ObjectTreeNodes::SetGroupNode(*trucks, 1, true);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(trucks, QStringList("t1")), Truck1, 4);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(trucks, QStringList("t2")), Truck2, 2);
    auto *buses = new QTreeWidgetItem(&tree, QStringList("Buses"));
    ObjectTreeNodes::SetGroupNode(*buses, 2, true);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(buses, QStringList("b3")), Bus, 2);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(buses, QStringList("b4")), Huge, 2);
}

inline TZone Circle(const QString &name, double lat, double lon, int radius) {
    TZone zone;
    zone.Name = name;
    zone.Type = TZone::Circle;
    zone.Points = {{lat, lon, 0}};
    zone.Radius = radius;
    return zone;
}

// Listed in key order: Market, Depot, Port.
inline TZonesList Zones() {
    return {{5, Circle("Depot", 55.75, 37.60, 500)},
            {2, Circle("Market", 55.70, 37.50, 300)},
            {9, Circle("Port", 55.80, 37.70, 800)}};
}

// A filter's geofences as "name/mode", in list order.
inline QStringList FilterNames(const TZoneFilterList &zones) {
    QStringList names;
    for (const TZoneFilter &zone : zones)
        names << zone.Zone.Name + u'/' + QString::number(zone.Mode);
    return names;
}

inline QTreeWidgetItem *Node(const QTreeWidget &tree, const QString &text) {
    return tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

inline QString Period(const TReportParamsDialog &dialog) {
    return FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", dialog.GetTimeFrom()) + " - " +
           FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", dialog.GetTimeTo());
}

// What a report form hands its parameter dialog: the local clock, the
// shifts (20:00-08:00, 08:00-20:00, no third), a folder for the settings,
// the map's objects and the main tree.
struct TDialogInputs {
    TDialogInputs() { FillMainTree(mainTree, objects); }

    TDateTime now = Noon();
    std::array<int, 3> starts{1200, 480, 0};
    std::array<int, 3> ends{480, 1200, 0};
    QTemporaryDir folder;
    TSMovePointSet objects;
    QTreeWidget mainTree;
};

// Runs OK; the first message, empty when the dialog accepted.
template <class TDialog>
QString Ok(TTested<TDialog> &dialog) {
    dialog.Messages.clear();
    dialog.setResult(QDialog::Rejected);
    dialog.Button1Click();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, dialog.Messages.isEmpty());
    return dialog.Messages.value(0);
}

} // namespace TripsFixture
