/*
 * Reads zone lists and control-point files into zones and writes zone lists back. Reading goes
 * from bytes to decoded text, through a check that every line fits a settings file, and then
 * section by section into zones; the first bad value throws and ends it. The strict list reader is
 * the tolerant one with its damage text turned back into an exception. Writer and reader depend on
 * each other's layout: sections numbered from 0 without gaps, point texts that end in ";", and
 * PtsN in each section.
 */
#include "workstation/map/geofences/ZoneFiles.h"

#include "workstation/map/geofences/ZoneFileParts.h"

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

using namespace ZoneFileParts;

namespace {

// Binds the writer only: 30 points become Pts0 and Pts1 with twelve each and Pts2 with six. The
// reader joins the texts before it splits them, so it takes keys of another length as well.
constexpr int PointsPerKey = 12;

QString ReadText(const QString &path) { return ZoneFiles::DecodeText(ReadBytes(path)); }

// A settings file read once from its decoded text; read only. The program
// writes these files itself, so a line no settings file holds is damage
// (garbage, NUL bytes, a cut or shifted file), never something to pass over.
class TReadOnlyIniFile : public TTextIniFile {
public:
    // The text is checked before the base class is built from it, which is why CheckedText is
    // static and gets all it needs as arguments.
    TReadOnlyIniFile(const QString &path, TZoneFileKind readAs) : TTextIniFile(path, CheckedText(path, readAs)) {}

private:
    static QString CheckedText(const QString &path, TZoneFileKind readAs) {
        const QString text = ReadText(path);
        // 0 stands for no foreign line. With one present, TextKind can answer only a point file or
        // nothing; for nothing RefuseOtherKind returns and the damage error below is thrown.
        if (const qsizetype line = IniDocument::FirstForeignLine(text)) {
            RefuseOtherKind(path, TextKind(text), readAs);
            throw EZoneFileError(Tr("The file %1, line %2: the line is no part of a settings file; the file is "
                                    "damaged.")
                                     .arg(Shown(path), QString::number(line)));
        }
        return text;
    }
};

QString SectionPlace(const QString &path, const QString &section) {
    return Tr("The file %1, section [%2]: ").arg(Shown(path), section);
}

// A whole number the reader cannot do without; its absence or another text
// is damage.
qint32 RequiredCount(const TReadOnlyIniFile &ini, const QString &path, const QString &section, const QString &key) {
    // A missing key and a bad text get separate messages. "12" gives 12; an empty text, "12a",
    // "-1" and a number too large for 32 bits are refused.
    if (!ini.ValueExists(section, key))
        throw EZoneFileError(SectionPlace(path, section) +
                             Tr("the key %1 is missing; the file is damaged or cut off.").arg(key));
    const QString text = ini.ReadString(section, key, QString());
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    if (!ok || value < 0)
        throw EZoneFileError(SectionPlace(path, section) +
                             Tr("the key %1 is \"%2\", not a count; the file is damaged or cut off.").arg(key, text));
    return value;
}

// A radius in metres; the key's default when it is missing or not a number
// (as the file has always been read), an error when it is negative.
qint32 Radius(const TReadOnlyIniFile &ini, const QString &path, const QString &section, const QString &key,
              qint32 defaultValue) {
    const qint32 radius = ini.ReadInteger(section, key, defaultValue);
    if (radius < 0)
        throw EZoneFileError(SectionPlace(path, section) + Tr("the radius %1 is negative.").arg(radius));
    return radius;
}

// A degree value of a control point. A missing, empty or other text is a cut
// or damaged file: read as 0 it would put the point off the coast of Africa.
double Degrees(const TReadOnlyIniFile &ini, const QString &path, const QString &section, const QString &key) {
    const QString text = ini.ReadString(section, key, QString());
    return ToNumber(text, SectionPlace(path, section) +
                              Tr("the value %1 \"%2\" is no number of degrees; the file is damaged or cut off.")
                                  .arg(key, text));
}

// The texts of the keys Pts0 .. Pts<count - 1> of a section joined in order;
// a missing key adds nothing.
QString JoinedPointTexts(const TReadOnlyIniFile &ini, const QString &section, qint32 count) {
    // Goes through the keys that are there instead of counting up to `count`, so a huge PtsN in a
    // damaged file costs no long loop.
    std::vector<std::pair<qint32, QString>> keys;
    for (const QString &key : ini.ReadSection(section)) {
        if (!key.startsWith(QLatin1String("pts"), Qt::CaseInsensitive))
            continue;
        const QString digits = key.mid(3);
        bool ok = false;
        const qint32 number = digits.toInt(&ok);
        // The digits must be the plain form of the number: "Pts01" is passed over, or its text
        // would be joined beside that of Pts1. Keys at or above the count are left out too.
        if (ok && number >= 0 && number < count && digits == QString::number(number))
            keys.emplace_back(number, ini.ReadString(section, key, QString()));
    }
    // The order of the points is the shape of the zone, so it comes from the key numbers, Pts2
    // before Pts10, and not from where the keys stand in the file.
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString text;
    for (const auto &entry : keys)
        text += entry.second;
    return text;
}

// "lat,lon;" pieces; a piece that is not two parts separated by "," is
// skipped, one whose parts are not numbers is an error.
TZonePointsList ParsePointText(const QString &text, const QString &path, const QString &section) {
    // "55.1,37.2;55.3,37.4;" splits into two points and an empty last piece, which has one part
    // instead of two and is skipped. The points get no Index here; the map editing numbers them
    // when it lays out the handles.
    static const QRegularExpression separators(QStringLiteral("[;\\s]"));
    const QString place = SectionPlace(path, section);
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

// 55.75 and 37.5 give "55.750000,37.500000;". Six decimals keep a latitude to about a tenth of a
// metre. The closing ";" is needed, since the texts of several keys are joined with nothing
// between them.
QString PointText(const TZonePoint &point) {
    return FormatFloat(QStringLiteral("0.000000"), point.Lat, u'.') + u',' +
           FormatFloat(QStringLiteral("0.000000"), point.Lon, u'.') + u';';
}

} // namespace

namespace ZoneFiles {

QString DecodeText(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works when its result is converted to QString; with `auto` here hasError would
    // be asked before anything was decoded.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1251("windows-1251");
    return windows1251.decode(bytes);
}

// A missing file gives no zones and an empty Damage, just like a list of none. Zones read before
// an error stay in the result, because they are stored outside the try block.
TZoneListRead ReadZoneListUpToDamage(const QString &path) {
    TZoneListRead read;
    if (!QFile::exists(path))
        return read;
    try {
        const TReadOnlyIniFile ini(path, TZoneFileKind::ZoneList);
        const QString main = QStringLiteral("Main");
        const QStringList sections = ini.ReadSections();
        // Section names compare without regard to case, so "main" is not taken for a zone. The
        // number serves only to choose and fill the error text below.
        const auto zoneSections = std::count_if(sections.begin(), sections.end(), [&](const QString &name) {
            return name.compare(main, Qt::CaseInsensitive) != 0;
        });
        if (!ini.ValueExists(main, QStringLiteral("Num")))
            RefuseOtherKind(path, SettingsKind(ini), TZoneFileKind::ZoneList);
        // The program writes the count even for no zones.
        const qint32 count = RequiredCount(ini, path, main, QStringLiteral("Num"));
        for (qint32 i = 0; i < count; ++i) {
            const QString section = QString::number(i);
            // Num=5 with the sections 0 to 2 fails at section 3, and as 5 > 3 the file is called
            // cut off. Num=3 with the sections 0, 1 and 5 fails at section 2 with the other
            // message. Sections beyond the count are not read.
            if (!ini.SectionExists(section) && count > zoneSections)
                throw EZoneFileError(
                    Tr("The file %1 names %2 zones in [Main] but holds %3; the file is cut off or damaged.")
                        .arg(Shown(path), QString::number(count), QString::number(zoneSections)));
            if (!ini.SectionExists(section))
                throw EZoneFileError(SectionPlace(path, section) + Tr("the section is missing; the file is damaged."));
            TZone zone;
            zone.Name = ini.ReadString(section, QStringLiteral("Name"), section);
            zone.Type = quint32(ini.ReadInteger(section, QStringLiteral("Type"), 0));
            zone.Visible = ini.ReadBool(section, QStringLiteral("Visible"), true);
            zone.Active = ini.ReadBool(section, QStringLiteral("Active"), true);
            zone.Address = ini.ReadString(section, QStringLiteral("Add"), QString());
            zone.Radius = Radius(ini, path, section, QStringLiteral("Rad"), 100);
            zone.Icon = ini.ReadInteger(section, QStringLiteral("Icon"), 0);
            // PtsN is the last key of a zone: a section without it was cut off.
            const qint32 keys = RequiredCount(ini, path, section, QStringLiteral("PtsN"));
            zone.Points = ParsePointText(JoinedPointTexts(ini, section, keys), path, section);
            // Added last, so a zone whose section throws halfway never gets into the list.
            read.Zones.push_back(std::move(zone));
        }
    } catch (const EZoneFileError &error) {
        read.Damage = error.Message();
    }
    return read;
}

std::vector<TZone> ReadZoneList(const QString &path) {
    TZoneListRead read = ReadZoneListUpToDamage(path);
    if (!read.Damage.isEmpty())
        throw EZoneFileError(read.Damage);
    // The move is needed: a member of a local object is not moved out by a plain return, and the
    // zones would be copied.
    return std::move(read.Zones);
}

std::vector<TZone> ReadCplFile(const QString &path) {
    if (!QFile::exists(path))
        return {};
    const TReadOnlyIniFile ini(path, TZoneFileKind::ControlPoints);
    std::vector<TZone> zones;
    const QString points = QStringLiteral("Points");
    if (!ini.SectionExists(points)) {
        RefuseOtherKind(path, SettingsKind(ini), TZoneFileKind::ControlPoints);
        throw EZoneFileError(Tr("The file %1 has no [Points] section; it is no control-point file or it is damaged.")
                                 .arg(Shown(path)));
    }
    // The values under [Points] are section names; the keys themselves appear only in the error
    // text. The zones follow the order of the keys, and two keys naming one section give two
    // zones.
    for (const QString &key : ini.ReadSection(points)) {
        const QString section = ini.ReadString(points, key, QString());
        if (!ini.SectionExists(section))
            throw EZoneFileError(SectionPlace(path, points) +
                                 Tr("the key %1 names the section [%2], which is missing; the file is cut off or "
                                    "damaged.")
                                     .arg(key, section));
        TZone zone;
        zone.Type = TZone::Circle;
        zone.Name = ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("0"));
        zone.Radius = Radius(ini, path, section, QStringLiteral("Radius"), 0);
        zone.Icon = ini.ReadInteger(section, QStringLiteral("Image"), 0);
        zone.Address = ini.ReadString(section, QStringLiteral("Address"), QString());
        const double lat = Degrees(ini, path, section, QStringLiteral("Lat"));
        zone.Points.push_back(
            WorldPoint(lat, Degrees(ini, path, section, QStringLiteral("Long")), SectionPlace(path, section)));
        zones.push_back(std::move(zone));
    }
    return zones;
}

void WriteZoneList(const TZonesList &zones, const QString &path) {
    try {
        TMemIniFile ini(path);
        // Clears whatever the object holds, so that going from five zones to three leaves no
        // sections 3 and 4 behind.
        ini.Clear();
        ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Num"), qint32(zones.size()));
        int number = 0;
        for (const auto &entry : zones) {
            const TZone &zone = entry.second;
            // Sections are numbered by position, not by zone number: zones 4 and 9 become sections
            // 0 and 1. The numbers in the map are therefore not kept across saving and reading.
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
            // One more than the number of full keys: 30 points give 3, and 24 points also give 3
            // although there is no Pts2, which the reader passes over. Written last, since the
            // reader takes a section without it for cut off.
            ini.WriteInteger(section, QStringLiteral("PtsN"), key + 1);
        }
        ini.UpdateFile();
    } catch (const EIniFileException &error) {
        // Callers have one type of error to catch for reading and writing alike.
        throw EZoneFileError(error.Message());
    }
}

void AddZones(TZonesList &zones, std::vector<TZone> added) {
    // The next number is asked for anew for each zone, so it takes into account the ones just
    // added.
    for (TZone &zone : added)
        zones.emplace(NextZoneKey(zones), std::move(zone));
}

} // namespace ZoneFiles
