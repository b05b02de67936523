#pragma once

#include "platform/http/HttpProxy.h"
#include "workstation/map/addresses/GeocoderRequests.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <optional>

class TSwinHttp;

// What the online services said of a point.
struct TReverseAnswer {
    QString Address; // empty: they know none
    bool Failed = false; // a request got no answer (a time-out, a refused connection)
};

// The online reverse lookups (the intersection service, then Nominatim) off
// the window's thread. Answer() gives what is known of a point at once and
// otherwise asks on the geocoder's own thread; Arrived() tells, on the
// owner's thread, that an answer came. Answers are kept, the least recently
// used going first, per point and settings; a failed lookup is asked again
// after FailureRetryMs.
// Requests wait in a bounded queue, the newest first, one on the network at
// a time; the end of the object stops the one under way at once.
class TReverseGeocoder : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxKept = 4096;
    static constexpr int MaxQueued = 64;
    static constexpr qint64 FailureRetryMs = 60000;

    explicit TReverseGeocoder(QObject *owner = nullptr);
    ~TReverseGeocoder() override;

    // The point's answer; nothing while its lookup is under way (it is
    // started here when needed, with the headers, agent and proxy of `like`).
    // Without a usable service the answer is empty at once.
    std::optional<TReverseAnswer> Answer(double lat, double lon, bool withDistance, const TGeocoderSettings &settings,
                                  const QString &kmText, const TSwinHttp &like);

signals:
    void Arrived();

private:
    struct Key {
        qint64 Lat = 0, Lon = 0; // micro-degrees, as the requests write them
        bool WithDistance = false;
        size_t Settings = 0; // hash of the settings the requests are made of
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) {
        return qHashMulti(seed, key.Lat, key.Lon, key.WithDistance, key.Settings);
    }
    struct Request {
        Key Point;
        double Lat = 0, Lon = 0;
        TGeocoderSettings Settings;
        QString KmText;
        QStringList Headers;
        QString Agent;
        THttpProxyOptions Proxy;
    };
    struct Kept {
        TReverseAnswer Answer;
        QDateTime Asked;
        std::list<Key>::iterator Order;
    };

    void Run();
    TReverseAnswer Lookup(TSwinHttp &client, const Request &request);
    void Store(const Key &key, const TReverseAnswer &answer);

    std::unique_ptr<QThread> m_thread;
    QMutex m_lock;
    QWaitCondition m_wanted;
    std::deque<Request> m_queue;
    QHash<Key, bool> m_pending;
    std::atomic_bool m_stopping{false};
    TSwinHttp *m_client = nullptr; // lives on m_thread while it runs
    QHash<Key, Kept> m_kept;       // the owner's thread only
    std::list<Key> m_order;        // most recently used first
};
