/*
 * Runs the loader's track statement for one object and copies each row into a TrackRow, so that
 * tests can compare stored track points as plain values. The caller lends the session and the
 * transaction; the function opens its own query on them, reads it to the end and then commits the
 * transaction.
 */
#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "standin/generator/FleetRecords.h"
#include "workstation/core/ServerSql.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The rows of the loader's track query from `from` to `to` (UTC).
inline std::vector<TrackRow> LoaderTrackRows(DbConnection &session, DbTransaction &read, quint64 objectId, TDateTime from,
                                         TDateTime to) {
    auto query = std::make_unique<DbQuery>(&session, &read);
    query->SetSQL(QString::fromUtf8(ServerSql::TrackOfLoader));
    query->ParamByName("OBJID").SetAsInt64(qint64(objectId));
    query->ParamByName("FROM").SetAsDateTime(from);
    query->ParamByName("TO").SetAsDateTime(to);
    // Not an ASSERT, since the function returns a value; a failed open is reported and the reading
    // below still runs.
    EXPECT_TRUE(query->Open());
    std::vector<TrackRow> rows;
    for (; !query->Eof(); query->Next()) {
        TrackRow row;
        row.RegTime = query->FieldByName("REG_TIME").AsDateTime();
        row.X = query->FieldByName("O_X").AsFloat();
        row.Y = query->FieldByName("O_Y").AsFloat();
        const auto number = [&query](const char *column) { return float(query->FieldByName(column).AsFloat()); };
        row.H = number("O_H");
        row.Vel = number("O_VEL");
        row.Cur = number("O_CUR");
        row.Nav = query->FieldByName("O_NAV").AsInteger();
        row.Pow = number("O_POW");
        row.Pow2 = number("O_POW2");
        row.Fuel1 = number("O_FUEL1");
        row.Fuel2 = number("O_FUEL2");
        // The combined column is only compared with the sum of its two parts, which the row keeps
        // separately.
        EXPECT_FLOAT_EQ(number("FUEL"), row.Fuel1 + row.Fuel2);
        row.Fuel1_2 = number("O_FUEL1_2");
        row.Fuel2_2 = number("O_FUEL2_2");
        row.UnivIn1 = number("O_UNIV_IN1");
        row.UnivIn2 = number("O_UNIV_IN2");
        row.Switches = query->FieldByName("O_SWITCHS").AsInteger();
        row.Rash = number("O_RASH");
        row.Rash_2 = number("O_RASH_2");
        row.PType = qint16(query->FieldByName("O_PTYPE").AsInteger());
        rows.push_back(row);
    }
    // Ends the caller's transaction, along with whatever else was running in it. The rows are
    // already copied by then.
    read.Commit();
    return rows;
}
