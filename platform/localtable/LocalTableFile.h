#pragma once

#include "platform/localtable/LocalTableData.h"

#include <QString>

// The table file, all numbers little-endian:
//   magic "KLVTABLE", format version (u32), payload length (u64),
//   payload, CRC-32 of everything before it (u32).
// The payload: the columns (count; name as UTF-8 with its length, type,
// required flag), the index (count; column numbers), the rows (count; per
// row a bitmap of its null columns, then each value that is not null).
namespace TableFile {

inline constexpr char Magic[8] = {'K', 'L', 'V', 'T', 'A', 'B', 'L', 'E'};
inline constexpr quint32 Version = 1;
inline constexpr int VersionOffset = 8;

// Replaces the file only once it is complete. Throws ELocalTableError.
void Write(const TLocalTableData &table, const QString &fileName);
// Throws ELocalTableError naming the file and what is wrong with it.
TLocalTableData Read(const QString &fileName);

} // namespace TableFile
