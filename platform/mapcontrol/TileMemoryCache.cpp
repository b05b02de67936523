/*
 * Keeps decoded pictures in a list with the latest used in front, and a hash of iterators into it
 * for quick lookup. List nodes stay put when others come and go, so the iterators hold. List, hash
 * and byte total must change together.
 */
#include "platform/mapcontrol/TileMemoryCache.h"

void TTileMemoryCache::SetLimit(qint64 bytes) {
    m_limit = std::max<qint64>(bytes, 0);
    Trim();
}

const QImage *TTileMemoryCache::Find(const TTileKey &key) {
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        return nullptr;
    // Relinks the node without copying the picture; its iterator in the index stays valid.
    m_order.splice(m_order.begin(), m_order, *found);
    return &(*found)->second;
}

void TTileMemoryCache::Insert(const TTileKey &key, const QImage &image) {
    if (const auto found = m_index.constFind(key); found != m_index.cend()) {
        m_bytes -= (*found)->second.sizeInBytes();
        m_order.erase(*found);
        m_index.erase(found);
    }
    m_order.emplace_front(key, image);
    m_index.insert(key, m_order.begin());
    m_bytes += image.sizeInBytes();
    Trim();
}

void TTileMemoryCache::Clear() {
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
}

void TTileMemoryCache::Trim() {
    // A picture bigger than the whole limit is dropped as well, so Find can return null right
    // after Insert.
    while (m_bytes > m_limit && !m_order.empty()) {
        m_bytes -= m_order.back().second.sizeInBytes();
        m_index.remove(m_order.back().first);
        m_order.pop_back();
    }
}
