#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The local layers file as the editor keeps it: one row of 21 texts per
// layer (name, file, then the 19 style values in StyleKeys order), written
// and read back unchanged.
namespace LocalMapsFile {

enum TColumn { Name, File, FirstStyle };
constexpr int RowSize = 21;

// The style keys in row and file order.
const QStringList &StyleKeys();
// A new layer's row.
QStringList NewLayerRow(const QString &name, const QString &file);

// The rows of the file in the order of its list; missing keys take the
// editor's defaults, a missing file gives no row.
QList<QStringList> Read(const QString &path);
// Replaces the file by the rows; no rows remove it. False, with the reason,
// when the file could not be written or removed (an existing file that could
// not be read is never written over).
bool Write(const QString &path, const QList<QStringList> &rows, QString &error);

// The smallest number, as text, that no row has as its name.
QString FreeName(const QList<QStringList> &rows);
// Why the name cannot be the layer's (empty when it can): another row
// (other than `self`) has it, or the file could not keep it.
QString NameProblem(const QString &name, const QList<QStringList> &rows, int self);

} // namespace LocalMapsFile
