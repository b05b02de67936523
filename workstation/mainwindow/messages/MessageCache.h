#pragma once

#include "platform/localtable/LocalTable.h"

#include <QByteArray>
#include "platform/datetime/DateTime.h"
#include <QList>
#include <QString>

// One message for dispatchers as the server's USER_MESSAGES row holds it.
struct TUserMessage {
    int ID = 0;
    TDateTime DTime = 0;
    int GrId = 0;
    int State = 0;
    QByteArray Rtf;
};

// The one owner of a group's message cache file, on the main thread. Every
// messages form walks clones of its table, so a read mark made in one form is
// seen by the other, and every change is written to the file at once: marks
// survive a refetch and a crash, and no file is shared between threads.
class TMessageCache {
public:
    // The column that marks a message read (1) or not (0).
    static inline const QString ReadColumn = QStringLiteral("READED");

    explicit TMessageCache(QString fileName);

    const QString &FileName() const { return m_fileName; }
    // The records, ordered by ID. Forms clone it; nobody moves it but the cache.
    const TLocalTable &Table() const { return m_table; }

    // Takes the file's records; a missing or unreadable file leaves none.
    void Load();
    // The newest message held; 0 when none.
    int LastId();
    int Count() const { return m_table.RecordCount(); }
    int UnreadCount();

    // Adds the fetched messages not held yet, unread, and writes the file.
    void Merge(const QList<TUserMessage> &fetched);
    // Marks the cursor's current message read and writes the file.
    void MarkRead(TLocalTable &cursor);
    void MarkAllUnread();
    // Forgets every message, so the next fetch brings all back unread.
    void Clear();

private:
    void CreateStructure();
    void Save();

    QString m_fileName;
    TLocalTable m_table;
};
