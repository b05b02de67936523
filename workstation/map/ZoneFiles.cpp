#include "workstation/map/ZoneFiles.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/PlaceRange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace {

constexpr int PointsPerKey = 12;

QString Tr(const char *text) { return QCoreApplication::translate("ZoneFiles", text); }

QString Shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The file's text; a missing file is empty, one that exists but cannot be
// read is an error.
QString ReadText(const QString &path) {
    QFile file(path);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        throw EZoneFileError(Tr("The file %1 cannot be read: %2").arg(Shown(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EZoneFileError(Tr("The file %1 cannot be read: %2").arg(Shown(path), file.errorString()));
    return ZoneFiles::DecodeText(bytes);
}

// A settings file read once from its decoded text; read only.
class TReadOnlyIniFile : public TCustomIniFile {
public:
    explicit TReadOnlyIniFile(const QString &path) : TCustomIniFile(path) {
        document_ = IniDocument::FromText(ReadText(path));
    }
    void UpdateFile() override {}
};

// A number of a point, or the error that names its place.
double ToNumber(const QString &text, const QString &error) {
    double value = 0;
    if (!TryStrToFloat(text, u'.', &value))
        throw EZoneFileError(error);
    return value;
}

// The texts of the keys Pts0 .. Pts<count - 1> of a section joined in order;
// a missing key adds nothing.
QString JoinedPointTexts(const TReadOnlyIniFile &ini, const QString &section, qint32 count) {
    std::vector<std::pair<qint32, QString>> keys;
    for (const QString &key : ini.ReadSection(section)) {
        if (!key.startsWith(QLatin1String("pts"), Qt::CaseInsensitive))
            continue;
        const QString digits = key.mid(3);
        bool ok = false;
        const qint32 number = digits.toInt(&ok);
        if (ok && number >= 0 && number < count && digits == QString::number(number))
            keys.emplace_back(number, ini.ReadString(section, key, QString()));
    }
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString text;
    for (const auto &entry : keys)
        text += entry.second;
    return text;
}

// The point, or the error that names its place: numbers that are no place
// on the earth are damage, not a zone.
TZonePoint WorldPoint(double lat, double lon, const QString &place) {
    if (!PlaceRange::IsWorldPlace(lon, lat))
        throw EZoneFileError(place + Tr("the point %1,%2 lies outside the latitudes -90..90 or the longitudes "
                                        "-180..180.")
                                         .arg(QString::number(lat), QString::number(lon)));
    TZonePoint point;
    point.Lat = lat;
    point.Lon = lon;
    return point;
}

// "lat,lon;" pieces; a piece that is not two parts separated by "," is
// skipped, one whose parts are not numbers is an error.
TZonePointsList ParsePointText(const QString &text, const QString &path, const QString &section) {
    static const QRegularExpression separators(QStringLiteral("[;\\s]"));
    const QString place = Tr("The file %1, section [%2]: ").arg(Shown(path), section);
    TZonePointsList points;
    for (const QString &piece : text.split(separators)) {
        const QStringList parts = piece.split(u',');
        if (parts.size() != 2)
            continue;
        const QString error =
            Tr("The file %1, section [%2]: the point \"%3\" is not a pair of numbers.").arg(Shown(path), section, piece);
        const double lat = ToNumber(parts[0], error);
        points.push_back(WorldPoint(lat, ToNumber(parts[1], error), place));
    }
    return points;
}

QString PointText(const TZonePoint &point) {
    return FormatFloat(QStringLiteral("0.000000"), point.Lat, u'.') + u',' +
           FormatFloat(QStringLiteral("0.000000"), point.Lon, u'.') + u';';
}

} // namespace

EZoneFileError::EZoneFileError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace ZoneFiles {

QString DecodeText(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1251("windows-1251");
    return windows1251.decode(bytes);
}

std::vector<TZone> ReadZoneList(const QString &path) {
    const TReadOnlyIniFile ini(path);
    // A count beyond the zone sections of the file cannot be meant: it would
    // make that many empty zones out of nothing ([Main] is no zone).
    const QStringList sections = ini.ReadSections();
    const auto zoneSections = std::count_if(sections.begin(), sections.end(), [](const QString &name) {
        return name.compare(QLatin1String("Main"), Qt::CaseInsensitive) != 0;
    });
    const qint32 count = std::min<qint32>(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Num"), 0),
                                          qint32(zoneSections));
    std::vector<TZone> zones;
    for (qint32 i = 0; i < count; ++i) {
        const QString section = QString::number(i);
        TZone zone;
        zone.Name = ini.ReadString(section, QStringLiteral("Name"), section);
        zone.Type = quint32(ini.ReadInteger(section, QStringLiteral("Type"), 0));
        zone.Visible = ini.ReadBool(section, QStringLiteral("Visible"), true);
        zone.Active = ini.ReadBool(section, QStringLiteral("Active"), true);
        zone.Address = ini.ReadString(section, QStringLiteral("Add"), QString());
        zone.Radius = ini.ReadInteger(section, QStringLiteral("Rad"), 100);
        zone.Icon = ini.ReadInteger(section, QStringLiteral("Icon"), 0);
        const qint32 keys = ini.ReadInteger(section, QStringLiteral("PtsN"), 0);
        zone.Points = ParsePointText(JoinedPointTexts(ini, section, keys), path, section);
        zones.push_back(std::move(zone));
    }
    return zones;
}

std::vector<TZone> ReadCplFile(const QString &path) {
    const TReadOnlyIniFile ini(path);
    std::vector<TZone> zones;
    const QString points = QStringLiteral("Points");
    for (const QString &key : ini.ReadSection(points)) {
        const QString section = ini.ReadString(points, key, QString());
        TZone zone;
        zone.Type = TZone::Circle;
        zone.Name = ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("0"));
        zone.Radius = ini.ReadInteger(section, QStringLiteral("Radius"), 0);
        zone.Icon = ini.ReadInteger(section, QStringLiteral("Image"), 0);
        zone.Address = ini.ReadString(section, QStringLiteral("Address"), QString());
        zone.Points.push_back(WorldPoint(ini.ReadFloat(section, QStringLiteral("Lat"), 0),
                                         ini.ReadFloat(section, QStringLiteral("Long"), 0),
                                         Tr("The file %1, section [%2]: ").arg(Shown(path), section)));
        zones.push_back(std::move(zone));
    }
    return zones;
}

std::vector<TZone> ReadChpFile(const QString &path) {
    QString text = ReadText(path);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression valueSeparators(QStringLiteral("[,\\s]+"));
    std::vector<TZone> zones;
    // One zone is assembled for the whole file: a field a zone leaves out
    // is the one of the zone before it. Each "Prms" line copies the points
    // assembled, so a short file could ask for a square of its own size:
    // the zones may hold no more points than the file has characters.
    const qsizetype pointBudget = text.size();
    qsizetype pointsTaken = 0;
    TZone zone;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QLatin1String("Name"))) {
            zone.Name = line.mid(5);
            zone.Type = TZone::Polygon;
        } else if (line.startsWith(QLatin1String("Addr"))) {
            zone.Address = line.mid(5);
        } else if (line.startsWith(QLatin1String("PExt"))) {
            const QString place = Tr("The file %1, line %2: ").arg(Shown(path), QString::number(index + 1));
            const QStringList values =
                line.mid(6, std::max<qsizetype>(0, line.size() - 7)).split(valueSeparators, Qt::SkipEmptyParts);
            if (values.size() % 2 != 0)
                throw EZoneFileError(place + Tr("the last value has no partner."));
            const auto error = [&](const QString &value) { return place + Tr("\"%1\" is not a number.").arg(value); };
            zone.Points.clear();
            for (qsizetype i = 0; i < values.size(); i += 2) {
                const double lat = ToNumber(values[i], error(values[i]));
                zone.Points.push_back(WorldPoint(lat, ToNumber(values[i + 1], error(values[i + 1])), place));
            }
        } else if (line.startsWith(QLatin1String("Prms"))) {
            pointsTaken += qsizetype(zone.Points.size());
            if (pointsTaken > pointBudget)
                throw EZoneFileError(Tr("The file %1, line %2: the zones repeat more points than the file holds.")
                                         .arg(Shown(path), QString::number(index + 1)));
            zones.push_back(zone);
        }
    }
    return zones;
}

void WriteZoneList(const TZonesList &zones, const QString &path) {
    try {
        TMemIniFile ini(path);
        ini.Clear();
        ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Num"), qint32(zones.size()));
        int number = 0;
        for (const auto &entry : zones) {
            const TZone &zone = entry.second;
            const QString section = QString::number(number++);
            ini.WriteString(section, QStringLiteral("Name"), zone.Name);
            ini.WriteInteger(section, QStringLiteral("Type"), qint32(zone.Type));
            ini.WriteBool(section, QStringLiteral("Visible"), zone.Visible);
            ini.WriteBool(section, QStringLiteral("Active"), zone.Active);
            ini.WriteString(section, QStringLiteral("Add"), zone.Address);
            // Full keys of twelve points go in as they fill up; the rest
            // follows Rad and Icon, as the file has always been laid out.
            int key = 0;
            QString pending;
            int inKey = 0;
            for (const TZonePoint &point : zone.Points) {
                pending += PointText(point);
                if (++inKey == PointsPerKey) {
                    ini.WriteString(section, QStringLiteral("Pts%1").arg(key++), pending);
                    pending.clear();
                    inKey = 0;
                }
            }
            ini.WriteInteger(section, QStringLiteral("Rad"), zone.Radius);
            ini.WriteInteger(section, QStringLiteral("Icon"), zone.Icon);
            if (inKey > 0)
                ini.WriteString(section, QStringLiteral("Pts%1").arg(key), pending);
            ini.WriteInteger(section, QStringLiteral("PtsN"), key + 1);
        }
        ini.UpdateFile();
    } catch (const EIniFileException &error) {
        throw EZoneFileError(error.Message());
    }
}

void AddZones(TZonesList &zones, std::vector<TZone> added) {
    for (TZone &zone : added)
        zones.emplace(NextZoneKey(zones), std::move(zone));
}

} // namespace ZoneFiles
