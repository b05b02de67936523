#pragma once

#include "workstation/core/Color.h"
#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/mainwindow/link/EventLogRec.h"

#include <QString>

// What the event log shows of one record.
struct TEventRow {
    QString Time;
    QString Source;
    QString Description;
    TColor Background = 0x00FFFFFF;
    TColor TextColor = clWindowText;
    int Icon = 0;
    float X = 0; // the event's place, for going to it
    float Y = 0;
    // The record's time or place is impossible: damage in the file (a cut
    // or shifted record), shown as such and never gone to.
    bool Damaged = false;
};

namespace EventRows {

// The row of a record, with the objects of the map (none: every object is
// unknown) and the reactions.
TEventRow ForRecord(const TEventLogRec &record, const TSMovePointSet *objects, const TReactionInfoMap &reactions);

// What raised an event of the code on the object: a sensor's name or a kind of event.
QString SourceText(quint32 eventCode, const TSMovePoint &object);

} // namespace EventRows
