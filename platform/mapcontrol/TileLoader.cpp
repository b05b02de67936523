/*
 * Brings tiles to the view and to pre-fetches. Want answers what it can from the disk cache and
 * queues the rest; Prefetch fills a second queue. StartJobs moves jobs from the queues into
 * m_running up to the parallel limit, and Finished takes each one out, reports the result and
 * calls StartJobs again, which keeps the queues moving. The queues and maps have no lock and
 * belong to the loader's thread; only the two download counters are atomic.
 */
#include "platform/mapcontrol/TileLoader.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/http/ReplyBound.h"
#include "platform/mapcontrol/TileDiskCache.h"
#include "platform/mapcontrol/TileImage.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace {

const QByteArray UserAgent = QByteArrayLiteral("Kalvisto-Dispatcher/5.0 (map tiles)");

QString KeyText(const TTileKey &key) {
    return QStringLiteral("%1/%2/%3/%4").arg(key.provider).arg(key.zoom).arg(key.x).arg(key.y);
}

} // namespace

TTileLoader::TTileLoader(TTileDiskCache &disk, const TTileFetchLimits &limits)
    : m_disk(disk), m_limits(limits), m_network(new QNetworkAccessManager(this)) {
    // The manager is a child: it moves to the tile thread with the loader.
    m_network->setProxy(QNetworkProxy::NoProxy);
    // The manager reports each reply here, whether it succeeded, failed or was aborted, so this is
    // the one place where a slot becomes free.
    connect(m_network, &QNetworkAccessManager::finished, this, &TTileLoader::Finished);
}

TTileLoader::~TTileLoader() {
    // Must come before the aborts: abort() makes the manager emit finished, which would run
    // Finished and start new requests during destruction. Jobs still running or queued end without
    // a signal or callback.
    m_network->disconnect(this);
    for (QNetworkReply *reply : m_running.keys())
        reply->abort();
}

void TTileLoader::SetProxy(const QNetworkProxy &proxy) {
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        // The system's proxy for each address, without touching the process-wide setting.
        struct SystemProxies : QNetworkProxyFactory {
            QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
                return systemProxyForQuery(query);
            }
        };
        // The manager takes ownership of the factory.
        m_network->setProxyFactory(new SystemProxies);
    } else {
        m_network->setProxyFactory(nullptr);
        m_network->setProxy(proxy);
    }
}

// More parallel requests start at once. After a cut, the running ones go on and no new one starts
// until their number is below the limit; new time limits apply to requests started from here on.
void TTileLoader::SetLimits(const TTileFetchLimits &limits) {
    m_limits = limits;
    StartJobs();
}

bool TTileLoader::InFlight(const TTileKey &key) const {
    return std::any_of(m_running.cbegin(), m_running.cend(), [&](const Job &job) { return job.key == key; });
}

void TTileLoader::Want(const QList<TTileRequest> &requests) {
    // Tiles that have scrolled out of view lose their place before they cost a request. The
    // pre-fetch queue is untouched.
    m_viewQueue.clear();
    for (const TTileRequest &request : requests) {
        if (InFlight(request.key))
            continue;
        if (request.readDisk && m_disk.Contains(request.key)) {
            // Contains only looks in the index. If the file turns out to be gone or damaged, the
            // request goes on to the server.
            if (const std::optional<QImage> image = m_disk.Read(request.key)) {
                emit Arrived(request.key, *image);
                continue;
            }
        }
        if (!request.useServer || request.url.isEmpty()) {
            emit Missed(request.key, false);
            continue;
        }
        const auto failed = m_failed.constFind(request.key);
        // With a retry delay of 30000 ms, a tile that failed is reported as missed when wanted 10
        // s later, without a request; after 31 s it is queued again.
        if (failed != m_failed.cend() && !failed->hasExpired()) {
            emit Missed(request.key, true);
            continue;
        }
        m_failed.remove(request.key);
        m_viewQueue.push_back(Job{request.key, request.url, request.storeDisk, {}});
    }
    StartJobs();
}

// Goes straight to the server, past the disk cache and the retry delays. The callback must not be
// empty, as its presence is what marks a job as a pre-fetch.
void TTileLoader::Prefetch(const TTileKey &key, const QUrl &url, const PrefetchDone &done) {
    m_prefetchQueue.push_back(Job{key, url, true, done});
    StartJobs();
}

void TTileLoader::StartJobs() {
    // The view's tiles go first: they are what the dispatcher looks at.
    while (m_running.size() < std::max(m_limits.parallel, 1)) {
        std::deque<Job> &queue = m_viewQueue.empty() ? m_prefetchQueue : m_viewQueue;
        if (queue.empty())
            return;
        const Job job = queue.front();
        queue.pop_front();
        Start(job);
    }
}

void TTileLoader::Start(const Job &job) {
    QNetworkRequest request(job.url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    request.setTransferTimeout(m_limits.timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    m_running.insert(reply, job);
    // A server that trickles would otherwise keep the slot, and so every later tile, waiting.
    EndReplyWithin(*reply, m_limits.totalMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // An announced length over the bound ends the request early; the received count catches
        // answers that announce none. The abort reaches Finished as OperationCanceledError.
        if (received > TileImage::MaxTileBytes || total > TileImage::MaxTileBytes)
            reply->abort();
    });
}

void TTileLoader::Finished(QNetworkReply *reply) {
    // Deleted later, because this runs inside a signal the reply's own work has caused.
    reply->deleteLater();
    const auto running = m_running.constFind(reply);
    if (running == m_running.cend())
        return;
    // Copied before the erase, which destroys the stored job. Erasing it now also frees the slot
    // for StartJobs below.
    const Job job = *running;
    m_running.erase(running);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // One byte over the bound is enough for Decode to see that the answer is too big and refuse
    // it.
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->read(TileImage::MaxTileBytes + 1)
                                                                      : QByteArray();
    QImage image;
    // The order of the tests matters: a 404 sets an error as well as a status, and is logged as
    // "HTTP 404" because the error branch takes only replies without a status.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        Fail(job, QStringLiteral("no answer in time, or the answer was too big"));
    else if (reply->error() != QNetworkReply::NoError && status == 0)
        // The error's code, not its text: the text may hold the address and so a service key.
        Fail(job, QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error())));
    else if (status != 200)
        Fail(job, QStringLiteral("HTTP %1").arg(status));
    else if ((image = TileImage::Decode(bytes)).isNull())
        Fail(job, QStringLiteral("the answer is not a PNG or JPEG tile"));
    else {
        ++m_tiles;
        m_bytes += bytes.size();
        const bool stored = job.storeDisk && m_disk.Store(job.key, bytes);
        // A pre-fetch learns only whether the bytes were stored; its decoded picture served as the
        // check and is dropped.
        if (job.prefetchDone)
            job.prefetchDone(stored);
        else
            emit Arrived(job.key, image);
    }
    StartJobs();
}

void TTileLoader::Fail(const Job &job, const QString &why) {
    DebugLog(QStringLiteral("tile %1: %2").arg(KeyText(job.key), why));
    // A failed pre-fetch leaves no retry delay behind, so the view can still ask for the tile at
    // once.
    if (job.prefetchDone) {
        job.prefetchDone(false);
        return;
    }
    // Tiles failed long ago and never asked for again are forgotten.
    if (m_failed.size() > 4096)
        m_failed.removeIf([](const auto &failed) { return failed.value().hasExpired(); });
    m_failed.insert(job.key, QDeadlineTimer(m_limits.retryMs));
    emit Missed(job.key, true);
}
