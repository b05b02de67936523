#pragma once

#include "platform/localtable/LocalTable.h"

#include <QString>

// The data module's row stores whose rows the local caches keep, one file
// per list and dispatcher group: the objects, all objects' sensors and
// commands, the reactions and the drivers.
struct TCacheTables {
    TCacheTables();

    TLocalTable Objects;    // indexed by GROUP_ID
    TLocalTable SensorsNms;
    TLocalTable Commands;
    TLocalTable ReactionsList;
    TLocalTable Drivers;
};

// Where the caches of one dispatcher group live; empty until the dispatcher
// has registered, and no cache is read or written before.
struct TCachePaths {
    QString Objects;
    QString Sensors;
    QString Commands;
    QString Reactions;
    QString Drivers;

    static TCachePaths ForGroup(const QString &userFolder, qint32 groupId);
    bool IsEmpty() const { return Objects.isEmpty(); }
};

// The dispatcher's groups file, <user folder>/Groups/<dispatcher name>.ini,
// the name made a file name (it comes from the server) by NameAsFileName.
QString GroupsFilePath(const QString &userFolder, const QString &dispatcherName);
