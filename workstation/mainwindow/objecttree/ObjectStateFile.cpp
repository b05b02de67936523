#include "workstation/mainwindow/objecttree/ObjectStateFile.h"

#include "platform/inifile/IniFile.h"
#include "platform/inifile/IniTextWriter.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/PlaceRange.h"

#include <QDate>
#include <QTime>
#include <QtNumeric>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <cmath>
#include <limits>

namespace ObjectStateFile {

namespace {

constexpr TDateTime TwentyMinutes = 20.0 / 1440;

// Colours are kept as their unsigned value; an older signed text reads too.
TColor ReadColor(const TCustomIniFile &file, const QString &section, const QString &key, TColor defaultValue) {
    const QString text = file.ReadString(section, key, QString());
    bool ok = false;
    const quint32 value = text.toUInt(&ok);
    if (ok)
        return value;
    const qint32 signedValue = text.toInt(&ok);
    return ok ? static_cast<TColor>(signedValue) : defaultValue;
}

// A sensor's state is kept as an integer: a value that is not finite is no
// state (0), one beyond the 32-bit integers is held at their ends, so the
// conversion is always defined.
qint32 StateInteger(float value) {
    if (!std::isfinite(value))
        return 0;
    return qint32(std::clamp<double>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// A sensor's value as it is, in the shortest text that reads back the same.
QString ValueText(float value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return QString::fromLatin1(digits, end - digits);
}

// The object whose section is named so, written as Save writes it.
std::optional<qint64> SectionId(QByteArrayView name) {
    qint64 id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    char canonical[24];
    const auto canonicalEnd = std::to_chars(canonical, canonical + sizeof canonical, id).ptr;
    if (name != QByteArrayView(canonical, canonicalEnd - canonical))
        return std::nullopt;
    return id;
}

// "Sst12" and the like, without a heap allocation.
class TSensorKey {
public:
    explicit TSensorKey(unsigned sensorId) {
        digitsEnd_ = std::to_chars(digits_, digits_ + sizeof digits_, sensorId).ptr;
    }
    std::string_view operator()(std::string_view prefix) {
        char *end = std::copy(prefix.begin(), prefix.end(), key_);
        end = std::copy(digits_, digitsEnd_, end);
        return {key_, std::size_t(end - key_)};
    }

private:
    char digits_[12];
    char *digitsEnd_;
    char key_[24];
};

// The keys of one object's section, through either kind of writer.
template <class Fields> void WriteFields(Fields &fields, const TSMovePoint &object) {
    fields.Float("Lon", object.X);
    fields.Float("Lat", object.Y);
    fields.Integer("Sat", object.Satellites);
    fields.Integer("Nav", object.NavValid);
    fields.Text("Adr", object.Address);
    fields.Text("Tim", TimeText(object.LastTime));
    fields.Integer("Drvr", object.DriverCode);
    for (const auto &[sensorId, sensor] : object.Sensors) {
        TSensorKey key(sensorId);
        // "Sst" is what earlier versions read; "Sv" keeps the value's
        // fraction. A value not known is not written at all.
        if (sensor.ValueKnown) {
            fields.Integer(key("Sst"), StateInteger(sensor.Value));
            if (std::isfinite(sensor.Value))
                fields.Text(key("Sv"), ValueText(sensor.Value));
        }
        fields.Text(key("Sd"), sensor.StatusText);
        fields.Integer(key("Sbc"), sensor.StatusColor);
        fields.Integer(key("Sfc"), sensor.StatusTextColor);
    }
}

QString SensorKey(std::string_view prefix, unsigned sensorId) {
    const std::string_view key = TSensorKey(sensorId)(prefix);
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// The saved value with its fraction. A file of an earlier version holds
// integers only: right for a switch's state, but a measured value cut to an
// integer would be a wrong figure, so that is not known until a frame.
void LoadSensorValue(const TCustomIniFile &file, const QString &section, unsigned sensorId, TSensorInfo &sensor) {
    const float value = float(file.ReadFloat(section, SensorKey("Sv", sensorId), qQNaN()));
    const QString wholeKey = SensorKey("Sst", sensorId);
    const bool measured = sensor.SType == TSensorInfo::Analog || sensor.SType == TSensorInfo::Fuel;
    if (std::isfinite(value))
        sensor.SetValue(value);
    else if (!measured && file.ValueExists(section, wholeKey))
        sensor.SetValue(float(file.ReadInteger(section, wholeKey, 0)));
    else
        sensor.ValueKnown = false;
}

void LoadSensor(const TCustomIniFile &file, const QString &section, unsigned sensorId, TSensorInfo &sensor,
                const TReactionInfoMap &reactions) {
    LoadSensorValue(file, section, sensorId, sensor);
    if (sensor.StatusText.isEmpty()) {
        FillSensorStateText(sensor, reactions);
        return;
    }
    sensor.StatusText = file.ReadString(section, SensorKey("Sd", sensorId), sensor.StatusText);
    sensor.StatusColor = ReadColor(file, section, SensorKey("Sbc", sensorId), sensor.StatusColor);
    sensor.StatusTextColor = ReadColor(file, section, SensorKey("Sfc", sensorId), sensor.StatusTextColor);
}

} // namespace

// Dates and times are taken apart here, never as a local date-time, which
// would consult the time zone for every object.
QString TimeText(TDateTime time) {
    return DateOf(time).toString(Qt::ISODate) + u'T' + TimeOf(time).toString(Qt::ISODateWithMs);
}

TDateTime ParseTime(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype t = trimmed.indexOf(u'T');
    if (t > 0) {
        const QDate date = QDate::fromString(trimmed.left(t), Qt::ISODate);
        const QTime time = QTime::fromString(trimmed.mid(t + 1), Qt::ISODateWithMs);
        return date.isValid() && time.isValid() ? EncodeDateTime(date, time) : 0;
    }
    const qsizetype blank = trimmed.indexOf(u' ');
    const QDate date = QDate::fromString(blank < 0 ? trimmed : trimmed.left(blank), QStringLiteral("d.M.yyyy"));
    const QTime time = blank < 0 ? QTime(0, 0) : QTime::fromString(trimmed.mid(blank + 1), QStringLiteral("H:m:s"));
    return date.isValid() && time.isValid() ? EncodeDateTime(date, time) : 0;
}

void Write(TCustomIniFile &file, qint64 id, const TSMovePoint &object) {
    TIniFileSection fields(file, QString::number(id));
    WriteFields(fields, object);
}

void Save(const QString &path, const TSMovePointSet &objects) {
    const QByteArray earlierText = ReadSettingsFileBytes(path);
    TIniTextWriter writer(earlierText.size() + qsizetype(objects.size()) * 64);
    // Sections of objects that are gone stay in the file.
    writer.KeepSections(earlierText, [&objects](QByteArrayView name) {
        const std::optional<qint64> id = SectionId(name);
        return !id || objects.find(quint64(*id)) == objects.end();
    });
    for (const auto &[id, object] : objects) {
        writer.Section(qint64(id));
        WriteFields(writer, object);
    }
    writer.Commit(path, TAtomicFile::SyncLater);
}

void Load(const TCustomIniFile &file, qint64 id, TSMovePoint &object, TDateTime now,
          const TReactionInfoMap &reactions) {
    const QString section = QString::number(id);
    const TDateTime saved = ParseTime(file.ReadString(section, QStringLiteral("Tim"), QString()));
    if (saved < object.LastTime)
        return;
    // A position that is no place on the earth is damage: the object keeps
    // the one it has.
    const double lon = file.ReadFloat(section, QStringLiteral("Lon"), 0);
    const double lat = file.ReadFloat(section, QStringLiteral("Lat"), 0);
    if (PlaceRange::IsWorldPlace(lon, lat)) {
        object.X = lon;
        object.Y = lat;
    }
    object.Satellites = file.ReadInteger(section, QStringLiteral("Sat"), 0);
    object.NavValid = file.ReadInteger(section, QStringLiteral("Nav"), 0);
    object.Address = file.ReadString(section, QStringLiteral("Adr"), QString());
    object.LastTime = saved > now + TwentyMinutes ? 0 : saved;
    object.DriverCode = file.ReadString(section, QStringLiteral("Drvr"), QString()).toUInt();
    for (auto &[sensorId, sensor] : object.Sensors)
        LoadSensor(file, section, sensorId, sensor, reactions);
}

void FillSensorStateText(TSensorInfo &sensor, const TReactionInfoMap &reactions) {
    if (!sensor.ValueKnown)
        return;
    // A switch's REACTION_0 is its active state's, as the path charts and
    // playback and the sensor-use report read it too.
    const int reactionId = sensor.Value != 0 ? sensor.Reaction0 : sensor.Reaction1;
    const auto reaction = reactions.find(static_cast<unsigned>(reactionId));
    if (reaction == reactions.end())
        return;
    sensor.StatusText = reaction->second.StateMsgText;
    sensor.StatusColor = reaction->second.StateMsgBgColor;
    sensor.StatusTextColor = reaction->second.StateMsgFontColor;
}

} // namespace ObjectStateFile
