#pragma once

#include "platform/mapcontrol/TileKey.h"

#include <QHash>
#include <QImage>
#include <limits>
#include <list>

// Decoded tiles, least recently used first out, bounded in bytes. Used on
// one thread.
class TTileMemoryCache {
public:
    void SetLimit(qint64 bytes);
    qint64 Limit() const { return m_limit; }

    // The tile, now the most recently used; null when absent.
    const QImage *Find(const TTileKey &key);
    void Insert(const TTileKey &key, const QImage &image);
    void Clear();

    int Count() const { return int(m_index.size()); }
    qint64 Bytes() const { return m_bytes; }

private:
    using Entry = std::pair<TTileKey, QImage>;

    void Trim();

    std::list<Entry> m_order; // most recent first
    QHash<TTileKey, std::list<Entry>::iterator> m_index;
    qint64 m_limit = std::numeric_limits<qint64>::max(); // until one is set
    qint64 m_bytes = 0;
};
