/*
 * Keeps an index of the tile files in memory, with a size and a turn number for each tile, and
 * holds its total bytes under a limit. Open fills the index through Scan; Store and Read then move
 * a tile to the newest turn through Touch, and Evict deletes from the lowest turn up. One mutex
 * guards the index, folder and limit, while tile files are read, decoded and written outside it so
 * that slow disk work does not block other threads. Before Open and after Close, Read finds
 * nothing and Store returns false.
 */
#include "platform/mapcontrol/TileDiskCache.h"

#include "platform/files/AtomicFile.h"
#include "platform/mapcontrol/TileImage.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// The tile files and the temporary files of their writes, relative to the folder.
const QRegularExpression TileFile(QStringLiteral(R"(^(\d+)/(\d+)/(\d+)/(\d+)\.tile$)"));
// Something must follow the second dot: "7.tile.ab12" is a leftover write, while "7.tile" is a
// finished tile.
const QRegularExpression CutWrite(QStringLiteral(R"(^\d+\.tile\..+$)"));

} // namespace

bool TTileDiskCache::Open(const QString &folder) {
    Close();
    const QFileInfo info(folder);
    if (folder.isEmpty() || (info.exists() && !info.isDir()) || !QDir().mkpath(folder))
        return false;
    // The absolute path keeps the cache on the same folder if the process changes its working
    // directory later.
    Scan(QDir(folder).absolutePath());
    return true;
}

// The walk runs without the lock and gathers into a local list; the lock is taken only to fill the
// index.
void TTileDiskCache::Scan(const QString &folder) {
    struct Found {
        TTileKey key;
        qint64 size;
        QDateTime used;
    };
    std::vector<Found> found;
    const QDir root(folder);
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (CutWrite.match(file.fileName()).hasMatch()) {
            QFile::remove(file.filePath());
            continue;
        }
        // The path below the folder carries the whole key: "0/12/2475/1280.tile" becomes provider
        // 0, zoom 12, x 2475, y 1280. Files of another shape are neither counted nor deleted.
        const QRegularExpressionMatch match = TileFile.match(root.relativeFilePath(file.filePath()));
        if (match.hasMatch())
            found.push_back({{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                              match.captured(4).toInt()},
                             file.size(),
                             file.lastModified()});
    }
    // Oldest first, because Touch hands out rising turns in this order and Evict starts at the
    // lowest.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.used < b.used; });
    QMutexLocker locked(&m_lock);
    m_folder = folder;
    for (const Found &tile : found)
        Touch(tile.key, tile.size);
    // The pattern takes digits only, so no scanned tile has provider -1 and none is spared. This
    // matters when the limit was set before the folder was opened.
    Evict(TTileKey{-1});
}

void TTileDiskCache::Close() {
    QMutexLocker locked(&m_lock);
    m_folder.clear();
    m_entries.clear();
    m_order.clear();
    m_bytes = 0;
}

bool TTileDiskCache::IsOpen() const {
    QMutexLocker locked(&m_lock);
    return !m_folder.isEmpty();
}

QString TTileDiskCache::Folder() const {
    QMutexLocker locked(&m_lock);
    return m_folder;
}

// A negative limit counts as 0. Eviction runs before the call returns, so lowering the limit
// deletes files at once.
void TTileDiskCache::SetLimit(qint64 bytes) {
    QMutexLocker locked(&m_lock);
    m_limit = std::max<qint64>(bytes, 0);
    Evict(TTileKey{-1});
}

qint64 TTileDiskCache::Limit() const {
    QMutexLocker locked(&m_lock);
    return m_limit;
}

bool TTileDiskCache::Contains(const TTileKey &key) const {
    QMutexLocker locked(&m_lock);
    return m_entries.contains(key);
}

int TTileDiskCache::Count() const {
    QMutexLocker locked(&m_lock);
    return int(m_entries.size());
}

qint64 TTileDiskCache::Bytes() const {
    QMutexLocker locked(&m_lock);
    return m_bytes;
}

QString TTileDiskCache::PathOf(const QString &folder, const TTileKey &key) const {
    return QStringLiteral("%1/%2/%3/%4/%5.tile").arg(folder).arg(key.provider).arg(key.zoom).arg(key.x).arg(key.y);
}

std::optional<QImage> TTileDiskCache::Read(const TTileKey &key) {
    QString path;
    {
        QMutexLocker locked(&m_lock);
        if (m_folder.isEmpty() || !m_entries.contains(key))
            return std::nullopt;
        path = PathOf(m_folder, key);
    }
    QFile file(path);
    QImage image;
    // The size is checked before readAll, so an oversized file is never loaded. It leaves the
    // image null and is dropped below like a damaged one.
    if (file.open(QIODevice::ReadOnly) && file.size() <= TileImage::MaxTileBytes)
        image = TileImage::Decode(file.readAll());
    QMutexLocker locked(&m_lock);
    if (image.isNull()) {
        file.remove();
        Forget(key);
        return std::nullopt;
    }
    // Scan sorts by modification time, hence a new time on the file beside the new turn in the
    // index. setFileTime needs the file still open.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    Touch(key, file.size());
    return image;
}

bool TTileDiskCache::Store(const TTileKey &key, const QByteArray &bytes) {
    QString path;
    {
        QMutexLocker locked(&m_lock);
        if (m_folder.isEmpty())
            return false;
        path = PathOf(m_folder, key);
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (!TAtomicFile(path).Commit(bytes))
        return false;
    QMutexLocker locked(&m_lock);
    // Closed during the write: the bytes are on disk, so the answer is true, but a closed cache
    // must not gain an entry.
    if (m_folder.isEmpty())
        return true;
    Touch(key, bytes.size());
    // The new tile has the highest turn, so it comes up last and stays even when it alone exceeds
    // the limit: with a limit of 100 and a tile of 150, the others go and Bytes() reports 150.
    Evict(key);
    return true;
}

void TTileDiskCache::Touch(const TTileKey &key, qint64 size) {
    // Takes the old size off first, or a tile stored again would count twice: 10 bytes replaced by
    // 12 must raise the total by 2.
    Forget(key);
    const quint64 turn = m_nextTurn++;
    m_entries.insert(key, Entry{size, turn});
    m_order.emplace(turn, key);
    m_bytes += size;
}

// Drops the tile from both maps and the total, which must change together; the file is left to the
// caller. An unknown key changes nothing.
void TTileDiskCache::Forget(const TTileKey &key) {
    const auto found = m_entries.constFind(key);
    if (found == m_entries.cend())
        return;
    m_bytes -= found->size;
    m_order.erase(found->turn);
    m_entries.erase(found);
}

void TTileDiskCache::Evict(const TTileKey &keep) {
    while (m_bytes > m_limit && !m_order.empty()) {
        // A copy, since Forget erases the map node that holds this key.
        const TTileKey oldest = m_order.begin()->second;
        if (oldest == keep && m_order.size() == 1)
            return;
        QFile::remove(PathOf(m_folder, oldest));
        Forget(oldest);
    }
}
