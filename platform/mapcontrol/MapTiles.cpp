/*
 * Connects the map's tile stage with a loader that lives on a network thread. Requests go out
 * through Want as queued calls; the answers come back as signals, which fill the memory cache, are
 * handed to the stage and start the redraw timer. A change of provider or source resets the stage
 * and asks for a redraw at once. Prefetch goes its own way: it blocks the calling thread and
 * counts the loader's answers in a shared progress record.
 */
#include "platform/mapcontrol/MapTiles.h"

#include "platform/http/NetworkThreads.h"
#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/TileStage.h"

#include <QMetaObject>
#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

constexpr double MegaByte = 1024.0 * 1024.0;
constexpr int RedrawPauseMs = 30; // arrivals within this share one redraw

// Any value but tctDiskCache selects the memory cache, so an unknown type cannot index outside the
// two-element arrays.
int CacheIndex(int type) { return type == TMapTiles::tctDiskCache ? 1 : 0; }

} // namespace

TMapTiles::TMapTiles()
    : m_thread(NetworkThreads::Take()), m_loader(new TTileLoader(m_disk, m_limits)),
      m_stage(std::make_unique<TTileStage>(*this)) {
    m_memory.SetLimit(qint64(50 * MegaByte));
    m_disk.SetLimit(qint64(100 * MegaByte));
    // From here the loader belongs to m_thread. The automatic connections below queue the signals
    // it emits there, so the handlers run on this object's own thread.
    m_loader->moveToThread(m_thread);
    connect(m_loader, &TTileLoader::Arrived, this, &TMapTiles::TileArrived);
    connect(m_loader, &TTileLoader::Missed, this, &TMapTiles::TileMissed);
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(RedrawPauseMs);
    connect(&m_redraw, &QTimer::timeout, this, [this] {
        if (const std::function<void()> redraw = OnRedrawNeeded)
            redraw();
    });
}

// The body runs before the members are destroyed, so m_disk, which the loader was given, still
// exists during this call.
TMapTiles::~TMapTiles() { NetworkThreads::Give(m_thread, m_loader); }

// The loader is the context object: the call runs on its thread, and is dropped if the loader is
// deleted first. The caller never waits for it.
template <class Call> void TMapTiles::OnTileThread(Call call) {
    QMetaObject::invokeMethod(m_loader, std::move(call), Qt::QueuedConnection);
}

TMapFrameStage &TMapTiles::Stage() { return *m_stage; }

// ---------------------------------------------------------------- providers

void TMapTiles::SetProviderId(int id) {
    if (id == m_providerId)
        return;
    m_providerId = id;
    SourcesChanged();
}

QString TMapTiles::ProviderName() const {
    const std::optional<TTileProvider> provider = m_providers.ById(m_providerId);
    return provider ? provider->name : QString();
}

int TMapTiles::MinZoom() const {
    const std::optional<TTileProvider> provider = m_providers.ById(m_providerId);
    return provider ? provider->minZoom : TMapView::MinLevel;
}

int TMapTiles::MaxZoom() const {
    const std::optional<TTileProvider> provider = m_providers.ById(m_providerId);
    return provider ? provider->maxZoom : TMapView::MaxLevel;
}

int TMapTiles::ProjectionStatus() const {
    return m_providers.ById(m_providerId) ? tpsNative : tpsNoProvider;
}

// ---------------------------------------------------------------- caches and sources

bool TMapTiles::SetDiskCacheFilename(const QString &path) {
    // The path is kept even when opening fails, so DiskCacheFilename gives the last path tried.
    m_diskPath = path;
    const bool open = m_disk.Open(path);
    SourcesChanged();
    return open;
}

double TMapTiles::CacheSize(int type) const {
    return (CacheIndex(type) == 0 ? m_memory.Limit() : m_disk.Limit()) / MegaByte;
}

void TMapTiles::SetCacheSize(int type, double megabytes) {
    // Half a megabyte gives 524288 bytes and a negative size gives 0. The upper bound keeps the
    // product well inside qint64.
    const qint64 bytes = qint64(std::clamp(megabytes, 0.0, 1e6) * MegaByte);
    if (CacheIndex(type) == 0)
        m_memory.SetLimit(bytes);
    else
        m_disk.SetLimit(bytes);
}

bool TMapTiles::UseCache(int type) const { return m_useCache[CacheIndex(type)]; }

void TMapTiles::SetUseCache(int type, bool use) {
    m_useCache[CacheIndex(type)] = use;
    SourcesChanged();
}

bool TMapTiles::DoCaching(int type) const { return m_doCaching[CacheIndex(type)]; }

// Only later arrivals and requests are affected, so the stage need not be reset as it is in
// SetUseCache.
void TMapTiles::SetDoCaching(int type, bool store) { m_doCaching[CacheIndex(type)] = store; }

void TMapTiles::SetUseServer(bool use) {
    m_useServer = use;
    SourcesChanged();
}

void TMapTiles::SourcesChanged() {
    m_stage->Reset();
    // The redraw below takes the place of the one that was pending.
    m_redraw.stop();
    if (const std::function<void()> redraw = OnRedrawNeeded)
        redraw();
}

// ---------------------------------------------------------------- network

bool TMapTiles::AutodetectProxy() {
    m_proxy = QNetworkProxy(QNetworkProxy::DefaultProxy);
    ApplyProxy();
    return true;
}

bool TMapTiles::SetProxy(const QString &host, int port) {
    // The port matters only with a host. A refused call leaves the earlier proxy in force.
    if (!host.isEmpty() && (port <= 0 || port > 65535))
        return false;
    // The proxy is built anew, which drops an earlier user and password; SetProxyAuthentication
    // has to come after this call.
    m_proxy = host.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                             : QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port));
    ApplyProxy();
    return true;
}

void TMapTiles::SetProxyAuthentication(const QString &user, const QString &password, const QString &domain) {
    // Domain DOM and user name map give DOM\map. Without a user name the domain is left out as
    // well.
    m_proxy.setUser(domain.isEmpty() || user.isEmpty() ? user : domain + u'\\' + user);
    m_proxy.setPassword(password);
    ApplyProxy();
}

void TMapTiles::ApplyProxy() {
    OnTileThread([loader = m_loader, proxy = m_proxy] { loader->SetProxy(proxy); });
}

void TMapTiles::SetFetchLimits(const TTileFetchLimits &limits) {
    m_limits = limits;
    m_parallel = limits.parallel;
    OnTileThread([loader = m_loader, limits] { loader->SetLimits(limits); });
}

// ---------------------------------------------------------------- the view's tiles

TTileRequest TMapTiles::RequestFor(const TTileKey &key) {
    // The switches are copied into the request, so changing them later does not alter requests
    // already made.
    TTileRequest request;
    request.key = key;
    request.readDisk = m_useCache[1];
    request.useServer = m_useServer;
    request.storeDisk = m_doCaching[1];
    if (m_useServer)
        request.url = m_providers.TileUrl(key.provider, key.zoom, key.x, key.y).value_or(QUrl());
    return request;
}

void TMapTiles::Want(const QList<TTileRequest> &requests) {
    OnTileThread([loader = m_loader, requests] { loader->Want(requests); });
}

void TMapTiles::TileArrived(const TTileKey &key, const QImage &image) {
    if (m_doCaching[0])
        m_memory.Insert(key, image);
    // A running timer is not restarted, so a steady stream of arrivals cannot keep putting the
    // redraw off.
    if (m_stage->Arrived(key, image) && !m_redraw.isActive())
        m_redraw.start();
}

void TMapTiles::TileMissed(const TTileKey &key, bool failed) {
    m_stage->Missed(key);
    // Only a failed tile is tried again. With `this` as context the timer's call is dropped when
    // the object is destroyed first.
    if (failed)
        QTimer::singleShot(m_limits.retryMs, this, [this, key] {
            m_stage->Retry(key);
            if (!m_redraw.isActive())
                m_redraw.start();
        });
}

// ---------------------------------------------------------------- pre-fetching

namespace {
// How often a waiting pre-fetch looks at its stop flag, which nobody signals.
constexpr std::chrono::milliseconds StopPollInterval{20};
}

// Walks the tile range row by row, skips what the disk cache holds and keeps at most `parallel`
// requests in flight. The answers are delivered through the tile thread, so a call made on that
// thread would wait for itself.
int TMapTiles::Prefetch(double minLat, double maxLat, double minLng, double maxLng, int zoom, int providerId,
                        const std::atomic_bool *stop) {
    const std::optional<TTileProvider> provider = m_providers.ById(providerId);
    if (!provider || zoom < provider->minZoom || zoom > provider->maxZoom || !m_disk.IsOpen())
        return 0;
    const TTileRange range = TileGeometry::RangeOfGeoBox(minLat, maxLat, minLng, maxLng, zoom);

    // Shared with the tile thread's answers, which may come after a stop.
    struct Progress {
        std::mutex lock;
        std::condition_variable changed;
        int inFlight = 0;
        int stored = 0;
    };
    const auto progress = std::make_shared<Progress>();
    const int parallel = std::max(m_parallel.load(), 1);
    const auto stopped = [stop] { return stop && stop->load(); };
    for (int y = range.yMin; y <= range.yMax && !stopped(); ++y) {
        for (int x = range.xMin; x <= range.xMax && !stopped(); ++x) {
            const TTileKey key{providerId, zoom, x, y};
            if (m_disk.Contains(key))
                continue;
            const std::optional<QUrl> url = m_providers.TileUrl(providerId, zoom, x, y);
            if (!url)
                continue;
            {
                std::unique_lock<std::mutex> locked(progress->lock);
                // The wait releases the lock so that answers can lower the count, and wakes at
                // intervals because setting `stop` notifies nobody.
                while (progress->inFlight >= parallel && !stopped())
                    progress->changed.wait_for(locked, StopPollInterval);
                if (stopped())
                    break;
                // Counted before the request is posted, so its answer cannot bring the count below
                // zero and the final wait cannot miss it.
                ++progress->inFlight;
            }
            OnTileThread([loader = m_loader, key, url = *url, progress] {
                loader->Prefetch(key, url, [progress](bool stored) {
                    std::lock_guard<std::mutex> locked(progress->lock);
                    --progress->inFlight;
                    progress->stored += stored ? 1 : 0;
                    progress->changed.notify_all();
                });
            });
        }
    }
    // A stopped pre-fetch leaves its requests to the tile thread: their answers
    // only count into the shared progress, so the caller need not wait for a
    // slow server.
    std::unique_lock<std::mutex> locked(progress->lock);
    while (progress->inFlight > 0 && !stopped())
        progress->changed.wait_for(locked, StopPollInterval);
    return progress->stored;
}
