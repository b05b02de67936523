#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <list>
#include <memory>
#include <vector>

// One named point of an address tile as its line gives it.
struct TAddressPoint {
    double Lon = 0;
    double Lat = 0;
    QString Name;
};
using TAddressPoints = std::vector<TAddressPoint>;

// Address tiles parsed once and kept, most recently used first, up to a
// budget of file bytes; a file changed since (size or time) is read again,
// and so is one that changed just before it was read.
// A file above MaxFileBytes is refused with one debug-log line per version
// of it. Safe to use from any thread.
class TAddressTileStore {
public:
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    static constexpr qint64 DefaultBudgetBytes = 64 * 1024 * 1024;
    static constexpr qint64 RacyMs = 2000;

    explicit TAddressTileStore(qint64 budgetBytes = DefaultBudgetBytes) : m_budget(budgetBytes) {}

    // The points of the file; none when it is missing, unreadable or refused.
    std::shared_ptr<const TAddressPoints> Points(const QString &path);
    // One line (without its CR) as a point; false when it gives none.
    static bool ParseLine(QByteArrayView line, TAddressPoint &point);
    // A name's bytes as text: UTF-8, or Windows-1251 (tiles made for older
    // installations) when they are not valid UTF-8.
    static QString DecodeName(QByteArrayView bytes);

    int Reads() const; // files read so far
    qint64 KeptBytes() const;

private:
    struct Tile {
        qint64 Size = 0;
        QDateTime Modified;
        std::shared_ptr<const TAddressPoints> Points; // null: refused
    };
    // A refused tile keeps only its size and time, so it takes nothing of the budget.
    static qint64 Cost(const Tile &tile) { return tile.Points ? tile.Size : 0; }
    static std::shared_ptr<const TAddressPoints> Read(const QString &path, qint64 size);
    void Keep(const QString &path, Tile tile);

    mutable QMutex m_lock;
    const qint64 m_budget;
    qint64 m_kept = 0;
    int m_reads = 0;
    std::list<QString> m_order; // most recently used first
    QHash<QString, std::pair<Tile, std::list<QString>::iterator>> m_tiles;
};
