/*
 * Keeps a group's messages in a local table backed by one file, with a read mark on each row. The
 * constructor only builds the empty table; Load fills it from the file, and Merge adds what a
 * fetch brought beyond the ID that LastId gives. Later changes end in Save, which writes the whole
 * table out. Counting, searching and merging move the table's own cursor, so forms must walk
 * clones.
 */
#include "MessageCache.h"

#include "platform/debuglog/DebugLog.h"
#include "workstation/core/StaleCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
const QString kId = QStringLiteral("ID");
} // namespace

TMessageCache::TMessageCache(QString fileName) : m_fileName(std::move(fileName))
{
    CreateStructure();
}

void TMessageCache::CreateStructure()
{
    m_table.CreateTable({{kId, TFieldType::Integer, true},
                         {QStringLiteral("DTIME"), TFieldType::DateTime, false},
                         {QStringLiteral("GR_ID"), TFieldType::Integer, false},
                         {QStringLiteral("STATE"), TFieldType::Integer, false},
                         {QStringLiteral("RTF"), TFieldType::Blob, false},
                         {QStringLiteral("TXT"), TFieldType::Text, false},
                         {ReadColumn, TFieldType::Integer, false}});
    // LastId depends on this order: it takes the last row as the highest ID.
    m_table.SetIndex({kId});
}

void TMessageCache::Load()
{
    if (!QFileInfo::exists(m_fileName) || !TStaleCopies::ServerCopies().Current(m_fileName))
        return;
    try {
        m_table.LoadFromFile(m_fileName);
        // A file holding some other table can load without an error; throwing here sends it down
        // the same path as an unreadable one.
        if (m_table.FindColumn(kId) < 0 || m_table.FindColumn(ReadColumn) < 0)
            throw ELocalTableError("not a message cache");
    } catch (const ELocalTableError &e) {
        DebugLog(QStringLiteral("message cache %1 unreadable: %2").arg(m_fileName, QString::fromUtf8(e.what())));
        // The load may have left another file's columns in place, so the empty table is built
        // anew.
        CreateStructure();
    }
}

int TMessageCache::LastId()
{
    m_table.Last();
    return m_table.IsEmpty() ? 0 : m_table.Value(kId).toInt();
}

int TMessageCache::UnreadCount()
{
    int unread = 0;
    for (m_table.First(); !m_table.Eof(); m_table.Next())
        unread += m_table.Value(ReadColumn).toInt() == 0;
    return unread;
}

void TMessageCache::Merge(const QList<TUserMessage> &fetched)
{
    QSet<int> held;
    for (m_table.First(); !m_table.Eof(); m_table.Next())
        held.insert(m_table.Value(kId).toInt());
    // A held ID is skipped whole, which keeps its read mark. With 5 and 6 held, fetching 6, 7, 7
    // appends one row, since each new ID joins the set at once.
    for (const TUserMessage &m : fetched) {
        if (held.contains(m.ID))
            continue;
        held.insert(m.ID);
        m_table.Append();
        m_table.SetValue(kId, m.ID);
        m_table.SetValue(QStringLiteral("DTIME"), m.DTime);
        m_table.SetValue(QStringLiteral("GR_ID"), m.GrId);
        m_table.SetValue(QStringLiteral("STATE"), m.State);
        m_table.SetValue(QStringLiteral("RTF"), m.Rtf);
        m_table.SetValue(ReadColumn, 0);
        m_table.Post();
    }
    Save();
}

void TMessageCache::MarkRead(TLocalTable &cursor)
{
    if (cursor.IsEmpty() || cursor.Value(ReadColumn).toInt() != 0)
        return;
    cursor.Edit();
    cursor.SetValue(ReadColumn, 1);
    cursor.Post();
    Save();
}

void TMessageCache::MarkAllUnread()
{
    for (m_table.First(); !m_table.Eof(); m_table.Next()) {
        if (m_table.Value(ReadColumn).toInt() == 0)
            continue;
        m_table.Edit();
        m_table.SetValue(ReadColumn, 0);
        m_table.Post();
    }
    Save();
}

void TMessageCache::Clear()
{
    m_table.EmptyTable();
    Save();
}

void TMessageCache::Save()
{
    try {
        QDir().mkpath(QFileInfo(m_fileName).absolutePath());
        m_table.SaveToFile(m_fileName);
    } catch (const ELocalTableError &e) {
        // The change stays in the table, and the next Save tries to write it again.
        DebugLog(QStringLiteral("message cache %1 not written: %2").arg(m_fileName, QString::fromUtf8(e.what())));
    }
}
