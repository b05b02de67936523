#pragma once

#include "platform/localtable/LocalRow.h"
#include "platform/localtable/QueryRow.h"
#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/ObjectRecord.h"

#include <QHash>

class DbQuery;
class TCustomIniFile;

// A database cursor's current row read like a local table's row, so that a
// server row is turned into a record by the same code as a cached row. Make
// it after the cursor is open.
class TDbRowReader : public TLocalRowReader {
public:
    explicit TDbRowReader(DbQuery &query);

    int ColumnCount() const override;
    QString ColumnName(int column) const override;
    QVariant Value(int column) const override;
    using TLocalRowReader::Value;
    int FindColumn(const QString &name) const override;
    TFieldType ColumnType(int column) const override;

private:
    DbQuery &query_;
    TQueryRow row_;
    QHash<QString, int> columns_; // upper-case name to column
};

// Where a row of the object list comes from, which decides what the groups
// file may override.
enum class TObjectRowSource {
    Server,              // the groups file's settings win
    ServerReplacingLocal, // the server's name, label template, description and type win
    Cache,
};

// Fills an object record from a row of the object list, with the overrides
// of the dispatcher's groups file (a section per object identifier).
// `fuelSensitivity` scales the fill and drain thresholds of server rows.
void FillObjectFromRow(TSMovePoint &object, const TLocalRowReader &row, const TCustomIniFile &groups,
                       TObjectRowSource source, float fuelSensitivity);

// The object description as one line: each line of the text preceded by a blank.
QString OneLineDescription(const QString &text);

// Looks up (creates) the sensor of the row's ID and fills it from the row;
// the live value, state text and colours stay.
void MergeSensorRow(TSensorInfoSet &sensors, const TLocalRowReader &row);
// The display format a sensor row keeps: "0.0" for a null or empty one.
QString SensorFormat(const TLocalRowReader &row);

TCommandInfo CommandFromRow(const TLocalRowReader &row);
TToInfo MaintenanceFromRow(const TLocalRowReader &row);
// Looks up (creates) the reaction of the row's ID, marks it seen and fills it.
void MergeReactionRow(TReactionInfoMap &reactions, const TLocalRowReader &row);
// A row of the drivers cache table. A photo that cannot be decoded leaves
// the driver without a photo.
TDriverInfo DriverFromRow(const TLocalRowReader &row);
