#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

#include <vector>

class DbConnection;

// A shift as the server's waybill cursor gives it (GET_SMENS).
struct TWaybillRow {
    QString VODITEL;
    double RUN = 0;
    double WORKT = 0;
    double FUEL = 0;
    TDateTime FROMTIME = 0; // UTC
    TDateTime TOTIME = 0;   // UTC; earlier than FROMTIME for a shift across midnight
    double OBORUD = 0;
};

// One printed shift, the fields in the order of the report's table.
struct TShiftRow {
    quint64 OBJ_ID = 0;
    int NUM_SM = 0;      // 1, 2 or 3: the order taken
    QString VODITEL;
    double PROBEG = 0;   // km by the waybill
    double VREMYA = 0;   // hours by the waybill
    double TOPLIVO = 0;  // litres by the waybill
    TDateTime FROMTIME = 0;
    TDateTime TOTIME = 0;
    int N = 0;           // the object's number in its group
    double OBORUD = 0;   // litres spent on equipment

    bool operator==(const TShiftRow &) const = default;
};

// The shifts of the object in print and the objects' numbering: within a
// group the objects with at least one shift are numbered from 1. Of an
// object's rows the first two are taken, then at most one more, the first
// that crosses midnight (its end earlier than its start).
class TObjectShifts {
public:
    static constexpr int MaxShifts = 3;

    int N = 1;
    std::vector<TShiftRow> Smens;

    void BeginGroup() { N = 1; }
    void BeginObject(quint64 objectId);
    // A cursor row in the order returned; true when it was taken.
    bool Offer(const TWaybillRow &row);
    // The object's rows are read: the numbering moves on when one was taken.
    void EndObject();

private:
    quint64 objectId_ = 0;
};

// The object's shifts that start within [from, to) through GET_SMENS on a
// read transaction of its own over the connection, committed on every path.
// The rows go to `shifts` as they come; false when the read failed, the rows
// before the failure kept.
bool ReadObjectShifts(DbConnection &connection, quint64 objectId, TDateTime from, TDateTime to,
                      TObjectShifts &shifts);
