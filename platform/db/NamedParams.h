#pragma once

#include <QString>
#include <QStringList>

// A statement with ":NAME" parameters turned into the "?" markers that
// Firebird prepares. Names keeps one entry per marker, in order and in upper
// case, so a name used twice fills two markers.
struct PositionalSql {
    QString Sql;
    QStringList Names;
};

// Text inside '...' literals, "..." identifiers and comments stays as it is;
// a trailing ";" is dropped.
PositionalSql RewriteNamedParams(const QString &sql);
