#include "workstation/map/addresses/AddressTiles.h"

#include "platform/db/Win1251.h"
#include "platform/debuglog/DebugLog.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>

namespace {

// A number with "." as the separator, blanks around it allowed.
bool ReadNumber(QByteArrayView field, double &value) {
    field = field.trimmed();
    const char *end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    return !field.isEmpty() && error == std::errc() && stop == end;
}

} // namespace

bool TAddressTileStore::ParseLine(QByteArrayView line, TAddressPoint &point) {
    QByteArrayView fields[3];
    int count = 0;
    for (qsizetype start = 0, end; count < 3 && (end = line.indexOf(';', start)) >= 0; start = end + 1)
        fields[count++] = line.sliced(start, end - start);
    if (count < 2 || !ReadNumber(fields[0], point.Lon) || !ReadNumber(fields[1], point.Lat))
        return false;
    point.Name = count > 2 ? DecodeName(fields[2]) : QString();
    return true;
}

QString TAddressTileStore::DecodeName(QByteArrayView bytes) {
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : FromWin1251(bytes.toByteArray());
}

std::shared_ptr<const TAddressPoints> TAddressTileStore::Points(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    QMutexLocker locker(&m_lock);
    const auto known = m_tiles.find(path);
    if (known != m_tiles.end() && known->first.Size == size && known->first.Modified == modified) {
        m_order.splice(m_order.begin(), m_order, known->second);
        return known->first.Points;
    }
    Tile tile{size, modified, nullptr};
    if (size > MaxFileBytes) {
        DebugLog(QStringLiteral("Address tile refused, %1 bytes: %2").arg(size).arg(info.fileName()));
    } else {
        ++m_reads;
        locker.unlock(); // the file is read without holding up other lookups
        tile.Points = Read(path, size);
        locker.relock();
        // A file changed within the file system's time granularity of the
        // read may change again unseen under the same size and time: such a
        // tile is read again next time (the unreadable one too).
        if (!tile.Points || modified.msecsTo(QDateTime::currentDateTime()) < RacyMs)
            return tile.Points;
    }
    Keep(path, tile);
    return tile.Points;
}

std::shared_ptr<const TAddressPoints> TAddressTileStore::Read(const QString &path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Only what the file held when it was looked at; a writer appending meanwhile is not waited for.
    QByteArray bytes = file.read(size);
    // LF is dropped wherever it stands, a CR ends a line, and text after the
    // last CR is an unfinished line that is not read.
    bytes.replace('\n', QByteArrayView());
    auto points = std::make_shared<TAddressPoints>();
    const QByteArrayView all(bytes);
    TAddressPoint point;
    for (qsizetype start = 0, end; (end = all.indexOf('\r', start)) >= 0; start = end + 1)
        if (end > start && ParseLine(all.sliced(start, end - start), point))
            points->push_back(point);
    return points;
}

void TAddressTileStore::Keep(const QString &path, Tile tile) {
    const auto known = m_tiles.find(path);
    if (known != m_tiles.end()) {
        m_kept -= Cost(known->first);
        m_order.erase(known->second);
        m_tiles.erase(known);
    }
    m_order.push_front(path);
    m_kept += Cost(tile);
    m_tiles.insert(path, {std::move(tile), m_order.begin()});
    while (m_kept > m_budget && m_order.size() > 1) {
        const auto oldest = m_tiles.find(m_order.back());
        m_kept -= Cost(oldest->first);
        m_tiles.erase(oldest);
        m_order.pop_back();
    }
}

int TAddressTileStore::Reads() const {
    QMutexLocker locker(&m_lock);
    return m_reads;
}

qint64 TAddressTileStore::KeptBytes() const {
    QMutexLocker locker(&m_lock);
    return m_kept;
}
