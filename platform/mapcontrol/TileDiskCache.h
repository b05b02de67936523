#pragma once

#include "platform/mapcontrol/TileKey.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <limits>
#include <map>
#include <optional>

// Tiles as files <folder>/<provider>/<zoom>/<x>/<y>.tile holding the bytes
// as fetched, bounded in bytes with the least recently used going first (the
// files' modification times carry the order from one run to the next). Each
// tile is written to a temporary file and renamed; temporary files left by a
// write that was cut off are removed at open. Safe from any thread.
class TTileDiskCache {
public:
    // Opens (creating) the folder and takes stock of its tiles; false, and
    // closed, when it cannot be made or is not a folder.
    bool Open(const QString &folder);
    void Close();
    bool IsOpen() const;
    QString Folder() const;

    void SetLimit(qint64 bytes);
    qint64 Limit() const;

    bool Contains(const TTileKey &key) const;
    // The decoded tile, now the most recently used. A file that no longer
    // decodes is deleted and reads as absent.
    std::optional<QImage> Read(const TTileKey &key);
    // False when the cache is closed or the file cannot be written.
    bool Store(const TTileKey &key, const QByteArray &bytes);

    int Count() const;
    qint64 Bytes() const;

private:
    struct Entry {
        qint64 size = 0;
        quint64 turn = 0;
    };

    QString PathOf(const QString &folder, const TTileKey &key) const;
    void Scan(const QString &folder);
    void Touch(const TTileKey &key, qint64 size); // under the lock
    void Forget(const TTileKey &key);             // under the lock
    void Evict(const TTileKey &keep);             // under the lock

    mutable QMutex m_lock;
    QString m_folder;
    QHash<TTileKey, Entry> m_entries;
    std::map<quint64, TTileKey> m_order; // turn -> tile, oldest first
    quint64 m_nextTurn = 1;
    qint64 m_bytes = 0;
    qint64 m_limit = std::numeric_limits<qint64>::max(); // until one is set
};
