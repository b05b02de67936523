#pragma once

#include "platform/mapcontrol/TileDiskCache.h"
#include "platform/mapcontrol/TileLoader.h"
#include "platform/mapcontrol/TileMemoryCache.h"
#include "platform/mapcontrol/TileProviders.h"

#include <QNetworkProxy>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class TMapFrameStage;
class TTileStage;

// The map control's tile object: its providers, the current one, the memory
// and disk caches, the sources a view may use, the proxy, the download
// counters and pre-fetching. Tiles are fetched on the tile layer's own
// thread; their arrival asks for one redraw (OnRedrawNeeded) however many
// come together. Main thread, except where said.
class TMapTiles : public QObject {
    Q_OBJECT

public:
    enum TCacheType { tctRamCache = 0, tctDiskCache = 1 };
    // The projection status: tiles drawn as they are, or no provider to draw.
    enum TProjectionStatus { tpsNoProvider = -1, tpsNative = 0 };

    TMapTiles();
    ~TMapTiles() override;

    // ---- providers
    TTileProviders &Providers() { return m_providers; }
    int ProviderId() const { return m_providerId; }
    void SetProviderId(int id);
    QString ProviderName() const;
    int MinZoom() const;
    int MaxZoom() const; // of the current provider; the map's last level without one
    int ProjectionStatus() const;

    // ---- caches and sources (a fresh object reads and stores both caches and uses the server)
    QString DiskCacheFilename() const { return m_diskPath; }
    // The disk cache's folder; false (no disk cache) when it cannot be made.
    bool SetDiskCacheFilename(const QString &path);
    double CacheSize(int type) const; // MB
    void SetCacheSize(int type, double megabytes);
    bool UseCache(int type) const;
    void SetUseCache(int type, bool use);
    bool DoCaching(int type) const;
    void SetDoCaching(int type, bool store);
    bool UseServer() const { return m_useServer; }
    void SetUseServer(bool use);

    // ---- network
    // The system's proxy for every request.
    bool AutodetectProxy();
    // An HTTP proxy; an empty host means a direct connection.
    bool SetProxy(const QString &host, int port);
    // For the proxy set last; the domain, when given, goes before the user name.
    void SetProxyAuthentication(const QString &user, const QString &password, const QString &domain);
    void SetFetchLimits(const TTileFetchLimits &limits);
    TTileFetchLimits FetchLimits() const { return m_limits; }
    // Tiles and bytes downloaded since start; any thread.
    qint64 DownloadedTiles() const { return m_loader->DownloadedTiles(); }
    qint64 DownloadedBytes() const { return m_loader->DownloadedBytes(); }

    // Fetches the tiles of the box at the level that the disk cache lacks and
    // stores them there; returns how many were stored. Any thread but the
    // tile thread; blocks its caller. Once `stop` is set no new request goes
    // out and the call returns promptly; requests in flight end on the tile
    // thread unreported.
    int Prefetch(double minLat, double maxLat, double minLng, double maxLng, int zoom, int providerId,
                 const std::atomic_bool *stop = nullptr);

    // ---- for the map widget
    TMapFrameStage &Stage();
    std::function<void()> OnRedrawNeeded;

    // ---- for the stage
    TTileMemoryCache &MemoryCache() { return m_memory; }
    TTileRequest RequestFor(const TTileKey &key);
    void Want(const QList<TTileRequest> &requests);

private:
    void TileArrived(const TTileKey &key, const QImage &image);
    void TileMissed(const TTileKey &key, bool failed);
    void SourcesChanged();
    void ApplyProxy();
    template <class Call> void OnTileThread(Call call);

    TTileProviders m_providers;
    int m_providerId = 0;
    TTileMemoryCache m_memory;
    TTileDiskCache m_disk;
    QString m_diskPath;
    bool m_useCache[2] = {true, true};
    bool m_doCaching[2] = {true, true};
    bool m_useServer = true;
    TTileFetchLimits m_limits;
    std::atomic_int m_parallel{TTileFetchLimits().parallel}; // m_limits.parallel, for Prefetch's thread
    QNetworkProxy m_proxy{QNetworkProxy::NoProxy};

    QThread *m_thread; // one of NetworkThreads while the loader is on it
    TTileLoader *m_loader; // lives on m_thread
    std::unique_ptr<TTileStage> m_stage;
    QTimer m_redraw;
};
