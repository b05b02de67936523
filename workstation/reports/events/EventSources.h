#pragma once

#include "workstation/core/ObjectRecord.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

// One source of events the report asks the server for: the kind of source
// (SOURCE_ID) and its element (ELEM_ID).
struct TEventSourceItem {
    qint32 SourceId = 0;
    qint32 ElemId = 0;
};

// An entry of the events dialog's source list.
struct TEventSource {
    QString Name;
    TEventSourceItem Item;
    bool Checked = true;
};
using TEventSourceList = std::vector<TEventSource>;

// The sources the events report offers and the texts it prints for them.
class TEventSources {
    Q_DECLARE_TR_FUNCTIONS(TEventSources)

public:
    // Sensors from this identifier on are fuel systems, no event sources.
    static constexpr int FirstSystemSensor = 1000;
    // The fixed entries whose choice the object's EventSourceFlags keep.
    static constexpr int FlaggedEntries = 3;

    // Before an object is chosen: navigator, output, engine, time loss.
    static TEventSourceList Defaults();
    // The object's: the five fixed entries, checked, then its sensors below
    // 1000 in ascending identifier, checked as last chosen.
    static TEventSourceList ForObject(const TSMovePoint &object);
    // What a printed event's source reads, by its kind.
    static QString SourceText(int sourceId, const QString &sourceName);
};
