// The object tree of 5,000 objects in 50 groups: rebuilding it with a full
// object-state file against only filling a tree with the same nodes, and
// saving the groups and object-state files against writing their bytes once.

#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/objecttree/TimedPanel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Builds one fleet of objects, groups and files, then times the tree's rebuild and saves on it
// against simpler loops that end in similar results. The benchmarks get the fleet from Fleet()
// before their timed loops, so building it is not counted. They share its tree and its files:
// FillTreeAlone copies nodes out of the tree that the fleet's constructor filled, and
// WriteBytesOnce repeats the bytes the saves produce. main() pairs the times by benchmark name and
// destroys the fleet before the application goes.
constexpr int kGroups = 50;
constexpr int kObjects = 5000;

// Shows nothing and answers yes to each question, so no dialog can stop a run to wait for a user.
class TSilentMessenger : public TMessenger {
public:
    void ShowError(const QString &) override {}
    void ShowMessage(const QString &) override {}
    bool Ask(const QString &) override { return true; }
};

// One fleet, its tree and its files, made once for every benchmark.
struct TFleet {
    QTemporaryDir folder;
    QTreeWidget tree;
    QTableWidget stateList;
    // Both panels take the address of stateList, so it must be declared above them; likewise
    // connection, read and lists below build on one another in that order.
    TTimedPanel drvPanel{&stateList};
    TTimedPanel showPanel{&stateList};
    QAction hold;
    TSilentMessenger messenger;
    TIMapShowForm map{nullptr, nullptr};
    DbConnection connection;
    DbTransaction read{&connection, DbIsolation::ReadOnlyReadCommitted};
    TDataLists lists{&connection, &read, {}};
    // Declared last, so it is destroyed first, while the tree, panels, map and lists it was given
    // pointers to still exist.
    std::unique_ptr<TObjectTree> objects;

    QString StateFile() const { return folder.filePath("Objects/1.st"); }
    QString GroupsFile() const { return folder.filePath("Groups/bench.ini"); }

    // The order matters: the groups get their nodes first, then the objects are put in the map and
    // assigned to groups, then the state file is saved, because the rebuild at the end is given
    // that file.
    TFleet() {
        TObjectTreeParts parts;
        parts.Tree = &tree;
        parts.StateList = &stateList;
        parts.DrvPanel = &drvPanel;
        parts.ShowPanel = &showPanel;
        parts.ActionHold = &hold;
        parts.Messenger = &messenger;
        // This lambda and the next hold a pointer to the fleet, which therefore must not be moved;
        // Fleet() keeps it on the heap in one place.
        parts.MapWindow = [this] { return &map; };
        parts.Lists = [this] { return &lists; };
        // Empty callbacks keep the work of the surrounding window out of the measured times.
        parts.ShowObjectState = [](TSMovePoint *, quint64) {};
        parts.ShowGroupSummary = [](QTreeWidgetItem *) {};
        parts.UpdateStateIcons = [](bool) {};
        parts.ShowOnMap = [] {};
        objects = std::make_unique<TObjectTree>(std::move(parts));
        for (int g = 0; g < kGroups; ++g)
            objects->Groups[g].TreeNode = objects->AddGroupNode(QStringLiteral("Группа %1").arg(g), g, true);
        const TDateTime now = Now();
        for (int i = 0; i < kObjects; ++i) {
            // Ids are 7 apart, from 100000 to 134993, so they are not consecutive. The names count
            // down from 5000 as the ids go up, so walking the objects by id does not give them in
            // order of name.
            const quint64 id = 100000 + quint64(i) * 7;
            TSMovePoint &object = map.Objects[id];
            object.Name = QStringLiteral("Объект %1").arg(kObjects - i);
            object.X = 37 + i * 1e-4;
            object.Y = 55 + i * 1e-4;
            // The step of 1e-5 day is 0.864 s, so the last object's time lies about 72 minutes
            // before now.
            object.LastTime = now - i * 1e-5;
            object.Address = QStringLiteral("ул. Тверская, %1").arg(i);
            for (unsigned s = 1; s <= 4; ++s)
                object.Sensors[s].StatusText = QStringLiteral("Включено");
            // Each group gets 100 objects: object 51 goes to group 1. The second value is false
            // for each third object, 51 among them, so both values occur.
            objects->ObjectGroups[qint64(id)] = {i % kGroups, i % 3 != 0};
        }
        map.VehicklesImage = QList<QImage>(16, QImage(24, 24, QImage::Format_ARGB32));
        objects->SaveObjectStates(StateFile());
        objects->RebuildObjectTree(StateFile(), false);
    }

    // Both files must exist already. The constructor writes only the state file, so a caller has
    // to run SaveGroups first, as WriteBytesOnce does.
    QByteArray FileBytes() const {
        QFile groups(GroupsFile());
        QFile states(StateFile());
        groups.open(QIODevice::ReadOnly);
        states.open(QIODevice::ReadOnly);
        return groups.readAll() + states.readAll();
    }
};

// Made at first use and destroyed in main() while the application still
// exists: its widgets must not outlive it.
std::unique_ptr<TFleet> theFleet;

// Widgets need a running application, so the first call must come after main() has constructed it;
// a static object built at program start would be too early.
TFleet &Fleet() {
    if (!theFleet)
        theFleet = std::make_unique<TFleet>();
    return *theFleet;
}

void FillTreeAlone(benchmark::State &state) {
    TFleet &fleet = Fleet();
    QTreeWidget tree;
    for (auto _ : state) {
        // Deletes the nodes of the previous iteration, so this is part of the measured time. The
        // tree owns its items through their parents, and nothing else has to free them.
        tree.clear();
        for (int g = 0; g < fleet.tree.topLevelItemCount(); ++g) {
            const QTreeWidgetItem *source = fleet.tree.topLevelItem(g);
            auto *group = new QTreeWidgetItem(&tree, {source->text(0)});
            for (int i = 0; i < source->childCount(); ++i) {
                auto *node = new QTreeWidgetItem(group, {source->child(i)->text(0)});
                node->setIcon(0, source->child(i)->icon(0));
            }
        }
        // Sorting once after filling also orders the children within each group, not just the
        // groups.
        tree.sortItems(0, Qt::AscendingOrder);
    }
}

// The constructor has already rebuilt the tree once, so the first timed pass also starts from a
// filled tree.
void RebuildObjectTree(benchmark::State &state) {
    TFleet &fleet = Fleet();
    for (auto _ : state)
        fleet.objects->RebuildObjectTree(fleet.StateFile(), false);
}

void SaveGroupsAndStates(benchmark::State &state) {
    TFleet &fleet = Fleet();
    for (auto _ : state) {
        fleet.objects->SaveGroups(fleet.GroupsFile());
        fleet.objects->SaveObjectStates(fleet.StateFile());
    }
}

// This and SaveStatesAlone split the combined save into its two parts; their times stand in the
// normal results, not in the ratios main() prints.
void SaveGroupsAlone(benchmark::State &state) {
    TFleet &fleet = Fleet();
    for (auto _ : state)
        fleet.objects->SaveGroups(fleet.GroupsFile());
}

void SaveStatesAlone(benchmark::State &state) {
    TFleet &fleet = Fleet();
    for (auto _ : state)
        fleet.objects->SaveObjectStates(fleet.StateFile());
}

void WriteBytesOnce(benchmark::State &state) {
    TFleet &fleet = Fleet();
    // Done before the loop, so that the groups file exists and the loop times nothing but writing.
    fleet.objects->SaveGroups(fleet.GroupsFile());
    const QByteArray bytes = fleet.FileBytes();
    const QString target = fleet.folder.filePath("bytes");
    for (auto _ : state) {
        QSaveFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // QSaveFile writes to a temporary file and puts it in place of the target here; without
        // the commit the target would not change.
        file.commit();
    }
}

BENCHMARK(FillTreeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildObjectTree)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveGroupsAndStates)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveGroupsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveStatesAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        for (const auto &[measured, baseline] : {std::pair<std::string, std::string>{"RebuildObjectTree", "FillTreeAlone"},
                                                 {"SaveGroupsAndStates", "WriteBytesOnce"}})
            if (seconds.contains(measured) && seconds.contains(baseline))
                std::printf("%-20s %6.1f times %s\n", measured.c_str(), seconds.at(measured) / seconds.at(baseline),
                            baseline.c_str());
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must come after the last benchmark, since a later call to Fleet() would build a new one.
    theFleet.reset();
    benchmark::Shutdown();
    return 0;
}
