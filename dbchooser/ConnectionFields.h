#pragma once

#include <QString>

// The first of the window's two fields that is empty or only blanks.
enum class MissingField { None, Server, Database };

inline MissingField FindMissingField(const QString &server, const QString &database) {
    if (server.trimmed().isEmpty())
        return MissingField::Server;
    if (database.trimmed().isEmpty())
        return MissingField::Database;
    return MissingField::None;
}
