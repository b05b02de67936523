#pragma once

#include "workstation/core/TrackRecords.h"
#include "workstation/map/exports/ExportNumbers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The files a path is exported to, without widgets: Polish-format map text,
// GPX 1.0, KML 2.1 and SQL statements for the server's GROUPTRACK table.
// Numbers always have "." as the decimal separator, whatever the desktop's.
namespace TrackExport {

// The builders append to `lines`, so that what was built before a failure
// can still be written.
void AppendPolishMapLines(QStringList &lines, const QString &caption, const TTrackPointSet &points);
// `period` as the callers pass it: "(" start "-" end ")". Point times are
// shown in local time.
void AppendKmlLines(QStringList &lines, const QString &caption, const QString &period,
                    const TTrackPointSet &points);
void AppendSqlLines(QStringList &lines, quint64 objectId, const TTrackPointSet &points);

// The lines joined by CR LF with a final one; Windows-1251 for the
// single-byte files, UTF-8 for KML.
QByteArray SingleByteText(const QStringList &lines);
QByteArray Utf8Text(const QStringList &lines);

// Writes the GPX file of the points faster than 1 km/h, replacing the
// previous file only when whole. Throws std::runtime_error when the file
// cannot be created and TGpxWriteError when writing fails part way, each
// with the system's reason; either way the previous file stays.
// `keepResponsive` runs before the 1st, 1001st, 2001st... point.
struct TGpxWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void WriteGpx(const QString &fileName, const QString &caption, const TTrackPointSet &points,
              const std::function<void()> &keepResponsive);

} // namespace TrackExport
