#pragma once

#include "standin/generator/FleetModel.h"

#include <QString>

#include <functional>

struct DbAccount;

// Writes every object's track rows over several attachments of their own at
// once, each object in one transaction, so that the engine inserts on as
// many cores and the next tracks are made meanwhile. The objects' event rows
// and shifts are written afterwards through `writer` in the objects' order,
// so that they are numbered as a single writer would number them.
class TrackWriters {
public:
    TrackWriters(const FleetModel &model, const QString &database, const DbAccount &account, int attachments);

    // Called on the calling thread as objects are done: objects done, rows written.
    std::function<void(std::size_t objects, qint64 rows)> OnProgress;

    // The rows written. The first database failure throws EDbError once
    // every attachment has stopped.
    qint64 Write(class FleetWriter &writer);

private:
    const FleetModel &model_;
    QString database_;
    const DbAccount &account_;
    int attachments_;
};
