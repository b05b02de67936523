/*
 * Turns rows of the object, sensor, command, maintenance, reaction and driver lists into the
 * records the program works with. The conversions read columns by name through TLocalRowReader,
 * and TDbRowReader puts a database cursor behind that same interface, so one conversion serves
 * server rows and cached rows. Sensors and reactions are merged into a map the caller keeps,
 * commands, maintenance entries and drivers are returned as new records, and an object is filled
 * in place. Only the object conversion also reads the groups file and depends on where the row
 * came from.
 */
#include "workstation/core/ListRows.h"

#include "platform/db/DbQuery.h"
#include "platform/inifile/IniFile.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

// The column names are read once, here, so the reader fits only the result set open at this
// moment. Names are kept in upper case, and when two columns share a name the later one is found.
TDbRowReader::TDbRowReader(DbQuery &query) : query_(query), row_(query) {
    for (int column = 0; column < query.FieldCount(); ++column)
        columns_.insert(query.FieldName(column).toUpper(), column);
}

int TDbRowReader::ColumnCount() const { return row_.ColumnCount(); }

QString TDbRowReader::ColumnName(int column) const { return row_.ColumnName(column); }

QVariant TDbRowReader::Value(int column) const { return row_.Value(column); }

// Case does not matter: the name is raised to upper case like the keys of the map. An unknown
// column gives -1.
int TDbRowReader::FindColumn(const QString &name) const { return columns_.value(name.toUpper(), -1); }

// Integers are reported as LargeInt whatever their width in the database, so no value is too wide
// for the type told. A field of kind Null has no type to tell and is reported as Text.
TFieldType TDbRowReader::ColumnType(int column) const {
    switch (query_.Field(column).Type()) {
    case DbValue::Kind::Integer: return TFieldType::LargeInt;
    case DbValue::Kind::Float: return TFieldType::Float;
    case DbValue::Kind::DateTime: return TFieldType::DateTime;
    case DbValue::Kind::Bytes: return TFieldType::Blob;
    case DbValue::Kind::Null:
    case DbValue::Kind::Text: break;
    }
    return TFieldType::Text;
}

namespace {

const QString NameTemplate = QStringLiteral("%Name%");

// A null IMAGE empties the picture, an empty one or one of an unknown kind
// leaves it; a JPEG or a bitmap that cannot be decoded leaves it too.
void LoadPicture(QImage &picture, const TLocalRowReader &row) {
    if (row.IsNull(QStringLiteral("IMAGE"))) {
        picture = QImage();
        return;
    }
    const QByteArray bytes = row.AsBytes(QStringLiteral("IMAGE"));
    if (bytes.isEmpty())
        return;
    // The first byte picks the decoder: 0xFF opens a JPEG and 'B' the "BM" of a bitmap. Decoding
    // goes into a separate image because a failed loadFromData leaves its target null, which would
    // wipe the picture already held.
    const char *format = bytes.front() == '\xFF' ? "JPEG" : bytes.front() == 'B' ? "BMP" : nullptr;
    QImage image;
    if (format && image.loadFromData(bytes, format))
        picture = image;
}

// Multiplies in single precision and cuts towards zero: 15 with a factor of 0.5 gives 7, and -15
// gives -7.
int Scaled(const TLocalRowReader &row, const QString &column, float factor) {
    return int(std::trunc(float(row.AsInteger(column)) * factor));
}

} // namespace

QString OneLineDescription(const QString &text) {
    // The pair \r\n stands first in the pattern so that it counts as one break and not two.
    // "a\r\nb\r\n" gives " a b"; an empty line in the middle still adds its blank, so "a\n\nb"
    // gives " a  b". An empty text stays empty.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line break starts no line
    QString result;
    for (const QString &line : lines)
        result += u' ' + line;
    return result;
}

// The name, label template, description and type are taken from the row alone under
// ServerReplacingLocal; otherwise the groups file is asked first and a default is used where it
// has no key. The line type, speeds and icon settings come from the groups file under every
// source. The object may already hold an earlier row's values, which are overwritten here.
void FillObjectFromRow(TSMovePoint &object, const TLocalRowReader &row, const TCustomIniFile &groups,
                       TObjectRowSource source, float fuelSensitivity) {
    const bool replaceLocal = source == TObjectRowSource::ServerReplacingLocal;
    const bool fromCache = source == TObjectRowSource::Cache;
    auto text = [&row](const char *column) { return row.AsString(QString::fromLatin1(column)); };
    auto number = [&row](const char *column) { return row.AsInteger(QString::fromLatin1(column)); };
    auto real = [&row](const char *column) { return float(row.AsFloat(QString::fromLatin1(column))); };
    auto isNull = [&row](const char *column) { return row.IsNull(QString::fromLatin1(column)); };
    // The section name is the identifier in decimal, so the object 1205 has its overrides in
    // [1205].
    const QString section = QString::number(row.AsLargeInt(QStringLiteral("GROUP_ID")));

    const QString serverName = text("GROUP_NAME").trimmed();
    object.Name = replaceLocal ? serverName : groups.ReadString(section, QStringLiteral("Name"), serverName);
    // A start from the cache takes the label template from where a start
    // from the server takes it, so the labels do not change with the start.
    object.MapTextTemplate =
        replaceLocal ? text("MAPTEXTTPL") : groups.ReadString(section, QStringLiteral("MapText"), NameTemplate);
    const QString description = OneLineDescription(text("DESCRIPTION"));
    object.Description = replaceLocal ? description : groups.ReadString(section, QStringLiteral("Desc"), description);
    object.LineType = quint16(groups.ReadInteger(section, QStringLiteral("LineType"), 0));
    object.MinVel = quint16(groups.ReadInteger(section, QStringLiteral("MinVel"), 30));
    object.MaxVel = quint16(groups.ReadInteger(section, QStringLiteral("MaxVel"), 90));
    const int type = number("OBJECT_TYPE");
    object.ObjectType = replaceLocal ? type : groups.ReadInteger(section, QStringLiteral("Type"), type);
    object.IconType = groups.ReadInteger(section, QStringLiteral("IconType"), 0);
    // Without an Image key the symbol follows the row's own type, not the type the groups file may
    // have put in its place; a row from the cache gets 0 instead.
    object.MapSymbol = groups.ReadInteger(section, QStringLiteral("Image"), fromCache ? 0 : type);

    object.RegNum = text("REGNUM");
    object.VIN = text("VIN");
    object.SplitModel(text("MODEL"));
    object.Category = text("CATEGORY");
    object.EngineNum = text("ENGINENUM");
    object.SIM = text("SIM");
    // Called after the name, template and text fields are set, so that it works on this row's
    // values and not on those the object held before.
    object.UpdateMapText();

    // The four rates arrive in hundredths: 850 becomes 8.5.
    object.Rash = real("RASH") * 0.01f;
    object.Rash2 = real("RASH2") * 0.01f;
    object.Rash_2 = real("RASH_2") * 0.01f;
    object.Rash2_2 = real("RASH2_2") * 0.01f;
    object.Options = quint16(number("OPTIONS"));
    object.SOptions = quint16(number("SOPTIONS"));
    object.FuelVol = number("FUELVOL");
    object.FuelVol2 = number("FUELVOL2");
    // The cache keeps the server's thresholds; only a server load scales them.
    const float factor = fromCache ? 1.0f : fuelSensitivity;
    object.DeltaFuelPlus = Scaled(row, QStringLiteral("DELTAFUELPLUS"), factor);
    object.DeltaFuelMinus = Scaled(row, QStringLiteral("DELTAFUELMINUS"), factor);
    object.DeltaFuelPlus2 = Scaled(row, QStringLiteral("DELTAFUELPLUS2"), factor);
    object.DeltaFuelMinus2 = Scaled(row, QStringLiteral("DELTAFUELMINUS2"), factor);
    object.Voltage = number("VOLTAGE");
    object.Voltage2 = number("VOLTAGE2");
    object.FullProvider = number("FULLPROVIDER");
    object.FullProvider2 = number("FULLPROVIDER2");

    // Seconds become a fraction of a day: 120 gives 120 / 86400, about 0.00139. A 0 selects the
    // default, which is 60 seconds for MinRun and 120 seconds for MinStay, in the same unit.
    const int minRun = number("MIN_RUN");
    object.MinRun = minRun != 0 ? float(minRun) / 86400 : 0.00069444446f;
    const int minStay = number("MIN_STAY");
    object.MinStay = minStay != 0 ? float(minStay) / 86400 : 0.0013888889f;
    // Only a null gives the neutral coefficient 1; a stored 0 is kept as 0.
    object.OdoCoeff = isNull("ODO_COEFF") ? 1.0f : real("ODO_COEFF");
    object.WorkKoeff = real("WORK_KOEFF");
    object.WorkKoeff2 = real("WORK_KOEFF2");
    // One column carries both ends of the summer: the low byte is the start and the next byte the
    // end, so 2308 (0x0904) gives 4 and 9. A null gives the same pair.
    if (isNull("SUMMER_START")) {
        object.SummerStart = 4;
        object.SummerEnd = 9;
    } else {
        const int summer = number("SUMMER_START");
        object.SummerStart = quint16(summer & 0xFF);
        object.SummerEnd = quint16((summer >> 8) & 0xFF);
    }
    const int waitTime = number("WAITTIME");
    // A 0 is turned into 0xFFFF, so readers of WaitTime do not meet 0 for such a row.
    object.WaitTime = waitTime == 0 ? 0xFFFF : quint16(waitTime);
    // Filling an object again also takes it off the map; a caller that wants it shown must set
    // this after the call.
    object.ShowOnMap = false;
    LoadPicture(object.Picture, row);
}

QString SensorFormat(const TLocalRowReader &row) {
    const QString format = row.AsString(QStringLiteral("UFORMAT"));
    return format.isEmpty() ? QStringLiteral("0.0") : format;
}

void MergeSensorRow(TSensorInfoSet &sensors, const TLocalRowReader &row) {
    const int id = row.AsInteger(QStringLiteral("ID"));
    // The reference points into the caller's set, so a sensor already there is updated in place.
    // Clearing Stale marks it as met; sensors without a row keep whatever flag they had.
    TSensorInfo &sensor = sensors[unsigned(id)];
    sensor.Stale = false;
    sensor.Name = row.AsString(QStringLiteral("NAME"));
    sensor.SType = quint8(row.AsInteger(QStringLiteral("S_TYPE")));
    sensor.UFormat = SensorFormat(row);
    sensor.Id = id;
    sensor.Reaction0 = row.AsInteger(QStringLiteral("REACTION_0"));
    sensor.Reaction1 = row.AsInteger(QStringLiteral("REACTION_1"));
    // The column counts from 1 and the field from 0: 3 becomes 2, while 0 and 1 both become 0.
    sensor.MappedIn = std::max(row.AsInteger(QStringLiteral("MAPPED_IN")) - 1, 0);
    sensor.TrackColumn = TSensorInfo::TrackColumnFor(id);
}

TCommandInfo CommandFromRow(const TLocalRowReader &row) {
    TCommandInfo command;
    command.Name = row.AsString(QStringLiteral("NAME"));
    // The type, identifier and command code are narrowed to 16 bits, so they must lie within
    // -32768 to 32767.
    command.SType = qint16(row.AsInteger(QStringLiteral("S_TYPE")));
    command.Id = qint16(row.AsInteger(QStringLiteral("ID")));
    command.Command = qint16(row.AsInteger(QStringLiteral("COMMAND")));
    return command;
}

TToInfo MaintenanceFromRow(const TLocalRowReader &row) {
    TToInfo entry;
    entry.DoTime = row.AsInteger(QStringLiteral("DOTIME"));
    entry.LastRun = float(row.AsFloat(QStringLiteral("LASTRUN")));
    // Read as a real number and cut towards zero, so 12.9 counts as 12.
    entry.LastHour = int(std::trunc(row.AsFloat(QStringLiteral("LASTHOUR"))));
    entry.RunDist = row.AsInteger(QStringLiteral("RUN_DIST"));
    entry.HourDist = row.AsInteger(QStringLiteral("HOUR_DIST"));
    entry.DaysDist = row.AsInteger(QStringLiteral("DAYS_DIST"));
    entry.Control = qint16(row.AsInteger(QStringLiteral("CONTROL")));
    entry.Name = row.AsString(QStringLiteral("NAME"));
    return entry;
}

void MergeReactionRow(TReactionInfoMap &reactions, const TLocalRowReader &row) {
    TReactionInfo &reaction = reactions[unsigned(row.AsInteger(QStringLiteral("ID")))];
    // Tells the reactions met in a load from those left over from before it, since an entry
    // already in the map is reused.
    reaction.Seen = true;
    reaction.DispMsgText = row.AsString(QStringLiteral("DISP_MSG_TXT"));
    reaction.DispMsgBgColor = TColor(row.AsInteger(QStringLiteral("DISP_MSG_BG_COLOR")));
    reaction.DispMsgFontColor = TColor(row.AsInteger(QStringLiteral("DISP_MSG_F_COLOR")));
    reaction.StateMsgText = row.AsString(QStringLiteral("STATE_MSG_TXT"));
    reaction.StateMsgBgColor = TColor(row.AsInteger(QStringLiteral("STATE_MSG_BG_COLOR")));
    reaction.StateMsgFontColor = TColor(row.AsInteger(QStringLiteral("STATE_MSG_F_COLOR")));
    reaction.StateIcon = quint8(row.AsInteger(QStringLiteral("STATE_ICON")));
    reaction.PlaySound = quint8(row.AsInteger(QStringLiteral("PLSOUND")));
}

TDriverInfo DriverFromRow(const TLocalRowReader &row) {
    TDriverInfo driver;
    // The code is read as a signed 64-bit number and reinterpreted, so one with the top bit set,
    // held as a negative number, comes back whole.
    driver.Code = quint64(row.AsLargeInt(QStringLiteral("CODE")));
    driver.Name = row.AsString(QStringLiteral("NAME"));
    driver.Role = row.AsString(QStringLiteral("RROLE"));
    driver.Phone = row.AsString(QStringLiteral("PHONE"));
    driver.Phone2 = row.AsString(QStringLiteral("PHONE2"));
    driver.Group = row.AsString(QStringLiteral("GROUP"));
    driver.Description = row.AsString(QStringLiteral("DESCRIPTION"));
    const QByteArray photo = row.AsBytes(QStringLiteral("PHOTO"));
    // No format is named, so Qt recognises it from the data. SMALLPHOTO, DELETED and DRV_ID,
    // though columns of the cache table, are not read here.
    if (!photo.isEmpty())
        driver.Photo.loadFromData(photo);
    return driver;
}
