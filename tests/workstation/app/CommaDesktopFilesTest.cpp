/*
 * Runs a table of file kinds through writing and reading under two C locales and compares the
 * numbers found with fixed ones. Each row pairs a writer that returns its path with a reader that
 * returns named values, so the test needs no knowledge of a format. For each kind both files are
 * written first, one per locale, and then each is read under both locales, which makes four
 * comparisons. Readers that use outside programs get a failure marker as text when one fails, and
 * that text yields wrong values or a wrong count.
 */
#include "platform/inifile/IniFile.h"
#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/XlsxWriter.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/support/FileText.h"
#include "tests/support/RequiredLocale.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/SheetReader.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/exports/TrackExportFormats.h"
#include "workstation/map/geofences/ZoneFiles.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>

// Every kind of file the programs write, written with the C library's numbers
// under the Russian desktop's locale (a decimal comma) and under C, each read
// back by a reader of its own kind under both: the same numbers every way.
// The program runs under ru_RU.UTF-8 (CMakeLists), so Qt's desktop locale has
// a comma throughout.
namespace {

// These two pointers serve as locale names, as subfolder names and as keys of the test's map,
// which compares addresses and not text.
constexpr const char *Comma = "ru_RU.UTF-8";
constexpr const char *Point = "C.UTF-8";

// What a reader finds in a file: the numbers it checks, by name.
using TValues = std::map<std::string, double>;

// One row of the table. Expected must hold exactly the names that Read returns, because
// ExpectValues compares the counts before it looks up each name.
struct TFileKind {
    const char *Name;
    // Writes the kind's file into the folder, returning its path.
    std::function<QString(const QString &folder)> Write;
    std::function<TValues(const QString &path)> Read;
    TValues Expected;
};

// --- spreadsheets: openpyxl and odfpy --------------------------------------

QString WriteSheet(const QString &folder, const QString &suffix) {
    TSheetDocument sheet;
    sheet.Page.Margins = TPageMargins{20.0, 10.5, 5.0, 7.5};
    // The row comes first: (0, 0) reads back as A1 and (1, 0) as A2.
    sheet.SetNumber(0, 0, 1234.5678);
    sheet.SetNumber(1, 0, -0.25);
    sheet.UpdateStyle({0, 0, 1, 0}, [](TSheetStyle &style) {
        style.Font.Name = QStringLiteral("Arial");
        style.Font.Size = 8.5;
        style.NumberFormat = QStringLiteral("0.00");
    });
    sheet.SetColumnWidth(0, 33.25);
    sheet.SetRowHeight(0, 7.5);
    const QString path = folder + "/sheet." + suffix;
    QString error;
    // Any suffix but "xlsx" goes to the ODS writer.
    EXPECT_TRUE(suffix == "xlsx" ? WriteXlsx(sheet, path, &error) : WriteOds(sheet, path, &error))
        << error.toStdString();
    return path;
}

// One reader serves both spreadsheet formats. The writer counts rows and columns from 0, while
// here its row 0 is row 1 and its column 0 is "A". Of the four margins only the first two, left
// and top, are compared.
TValues ReadSheet(const QString &path) {
    const QJsonObject read = ReadSheetBack(path);
    const TSheet sheet(read);
    const QJsonArray margins = read["page"]["margins"].toArray();
    return {{"A1", sheet.Number("A1")},
            {"A2", sheet.Number("A2")},
            {"font", sheet.Cell("A1")["font"].toObject()["size"].toDouble()},
            {"left", margins[0].toDouble()},
            {"top", margins[1].toDouble()},
            {"width", read["columns"]["A"]["width"].toDouble()},
            {"height", sheet.Height(1)}};
}

// The sizes as openpyxl gives them: Excel's characters (33.25 mm = 126 px,
// the library's own rounding) and points.
constexpr double XlsxWidth = 18;
// 7.5 mm x 72 / 25.4 = 21.2598 points, which lies well inside the tolerance of about 0.002 that
// ExpectValues allows at this size.
constexpr double XlsxHeight = 21.26;

// --- PDF: qpdf and poppler --------------------------------------------------

QString WritePdf(const QString &folder) {
    TMasterDetailReport card;
    const QString path = folder + "/report.pdf";
    card.report.ExportPdf(path);
    return path;
}

TValues ReadPdf(const QString &path) {
    // When qpdf exits with an error, ToolOutput returns its marker with the error text. The marker
    // lacks the phrase looked for, so the check fails and prints the reason.
    const QString check = ToolOutput("qpdf", {"--check", path});
    EXPECT_TRUE(check.contains("No syntax or stream encoding errors")) << check.toStdString();
    // pdfinfo prints the size in its own locale's way.
    const QRegularExpressionMatch size =
        QRegularExpression(R"(([\d.]+) x ([\d.]+) pts)").match(PdfPageSize(path, 1).replace(u',', u'.'));
    // If the size did not match, both captures are empty and convert to 0, which fails against 595
    // and 842. The rows are the lines of page 1 that contain the word, 47 of them expected.
    return {{"pages", PdfPageCount(path)},
            {"width", size.captured(1).toDouble()},
            {"height", size.captured(2).toDouble()},
            {"rows", double(PdfPageText(path, 1).filter(QStringLiteral("строка")).size())}};
}

// --- path exports: an XML parser, and the numbers of the text lines --------

TTrackPointSet Path() {
    TTrackPointSet points;
    for (int i = 0; i < 3; ++i) {
        TTrackPoint point;
        // O_Y is the latitude and O_X the longitude. The steps are exact in a float, giving 55.75,
        // 55.875, 56 and 37.625, 37.375, 37.125, so a difference found later comes from the file
        // and not from the storage.
        point.O_Y = 55.75f + 0.125f * float(i);
        point.O_X = 37.625f - 0.25f * float(i);
        point.O_VEL = 12.5f + float(i);
        point.REG_TIME = EncodeDateTime(QDate(2024, 3, 5), QTime(12, i, 0));
        points.push_back(point);
    }
    return points;
}

// Every number of the lines with `marker`, in order, read as C reads them.
std::vector<double> LineNumbers(const QString &text, const QString &marker) {
    std::vector<double> numbers;
    // A number may not touch a letter, digit, underscore or point on either side, so the 0 of
    // "Data0" is skipped. A decimal comma shows as extra numbers: "55,75000" gives 55 and 75000
    // instead of one value.
    static const QRegularExpression number(R"((?<![\w.])-?\d+(?:\.\d+)?(?![\w.]))");
    for (const QString &line : text.split(u'\n'))
        if (line.contains(marker))
            for (const QRegularExpressionMatch &match : number.globalMatch(line))
                numbers.push_back(match.captured().toDouble());
    return numbers;
}

// The path's points as latitude and longitude pairs found in a run of numbers.
TValues PathValues(const std::vector<double> &latitudes, const std::vector<double> &longitudes) {
    // The lists are numbered separately, so a missing or extra coordinate changes the count of
    // names, and ExpectValues rejects the result. Three points give six values.
    TValues values;
    for (size_t i = 0; i < latitudes.size(); ++i)
        values["lat" + std::to_string(i)] = latitudes[i];
    for (size_t i = 0; i < longitudes.size(); ++i)
        values["lon" + std::to_string(i)] = longitudes[i];
    return values;
}

// Taken from Path itself, so a change to the points there carries over to every path export's
// expectation.
TValues ExpectedPath() {
    TValues values;
    const TTrackPointSet points = Path();
    for (size_t i = 0; i < points.size(); ++i) {
        values["lat" + std::to_string(i)] = points[i].O_Y;
        values["lon" + std::to_string(i)] = points[i].O_X;
    }
    return values;
}

TValues ReadGpx(const QString &path) {
    QXmlStreamReader reader(FileText(path));
    std::vector<double> lat, lon;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"trkpt") {
            // A number with a decimal comma does not convert: the flag turns false and the failure
            // is reported here, besides the 0 that is stored.
            bool latOk = false, lonOk = false;
            lat.push_back(reader.attributes().value("lat").toDouble(&latOk));
            lon.push_back(reader.attributes().value("lon").toDouble(&lonOk));
            EXPECT_TRUE(latOk && lonOk);
        }
    // The loop also ends on malformed XML, since atEnd is true after an error; only this check
    // tells that from a complete file.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return PathValues(lat, lon);
}

TValues ReadKml(const QString &path) {
    QXmlStreamReader reader(FileText(path));
    std::vector<double> lat, lon;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"coordinates")
            for (const QString &tuple : reader.readElementText().simplified().split(u' ', Qt::SkipEmptyParts)) {
                // KML separates coordinates by commas and puts the longitude first. With decimal
                // commas "37,625,55,75" would read as longitude 37 and latitude 625.
                const QStringList parts = tuple.split(u',');
                EXPECT_GE(parts.size(), 2) << tuple.toStdString();
                // The expectation above does not stop the loop, so value() is used: it gives an
                // empty string, hence 0, where an index past the end would be invalid.
                lon.push_back(parts.value(0).toDouble());
                lat.push_back(parts.value(1).toDouble());
            }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The minimum keeps a list that is too short as it is; a plain resize to 3 would pad it with
    // zeros and hide the missing points from the count.
    lat.resize(std::min<size_t>(lat.size(), 3)); // the path's line; its placemarks repeat it
    lon.resize(std::min<size_t>(lon.size(), 3));
    return PathValues(lat, lon);
}

// "Data0=(55.75000,37.62500),(...)": latitude and longitude pairs.
TValues ReadPolishMap(const QString &path) {
    const std::vector<double> numbers = LineNumbers(QString::fromLatin1(FileText(path)), QStringLiteral("Data0="));
    std::vector<double> lat, lon;
    // Numbers are taken two at a time; the bound i + 1 leaves out a last number without a partner.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        lat.push_back(numbers[i]);
        lon.push_back(numbers[i + 1]);
    }
    return PathValues(lat, lon);
}

// The lines run by SQLite into a table of the same columns.
TValues ReadSql(const QString &path) {
    // The script prints Y before X, so each row starts with the latitude. If a statement fails,
    // Python exits with an error and the marker takes the place of the rows.
    const QString rows = ToolOutput("python3", {"-c",
                                                "import sqlite3, sys\n"
                                                "db = sqlite3.connect(':memory:')\n"
                                                "db.execute('CREATE TABLE GROUPTRACK (GROUP_ID, OBJ_TIME, X REAL, Y REAL, "
                                                "VELOCITY, CURSE, NAV, FUEL1, FUEL2, UNIV_IN1, UNIV_IN2, POW)')\n"
                                                "db.executescript(open(sys.argv[1], encoding='cp1251').read())\n"
                                                "for x, y in db.execute('SELECT X, Y FROM GROUPTRACK ORDER BY rowid'):\n"
                                                "    print(repr(y), repr(x))",
                                                path});
    std::vector<double> lat, lon;
    for (const QString &row : rows.split(u'\n', Qt::SkipEmptyParts)) {
        lat.push_back(row.section(u' ', 0, 0).toDouble());
        lon.push_back(row.section(u' ', 1, 1).toDouble());
    }
    return PathValues(lat, lon);
}

// --- settings files: the program's own reader and Python's -----------------

QString WriteSettings(const QString &folder) {
    const QString path = folder + "/settings.ini";
    TMemIniFile file(path, TMemIniFile::Empty);
    file.WriteFloat("Map", "Latitude", 55.7512345);
    file.WriteFloat("Map", "Scale", 0.5);
    // ReadSettings opens the path through another object and through Python, so the values must be
    // in the file by the time this function returns.
    file.UpdateFile();
    return path;
}

TValues ReadSettings(const QString &path) {
    const TMemIniFile file(path);
    // Python's float takes only a decimal point; a comma raises an error and the marker then
    // converts to 0. The sum checks both entries with one number: 55.7512345 + 0.5 = 56.2512345.
    // The encoding accepts the file with or without a byte order mark.
    const QString python = ToolOutput("python3", {"-c",
                                                  "import configparser, sys\n"
                                                  "c = configparser.ConfigParser()\n"
                                                  "c.read(sys.argv[1], encoding='utf-8-sig')\n"
                                                  "print(float(c['Map']['Latitude']) + float(c['Map']['Scale']))",
                                                  path});
    // A missing entry falls back to 0, which matches neither expected value.
    return {{"latitude", file.ReadFloat("Map", "Latitude", 0)},
            {"scale", file.ReadFloat("Map", "Scale", 0)},
            {"python", python.trimmed().toDouble()}};
}

QString WriteZones(const QString &folder) {
    TZone zone;
    zone.Name = QStringLiteral("Склад");
    zone.Type = TZone::Polygon;
    // The first and third points differ in both coordinates, and those are the two that ReadZones
    // compares. All the numbers are exact in binary.
    for (const auto &[lat, lon] : {std::pair{55.5, 37.25}, {55.625, 37.25}, {55.625, 37.5}}) {
        TZonePoint point;
        point.Lat = lat;
        point.Lon = lon;
        zone.Points.push_back(point);
    }
    TZonesList zones;
    zones.emplace(0, zone);
    const QString path = folder + "/zones.zlt";
    ZoneFiles::WriteZoneList(zones, path);
    return path;
}

TValues ReadZones(const QString &path) {
    const std::vector<TZone> zones = ZoneFiles::ReadZoneList(path);
    // The early return keeps the indexing below within bounds; an empty result then fails the
    // count of four names.
    if (zones.size() != 1 || zones[0].Points.size() != 3)
        return {};
    const auto &points = zones[0].Points;
    return {{"lat0", points[0].Lat}, {"lon0", points[0].Lon}, {"lat2", points[2].Lat}, {"lon2", points[2].Lon}};
}

QString WriteObjectState(const QString &folder) {
    const QString path = folder + "/7.st";
    TMemIniFile file(path, TMemIniFile::Empty);
    TSMovePoint object;
    object.X = 37.6175512345678;
    object.Y = 55.7558312345678;
    // 1.75 is exact in a float, so it can be compared with the double in the table.
    object.Sensors[12].Value = 1.75f;
    object.Sensors[12].ValueKnown = true;
    object.LastTime = EncodeDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 891));
    ObjectStateFile::Write(file, 7, object);
    file.UpdateFile();
    return path;
}

TValues ReadObjectState(const QString &path) {
    const TMemIniFile file(path);
    TSMovePoint object;
    object.Sensors[12];
    // The number 7 is the one the state was written with, and the time given is just under 54
    // minutes after the LastTime written.
    ObjectStateFile::Load(file, 7, object, EncodeDateTime(QDate(2026, 3, 4), QTime(6, 0)), {});
    return {{"x", object.X}, {"y", object.Y}, {"sensor", object.Sensors[12].Value}};
}

// A path export's lines written into the named file, UTF-8 for KML, else
// single-byte, as the map window's export writes them.
std::function<QString(const QString &)> LinesFile(const QString &name, std::function<void(QStringList &)> append) {
    // The name and the function are captured by value, because the returned writer runs long after
    // the arguments of this call are gone.
    return [name, append](const QString &folder) {
        QStringList lines;
        append(lines);
        const QString path = folder + u'/' + name;
        WriteFileText(path, name.endsWith(".kml") ? TrackExport::Utf8Text(lines) : TrackExport::SingleByteText(lines));
        return path;
    };
}

// The two spreadsheet rows hold the same cells but different sizes: the xlsx gives characters and
// points, the ods the millimetres that were set.
std::vector<TFileKind> Kinds() {
    return {
        {"xlsx", [](const QString &f) { return WriteSheet(f, "xlsx"); }, ReadSheet,
         {{"A1", 1234.5678}, {"A2", -0.25}, {"font", 8.5}, {"left", 20.0}, {"top", 10.5},
          {"width", XlsxWidth}, {"height", XlsxHeight}}},
        {"ods", [](const QString &f) { return WriteSheet(f, "ods"); }, ReadSheet,
         {{"A1", 1234.5678}, {"A2", -0.25}, {"font", 8.5}, {"left", 20.0}, {"top", 10.5},
          {"width", 33.25}, {"height", 7.5}}},
        {"pdf", WritePdf, ReadPdf, {{"pages", 3}, {"width", 595}, {"height", 842}, {"rows", 47}}},
        {"gpx",
         [](const QString &f) {
             // WriteGpx makes its file itself, so this row does not go through LinesFile.
             const QString path = f + "/path.gpx";
             TrackExport::WriteGpx(path, QStringLiteral("Путь"), Path(), [] {});
             return path;
         },
         ReadGpx, ExpectedPath()},
        {"kml", LinesFile("path.kml",
                          [](QStringList &lines) {
                              TrackExport::AppendKmlLines(lines, QStringLiteral("Путь"),
                                                          QStringLiteral("(05.03.2024-05.03.2024)"), Path());
                          }),
         ReadKml, ExpectedPath()},
        {"polish map",
         LinesFile("path.mp", [](QStringList &lines) { TrackExport::AppendPolishMapLines(lines, "Path", Path()); }),
         ReadPolishMap, ExpectedPath()},
        {"sql", LinesFile("path.sql", [](QStringList &lines) { TrackExport::AppendSqlLines(lines, 7, Path()); }),
         ReadSql, ExpectedPath()},
        {"settings", WriteSettings, ReadSettings, {{"latitude", 55.7512345}, {"scale", 0.5}, {"python", 56.2512345}}},
        {"zones", WriteZones, ReadZones, {{"lat0", 55.5}, {"lon0", 37.25}, {"lat2", 55.625}, {"lon2", 37.5}}},
        {"object state", WriteObjectState, ReadObjectState,
         {{"x", 37.6175512345678}, {"y", 55.7558312345678}, {"sensor", 1.75}}},
    };
}

void ExpectValues(const TValues &read, const TValues &expected, const std::string &what) {
    // A failed assertion leaves only this function, so the other combinations still run. It also
    // comes before at(), which throws on a missing name.
    ASSERT_EQ(read.size(), expected.size()) << what;
    // The tolerance is 1e-4 up to a value of 1 and relative above it: 0.5 may be off by 0.0001 and
    // 55.75 by about 0.0056. A fraction lost at a comma, 55 for 55.75, is far outside.
    for (const auto &[name, value] : expected)
        EXPECT_NEAR(read.at(name), value, 1e-4 * std::max(1.0, std::abs(value))) << what << ": " << name;
}

} // namespace

TEST(CommaDesktopFilesTest, EveryKindReadsTheSameNumbersWhicheverLocaleWroteOrReadsIt) {
    for (const TFileKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        std::map<const char *, QString> written;
        // The folder belongs to one kind and is removed at the end of its turn, so all four reads
        // must happen within this loop body.
        QTemporaryDir folder;
        for (const char *locale : {Comma, Point}) {
            // The locale holds only for this turn of the loop, so the writing locale has ended
            // before the first read.
            const TScopedCLocale writing(locale);
            // Each locale gets its own subfolder, since a writer uses the same file name every
            // time and the second file would replace the first.
            const QString subfolder = folder.filePath(locale);
            QDir().mkpath(subfolder);
            written[locale] = kind.Write(subfolder);
        }
        for (const auto &[writer, path] : written)
            for (const char *locale : {Comma, Point}) {
                const TScopedCLocale reading(locale);
                ExpectValues(kind.Read(path), kind.Expected,
                             std::string("written under ") + writer + ", read under " + locale);
            }
    }
}
