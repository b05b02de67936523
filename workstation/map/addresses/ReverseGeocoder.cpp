/*
 * Looks points up online on a worker thread and keeps the answers for the owner's thread. Answer
 * serves a kept result or queues a request; Run takes requests one by one, calls Lookup without
 * the lock, and posts the result back to the owner's thread, where it is stored and announced. The
 * queue, the pending set and the client pointer are shared under m_lock, while the kept answers
 * and their order belong to the owner's thread and need no lock.
 */
#include "workstation/map/addresses/ReverseGeocoder.h"

#include "platform/http/SwinHttp.h"
#include "workstation/map/addresses/GeocoderReplies.h"

#include <cmath>

namespace {

// The agent the intersection service is asked with.
const QString GeonamesAgent = QStringLiteral("Microsoft-ATL-Native/10.00");

// Rounds to the precision of the request text, so points that differ only beyond the sixth decimal
// share one key: 55.7512344 becomes 55751234.
qint64 MicroDegrees(double degrees) {
    return std::llround(degrees * 1e6);
}

} // namespace

TReverseGeocoder::TReverseGeocoder(QObject *owner) : QObject(owner) {
    // Only created here; the first queued request starts it, so an object that never asks runs no
    // thread.
    m_thread.reset(QThread::create([this] { Run(); }));
    m_thread->setObjectName(QStringLiteral("ReverseGeocoder"));
}

TReverseGeocoder::~TReverseGeocoder() {
    m_stopping = true;
    // Reset again until the thread is gone: a request may start just after a reset.
    do {
        // The lock is released at the end of the loop body, before the wait, because the thread
        // needs it to leave Run.
        QMutexLocker locker(&m_lock);
        m_queue.clear();
        if (m_client)
            m_client->Reset(); // the blocking request under way returns at once
        m_wanted.wakeAll();
    } while (!m_thread->wait(QDeadlineTimer(20)));
}

std::optional<TReverseAnswer> TReverseGeocoder::Answer(double lat, double lon, bool withDistance,
                                                       const TGeocoderSettings &settings, const QString &kmText,
                                                       const TSwinHttp &like) {
    if (GeocoderRequests::GeonamesIntersection(settings, lat, lon).isEmpty()
        && GeocoderRequests::NominatimReverse(settings, lat, lon).isEmpty())
        return TReverseAnswer();
    // Changed settings give other keys, so answers got with the old ones are no longer found and
    // age out of the cache.
    const size_t settingsHash = qHashMulti(0, settings.NominatimServer, settings.NominatimEmail, settings.GeonamesServer,
                                           settings.GeonamesUser, settings.Language, settings.TimeoutMs, kmText);
    const Key key{MicroDegrees(lat), MicroDegrees(lon), withDistance, settingsHash};
    const auto kept = m_kept.find(key);
    // A failure older than FailureRetryMs falls through to a new request; its entry stays until
    // Store replaces it.
    if (kept != m_kept.end()
        && !(kept->Answer.Failed && kept->Asked.msecsTo(QDateTime::currentDateTimeUtc()) > FailureRetryMs)) {
        // splice moves the node without invalidating iterators, so kept->Order stays right.
        m_order.splice(m_order.begin(), m_order, kept->Order);
        return kept->Answer;
    }
    QMutexLocker locker(&m_lock);
    if (m_stopping || m_pending.contains(key))
        return std::nullopt;
    m_pending.insert(key, true);
    m_queue.push_front({key, lat, lon, settings, kmText, like.RequestHeaders, like.Agent, like.Proxy});
    while (m_queue.size() > MaxQueued) {
        // Without this the dropped point would count as under way for good and never be queued
        // again.
        m_pending.remove(m_queue.back().Point); // asked again when still wanted
        m_queue.pop_back();
    }
    if (!m_thread->isRunning())
        m_thread->start();
    // A wake-up sent before the thread waits is not lost: Run checks the queue under the lock
    // before it waits.
    m_wanted.wakeOne();
    return std::nullopt;
}

void TReverseGeocoder::Run() {
    TSwinHttp client;
    client.InThread = false;
    client.Silent = true;
    client.MaxBodyBytes = GeocoderRequests::AnswerLimitBytes;
    QMutexLocker locker(&m_lock);
    m_client = &client;
    while (!m_stopping) {
        if (m_queue.empty()) {
            m_wanted.wait(&m_lock);
            continue;
        }
        // A copy, since Answer may change the queue while the lock is released for the network
        // call.
        const Request request = m_queue.front();
        m_queue.pop_front();
        locker.unlock();
        const TReverseAnswer answer = Lookup(client, request);
        locker.relock();
        if (m_stopping)
            break;
        QMetaObject::invokeMethod(
            this,
            [this, key = request.Point, answer] {
                {
                    // This lock must end before Arrived is emitted: a slot may call Answer, which
                    // takes the same non-recursive mutex. The answer is stored first too, so that
                    // such a slot finds it.
                    QMutexLocker pending(&m_lock);
                    m_pending.remove(key);
                }
                Store(key, answer);
                emit Arrived();
            },
            Qt::QueuedConnection);
    }
    // Both ways out of the loop hold the lock, so the destructor cannot reset the client after it
    // is gone.
    m_client = nullptr;
}

// The sources in their order, each tried when the one before gave nothing;
// a request without an answer ends the lookup as failed.
TReverseAnswer TReverseGeocoder::Lookup(TSwinHttp &client, const Request &request) {
    client.RequestHeaders = request.Headers;
    client.Proxy = request.Proxy;
    client.TimeoutMs = request.Settings.TimeoutMs;
    TReverseAnswer result;
    const auto answer = [&client, &result, this](const QUrl &url, const QString &agent) {
        // After a failure the later source is not asked either, though the address is still empty.
        if (!url.isValid() || url.isEmpty() || result.Failed || m_stopping)
            return QByteArray();
        client.Agent = agent;
        client.Get(url.toString(QUrl::FullyEncoded));
        result.Failed = !client.Result().Answered();
        // Any other status gives an empty body, which parses to no address, so the next source is
        // tried without marking the lookup failed.
        return client.StatusCode() == 200 ? client.Content() : QByteArray();
    };
    result.Address = GeocoderReplies::GeonamesIntersection(
        answer(GeocoderRequests::GeonamesIntersection(request.Settings, request.Lat, request.Lon), GeonamesAgent),
        request.Point.WithDistance, request.KmText);
    if (result.Address.isEmpty())
        result.Address = GeocoderReplies::NominatimAddress(
            answer(GeocoderRequests::NominatimReverse(request.Settings, request.Lat, request.Lon), request.Agent));
    return result;
}

void TReverseGeocoder::Store(const Key &key, const TReverseAnswer &answer) {
    const auto known = m_kept.find(key);
    if (known != m_kept.end()) {
        // The list node goes first, while `known` is still valid; erasing the hash entry ends it.
        m_order.erase(known->Order);
        m_kept.erase(known);
    }
    m_order.push_front(key);
    m_kept.insert(key, {answer, QDateTime::currentDateTimeUtc(), m_order.begin()});
    while (m_kept.size() > MaxKept) {
        // Remove from the hash before pop_back, since the key passed is a reference into the list.
        m_kept.remove(m_order.back());
        m_order.pop_back();
    }
}
