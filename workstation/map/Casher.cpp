#include "workstation/map/Casher.h"

#include "platform/db/Win1251.h"

#include <QFile>
#include <QStringDecoder>

TCacher::TCacher(const QString &folder) { SetFolder(folder); }

void TCacher::SetFolder(const QString &folder) {
    Folder = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

TGoogleMercator::Cell TCacher::TileOf(double lat, double lon) {
    const TGoogleMercator mercator(TileLevel);
    const TGoogleMercator::Meters metres = TGoogleMercator::LatLonToMeters(lat, lon);
    return mercator.MetersToTile(metres.X, metres.Y);
}

QString TCacher::Lookup(double lat, double lon) {
    QueryLon = lon;
    QueryLat = lat;
    Entries.clear();
    if (Folder.isEmpty())
        return QString();
    const TGoogleMercator::Cell tile = TileOf(lat, lon);
    // The query's own tile first, so that its points win ties.
    for (const qint64 dy : {0, 1, -1})
        for (const qint64 dx : {0, 1, -1})
            LoadAddressCell(tile.X + dx, tile.Y + dy);
    return NearestAddressName();
}

void TCacher::LoadAddressCell(qint64 column, qint64 row) {
    if (Folder.isEmpty())
        return;
    QFile file(Folder + QString::number(column) + u'_' + QString::number(row) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Only what the file held when it was opened; a writer appending meanwhile is not waited for.
    const QString text = DecodeTile(file.read(file.size()));
    // A CR ends a line, LF is dropped wherever it stands, and text after the
    // last CR is an unfinished line that is not read.
    QString line;
    for (const QChar c : text) {
        if (c == u'\n')
            continue;
        if (c != u'\r') {
            line += c;
            continue;
        }
        if (!line.isEmpty())
            ParseAddressLine(line);
        line.clear();
    }
}

void TCacher::ParseAddressLine(const QString &line) {
    QStringList fields;
    qsizetype start = 0;
    while (fields.size() < 3) {
        const qsizetype end = line.indexOf(u';', start);
        if (end < 0)
            break;
        fields << line.mid(start, end - start);
        start = end + 1;
    }
    if (fields.size() < 2)
        return;
    bool lonOk = false, latOk = false;
    const double lon = fields[0].toDouble(&lonOk);
    const double lat = fields[1].toDouble(&latOk);
    if (!lonOk || !latOk)
        return;
    const double dist2 = (QueryLon - lon) * (QueryLon - lon) + (QueryLat - lat) * (QueryLat - lat);
    if (!(dist2 < MaxDist2))
        return;
    Entries.push_back({fields.size() > 2 ? fields[2] : QString(), QString(), lon, lat, dist2});
}

QString TCacher::NearestAddressName() const {
    const TObjInfo *nearest = nullptr;
    for (const TObjInfo &entry : Entries)
        if (!nearest || entry.Dist2 < nearest->Dist2)
            nearest = &entry;
    return nearest ? nearest->Name : QString();
}

QString TCacher::DecodeTile(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? FromWin1251(bytes) : text;
}
