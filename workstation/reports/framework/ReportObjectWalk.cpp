/*
 * Turns the engine's first and next calls on two datasets into the form's callbacks. A group
 * record refills the shared object list and so sets how many object records its group has; an
 * object record is resolved to an identifier and handed to the computation. A stop raises the
 * report's Tag at once or, while hours load, sets a flag that the next object record turns into a
 * raised Tag.
 */
#include "workstation/reports/framework/ReportObjectWalk.h"

#include "platform/report/Report.h"

TReportObjectWalk::TReportObjectWalk(TReport &report) : report_(report) {
    GroupsDataSet.OnFirst = [this] { GroupAt(0); };
    GroupsDataSet.OnNext = [this] { GroupAt(GroupsDataSet.RecNo()); };
    ObjectsDataset.OnFirst = [this] { ObjectAt(0); };
    ObjectsDataset.OnNext = [this] { ObjectAt(ObjectsDataset.RecNo()); };
    ObjectOfRecord = [this](int index) -> std::optional<quint64> {
        if (index >= Lists.ObjectCount())
            return std::nullopt;
        return Lists.ObjectIdAt(index);
    };
}

void TReportObjectWalk::ChooseGroups(const QTreeWidget &tree) {
    Lists.CopyObjectTree(tree, 0);
    Lists.FillGroupList();
    GroupsDataSet.RangeEndCount = Lists.GroupCount();
}

bool TReportObjectWalk::Stopped() const { return report_.Tag != 0; }

// The datasets end after the row in print; while hours load, the hour loop
// ends first and the next object ends the report.
void TReportObjectWalk::Stop() {
    if (loadingHours_)
        stopAfterObject_ = true;
    else
        ++report_.Tag;
}

void TReportObjectWalk::GroupAt(int index) {
    if (index >= Lists.GroupCount())
        return;
    Lists.FillObjectList(index);
    ObjectsDataset.RangeEndCount = Lists.ObjectCount();
    const QString text = Lists.GroupText(index);
    if (OnGroup)
        OnGroup(index, text);
    if (Status)
        Status(-5, tr("Loading the data of group:") + QStringLiteral(" '") + text + QStringLiteral("'..."));
}

void TReportObjectWalk::ObjectAt(int index) {
    if (OnObjectRecord)
        OnObjectRecord();
    // The pending stop becomes a raised Tag before the lookup below, so this record already yields
    // no object and is not computed.
    if (stopAfterObject_)
        ++report_.Tag;
    const std::optional<quint64> object = Stopped() ? std::nullopt : ObjectOfRecord(index);
    if (!object)
        return;
    Pump();
    if (OnObject)
        OnObject(*object, index);
}
