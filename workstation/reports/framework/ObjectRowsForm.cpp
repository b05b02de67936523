/*
 * Ties the report's events to the walk over groups and objects: reaching an object computes its
 * row, and the outcome decides whether its band prints. The row and the flag are reset before each
 * object record, so nothing carries over from the one before.
 */
#include "workstation/reports/framework/ObjectRowsForm.h"

void TObjectRowsForm::WireObjectRows() {
    Report.AddDataset(&Walk.GroupsDataSet);
    Report.AddDataset(&Walk.ObjectsDataset);
    Report.OnBeginPage = [this](int page) { Tag = page; };
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) {
        if (objectStopped_ && band.Dataset == Walk.ObjectsDataset.Name())
            visible = false;
    };
    Walk.OnObjectRecord = [this] {
        ClearRow();
        objectName_.clear();
        objectStopped_ = false;
    };
    // The names as each record begins: the bands print before the datasets move on.
    Walk.OnGroup = [this](int, const QString &text) { groupName_ = text; };
    Walk.OnObject = [this](quint64 objectId, int index) {
        objectName_ = Walk.Lists.ObjectText(index);
        // Set before the row is computed, so ComputeObjectRow can already read the name and
        // identifier.
        CurrentObjectId = objectId;
        objectStopped_ = !ComputeObjectRow(objectId);
    };
    if (ObjectTree)
        Walk.Lists.CopyObjectTree(*ObjectTree, 2);
}

void TObjectRowsForm::ClearObjectInPrint() {
    ClearRow();
    CurrentObjectId = 0;
    groupName_.clear();
    objectName_.clear();
    objectStopped_ = false;
}
