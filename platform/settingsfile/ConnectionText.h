#pragma once

#include <QString>

// The database a program works with, as settings.ini names it: server ":"
// database. The database may be a file path with a drive letter and so a
// colon of its own, hence the split at the first colon.
struct ConnectionText {
    QString Server;
    QString Database;

    // Without a colon: an empty server and the whole text as the database.
    static ConnectionText Split(const QString &text);
    // Without a colon the workstation takes the local computer as the server.
    static ConnectionText SplitForWorkstation(const QString &text);

    // Nothing trimmed or added.
    QString Join() const { return Server + u':' + Database; }

    bool operator==(const ConnectionText &) const = default;
};

// The database name that runs the workstation offline, without a database.
inline constexpr char16_t OfflineBaseName[] = u"127.0.0.1:None";
