#include "workstation/map/Casher.h"

#include "platform/db/Win1251.h"

#include <QFile>
#include <charconv>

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
    QByteArray bytes = file.read(file.size());
    // LF is dropped wherever it stands, a CR ends a line, and text after the
    // last CR is an unfinished line that is not read.
    bytes.replace('\n', QByteArrayView());
    const QByteArrayView all(bytes);
    for (qsizetype start = 0, end; (end = all.indexOf('\r', start)) >= 0; start = end + 1)
        if (end > start)
            ParseAddressLine(all.sliced(start, end - start));
}

namespace {

// A number with "." as the separator, blanks around it allowed.
bool ReadNumber(QByteArrayView field, double &value) {
    field = field.trimmed();
    const char *end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    return !field.isEmpty() && error == std::errc() && stop == end;
}

} // namespace

void TCacher::ParseAddressLine(QByteArrayView line) {
    QByteArrayView fields[3];
    int count = 0;
    for (qsizetype start = 0, end; count < 3 && (end = line.indexOf(';', start)) >= 0; start = end + 1)
        fields[count++] = line.sliced(start, end - start);
    double lon = 0, lat = 0;
    if (count < 2 || !ReadNumber(fields[0], lon) || !ReadNumber(fields[1], lat))
        return;
    const double dist2 = (QueryLon - lon) * (QueryLon - lon) + (QueryLat - lat) * (QueryLat - lat);
    if (!(dist2 < MaxDist2))
        return;
    Entries.push_back({count > 2 ? DecodeName(fields[2]) : QString(), QString(), lon, lat, dist2});
}

QString TCacher::DecodeName(QByteArrayView bytes) {
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : FromWin1251(bytes.toByteArray());
}

QString TCacher::NearestAddressName() const {
    const TObjInfo *nearest = nullptr;
    for (const TObjInfo &entry : Entries)
        if (!nearest || entry.Dist2 < nearest->Dist2)
            nearest = &entry;
    return nearest ? nearest->Name : QString();
}

