// The point file (".chp") reader, held to a small multiple of the file: the
// lines are read where they lie in the file's bytes, a line of points is
// counted before its points are kept, and the points a "Prms" line hands
// on go to the zone without a copy (only a zone that repeats the points of
// the one before copies them).

#include "workstation/map/geofences/ZoneFiles.h"

#include "workstation/map/geofences/ZoneFileParts.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

using namespace ZoneFileParts;

namespace {

// The memory the zones may take: a file describes at most this much per byte
// (points of 10 characters, each kept once), and a small file a few zones more.
constexpr qsizetype MemoryPerByteNum = 5, MemoryPerByteDen = 2;
constexpr qsizetype SmallFileMemory = 4 << 20;
constexpr qsizetype DecodeChunk = 1 << 20;

bool IsUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < bytes.size() && !utf8.hasError(); at += DecodeChunk) {
        const QString piece = utf8.decode(bytes.sliced(at, std::min(DecodeChunk, bytes.size() - at)));
        Q_UNUSED(piece);
    }
    return !utf8.hasError();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsValueSeparator(char c) { return c == ',' || IsBlank(c); }

class TChpReader {
public:
    TChpReader(const QString &path, QByteArray bytes)
        : path_(path), bytes_(std::move(bytes)), utf8_(IsUtf8(bytes_)),
          budget_(bytes_.size() / MemoryPerByteDen * MemoryPerByteNum + SmallFileMemory) {}

    std::vector<TZone> Read() {
        // The zones' records first, so their list is made once at its size.
        qsizetype zones = 0;
        ForEachLine([&](QByteArrayView line) {
            if (line.startsWith("Prms")) {
                Charge(qsizetype(sizeof(TZone)));
                ++zones;
            }
        });
        zones_.reserve(std::size_t(zones));
        ForEachLine([&](QByteArrayView line) { ReadLine(line); });
        if (zones_.empty() && !bytes_.isEmpty()) { // a missing file holds no zone
            RefuseOtherKind(path_, TextKind(ZoneFiles::DecodeText(bytes_)), TZoneFileKind::Points);
            throw EZoneFileError(Tr("The file %1 holds no zone (no \"Prms\" line); it is no point file or it is "
                                    "damaged.")
                                     .arg(Shown(path_)));
        }
        return std::move(zones_);
    }

private:
    template <typename F> void ForEachLine(F &&read) {
        QByteArrayView rest(bytes_);
        if (utf8_ && rest.startsWith("\xEF\xBB\xBF"))
            rest = rest.sliced(3);
        for (line_ = 1; !rest.isEmpty(); ++line_) {
            qsizetype end = rest.indexOf('\n');
            if (end < 0)
                end = rest.size();
            QByteArrayView line = rest.first(end);
            rest = rest.sliced(std::min(end + 1, rest.size()));
            if (line.endsWith('\r'))
                line.chop(1);
            read(line);
        }
    }

    void ReadLine(QByteArrayView line) {
        if (line.contains('\0'))
            throw EZoneFileError(Place() + Tr("the line holds NUL bytes; the file is damaged."));
        if (line.startsWith("Name")) {
            assembly_.Name = Text(line).mid(5);
            Charge(assembly_.Name.size() * qsizetype(sizeof(QChar)));
            assembly_.Type = TZone::Polygon;
        } else if (line.startsWith("Addr")) {
            assembly_.Address = Text(line).mid(5);
            Charge(assembly_.Address.size() * qsizetype(sizeof(QChar)));
        } else if (line.startsWith("PExt")) {
            ReadPoints(ValuesOf(line));
        } else if (line.startsWith("Prms")) {
            AddZone();
        }
    }

    // The text between the sixth character and the last one.
    QByteArrayView ValuesOf(QByteArrayView line) const {
        const qsizetype start = CharEnd(line, 0, 6);
        qsizetype end = line.size();
        if (end > start) {
            --end;
            while (utf8_ && end > start && (quint8(line[end]) & 0xC0) == 0x80)
                --end;
        }
        return end > start ? line.sliced(start, end - start) : QByteArrayView();
    }

    // The byte after `count` characters from `at`.
    qsizetype CharEnd(QByteArrayView line, qsizetype at, int count) const {
        for (int i = 0; i < count && at < line.size(); ++i) {
            ++at;
            while (utf8_ && at < line.size() && (quint8(line[at]) & 0xC0) == 0x80)
                ++at;
        }
        return at;
    }

    void ReadPoints(QByteArrayView values) {
        qsizetype count = 0;
        ForEachValue(values, [&](QByteArrayView) { ++count; });
        if (count % 2 != 0)
            throw EZoneFileError(Place() + Tr("the last value has no partner."));
        assembly_.Points = {};
        pointsInLast_ = false;
        Charge(count / 2 * qsizetype(sizeof(TZonePoint)));
        assembly_.Points.reserve(std::size_t(count / 2));
        double lat = 0;
        bool haveLat = false;
        ForEachValue(values, [&](QByteArrayView value) {
            const QString text = Text(value);
            const double number = ToNumber(text, Place() + Tr("\"%1\" is not a number.").arg(text));
            if (!haveLat) {
                lat = number;
            } else {
                assembly_.Points.push_back(WorldPoint(lat, number, Place()));
            }
            haveLat = !haveLat;
        });
    }

    template <typename F> static void ForEachValue(QByteArrayView values, F &&take) {
        qsizetype at = 0;
        while (at < values.size()) {
            while (at < values.size() && IsValueSeparator(values[at]))
                ++at;
            const qsizetype start = at;
            while (at < values.size() && !IsValueSeparator(values[at]))
                ++at;
            if (at > start)
                take(values.sliced(start, at - start));
        }
    }

    // A zone of the assembly: the points of the last "PExt" go to it, or it
    // repeats those of the zone before.
    void AddZone() {
        TZone zone;
        zone.Name = assembly_.Name;
        zone.Address = assembly_.Address;
        zone.Type = assembly_.Type;
        if (!pointsInLast_) {
            zone.Points = std::exchange(assembly_.Points, {});
            pointsInLast_ = true;
        } else if (!zones_.empty()) {
            Charge(qsizetype(zones_.back().Points.size() * sizeof(TZonePoint)));
            zone.Points = zones_.back().Points;
        }
        zones_.push_back(std::move(zone));
    }

    void Charge(qsizetype bytes) {
        used_ += bytes;
        if (used_ > budget_)
            throw EZoneFileError(Place() + Tr("the zones need more memory than a point file of this size can "
                                              "describe; the file is damaged."));
    }

    QString Text(QByteArrayView bytes) const {
        if (utf8_)
            return QString::fromUtf8(bytes);
        QStringDecoder windows1251("windows-1251");
        return windows1251.decode(bytes);
    }

    QString Place() const { return Tr("The file %1, line %2: ").arg(Shown(path_), QString::number(line_)); }

    const QString path_;
    const QByteArray bytes_;
    const bool utf8_;
    const qsizetype budget_;
    qsizetype used_ = 0;
    qsizetype line_ = 0;
    // One zone is assembled for the whole file: a field a zone leaves out is
    // the one of the zone before it.
    TZone assembly_;
    bool pointsInLast_ = false; // the assembly's points went to the last zone
    std::vector<TZone> zones_;
};

} // namespace

namespace ZoneFiles {

std::vector<TZone> ReadChpFile(const QString &path) { return TChpReader(path, ReadBytes(path)).Read(); }

} // namespace ZoneFiles
