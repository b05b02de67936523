#pragma once

#include "platform/mapcontrol/TileKey.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QUrl>
#include <atomic>
#include <deque>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class TTileDiskCache;

struct TTileFetchLimits {
    int parallel = 6;        // requests at once
    int timeoutMs = 15000;   // of one request, from its last received byte
    int totalMs = 60000;     // of one request as a whole, whatever the server sends
    int retryMs = 30000;     // before a failed tile is asked for again
};

// A tile the view wants: where to look for it and what to keep.
struct TTileRequest {
    TTileKey key;
    QUrl url; // empty: the provider has no web address
    bool readDisk = true;
    bool useServer = true;
    bool storeDisk = true;
};

// Fetches tiles on the tile layer's own thread, where it lives: the view's
// tiles from the disk cache or the server, and the tiles a pre-fetch asks
// for. Only a 200 answer of bounded size that decodes as PNG or JPEG counts;
// anything else is one debug line and a tile that is not asked for again
// before the retry delay.
class TTileLoader : public QObject {
    Q_OBJECT

public:
    // Called on the tile thread: the tile's bytes were stored (true) or not.
    using PrefetchDone = std::function<void(bool stored)>;

    TTileLoader(TTileDiskCache &disk, const TTileFetchLimits &limits);
    ~TTileLoader() override;

    // The downloads since start, readable from any thread.
    qint64 DownloadedTiles() const { return m_tiles.load(); }
    qint64 DownloadedBytes() const { return m_bytes.load(); }

    // ---- on the tile thread
    // Replaces the tiles the view waits for (those in flight go on).
    void Want(const QList<TTileRequest> &requests);
    void Prefetch(const TTileKey &key, const QUrl &url, const PrefetchDone &done);
    void SetProxy(const QNetworkProxy &proxy); // NoProxy, DefaultProxy (the system's) or one
    void SetLimits(const TTileFetchLimits &limits);

signals:
    void Arrived(TTileKey key, QImage image);
    // Not to be had now: `failed` when asking went wrong (a retry comes
    // after the delay), else it is simply nowhere the request may look.
    void Missed(TTileKey key, bool failed);

private:
    struct Job {
        TTileKey key;
        QUrl url;
        bool storeDisk = true;
        PrefetchDone prefetchDone; // set for a pre-fetch
    };

    void StartJobs();
    void Start(const Job &job);
    void Finished(QNetworkReply *reply);
    void Fail(const Job &job, const QString &why);
    bool InFlight(const TTileKey &key) const;

    TTileDiskCache &m_disk;
    TTileFetchLimits m_limits;
    QNetworkAccessManager *m_network; // a child
    std::deque<Job> m_viewQueue, m_prefetchQueue;
    QHash<QNetworkReply *, Job> m_running;
    QHash<TTileKey, QDeadlineTimer> m_failed; // no new request before the deadline
    std::atomic<qint64> m_tiles{0}, m_bytes{0};
};
