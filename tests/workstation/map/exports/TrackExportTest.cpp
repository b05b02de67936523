/*
 * Checks the text that a track becomes in Polish map, SQL, KML and GPX form, and how a GPX file
 * gets onto the disk. The first three formats are built as lists of lines, which the tests turn
 * into bytes and compare; GPX is written straight to a file and read back. Small builders make
 * paths with known places, speeds and times, so that the expected text can be worked out by hand.
 * An XML reader, gpsbabel and ogrinfo then count what other programs find in the results, so both
 * tools must be installed.
 */
#include "tests/support/FileSizeLimit.h"
#include "platform/files/SystemReason.h"
#include "tests/support/FileText.h"
#include "tests/support/KillMidWrite.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/exports/TrackExportFormats.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace TrackExport;

namespace {

// SQL and GPX print this moment as 12:00, while KML prints it as 15:00 in the Moscow zone that the
// fixture sets.
const TDateTime Noon = EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0, 0)); // UTC

// Latitude comes first here although the point keeps it in O_Y, and the time is given in seconds
// after Noon.
TTrackPoint Point(float lat, float lon, float speed, int second = 0) {
    TTrackPoint p;
    p.O_Y = lat;
    p.O_X = lon;
    p.O_VEL = speed;
    p.REG_TIME = Noon + second * OneSecond;
    return p;
}

// Points going north about 150 m apart, one a minute.
TTrackPointSet NorthwardPath(int count) {
    // A step of 0.001347 degrees of latitude is about 150 m at some 111.3 km to the degree. The
    // speed grows by one from point to point, so a speed in the output tells which point it came
    // from: 12 is the third.
    TTrackPointSet points;
    for (int i = 0; i < count; ++i)
        points.push_back(Point(55.75f + 0.001347f * float(i), 37.625f, 10.0f + float(i), i * 60));
    return points;
}

QStringList Lines(const QByteArray &text) {
    // Splitting a text that ends with CR LF leaves an empty last piece. That piece is taken off
    // and checked, so a missing final line end fails here and callers see the real lines.
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line ends with CR LF";
    return lines;
}

// What an independent XML reader finds: the texts of the named elements,
// in order; empty and a failure when the file is not well formed.
QStringList ElementTexts(const QByteArray &xml, const QString &element) {
    QXmlStreamReader reader(xml);
    QStringList texts;
    while (!reader.atEnd()) {
        // Reading the text moves the reader past the closing tag, so an element of the same name
        // nested inside is not listed again; its text is part of the outer one.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A syntax error also makes atEnd() true, so the loop stops there and the error is reported
    // after it.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return texts;
}

// A program that is missing, runs for more than a minute or exits with an error fails the test,
// but the function still returns what was printed. The callers then usually fail on the count too.
QString Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << QString::fromUtf8(process.readAllStandardError()).toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of points gpsbabel reads from the file, one CSV row each.
int GpsbabelPoints(const QString &format, const QString &file, const QStringList &kinds) {
    // The kinds are gpsbabel's switches for waypoints (-w) or tracks (-t) and go before the input
    // they apply to. The output name "-" sends the rows to standard output, where Run collects
    // them.
    QStringList arguments = kinds;
    arguments << QStringLiteral("-i") << format << QStringLiteral("-f") << file << QStringLiteral("-o")
              << QStringLiteral("unicsv") << QStringLiteral("-F") << QStringLiteral("-");
    const QStringList rows = Run(QStringLiteral("gpsbabel"), arguments).split(u'\n', Qt::SkipEmptyParts);
    // Without this check, output with no rows at all would count as -1 points.
    return rows.isEmpty() ? 0 : int(rows.size()) - 1; // the header row
}

// The features of all layers that ogrinfo reads from the file.
int OgrFeatureCount(const QString &file) {
    const QString summary = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"),
                                                            QStringLiteral("-so"), file});
    int count = 0;
    // The label is 15 characters long, so the number starts at at + 15 and ends at the line break.
    // Stepping on by the same 15 keeps the search from finding the same label again.
    for (qsizetype at = 0; (at = summary.indexOf(QStringLiteral("Feature Count: "), at)) >= 0; at += 15)
        count += summary.mid(at + 15).section(u'\n', 0, 0).toInt();
    return count;
}

class TrackExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); // UTC+3, no summer time
    }
    // The local zone is shared by the whole program, so it is put back for the tests that run
    // later.
    void TearDown() override { SetLocalTimeZone(QTimeZone::systemTimeZone()); }

    QString Path(const QString &name) const { return dir.filePath(name); }

    // The period is fixed text that goes into the document's name. It is not worked out from the
    // points, so an empty path carries it too.
    QByteArray Kml(const QString &caption, const TTrackPointSet &points) {
        QStringList lines;
        AppendKmlLines(lines, caption, QStringLiteral("(05.03.24 15:00-05.03.24 16:00)"), points);
        return Utf8Text(lines);
    }

    QTemporaryDir dir;
};

TEST_F(TrackExportTest, NumbersHaveFixedDecimalsAndSigns) {
    // These coordinates are exact in a float, so the 5, 8 and 13 decimals checked below end in
    // plain zeros. The Polish map puts latitude first, KML and SQL put longitude first.
    const TTrackPointSet points = {Point(55.75f, 37.625f, 5), Point(-33.5f, -70.25f, 5)};
    QStringList lines;
    AppendPolishMapLines(lines, QStringLiteral("Truck"), points);
    // Entry 18 is the data line: 14 lines of the image section, the region's opening line, its
    // type, label and direction come before it.
    EXPECT_EQ(lines.at(18), QStringLiteral("Data0=(55.75000,37.62500),(-33.50000,-70.25000)"));

    const QStringList kml = Lines(Kml(QStringLiteral("Truck"), points));
    EXPECT_TRUE(kml.contains(QStringLiteral("37.6250000000000,55.7500000000000,500")));
    EXPECT_TRUE(kml.contains(QStringLiteral("-70.2500000000000,-33.5000000000000,500")));

    lines.clear();
    AppendSqlLines(lines, 7, points);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(",37.62500000,55.75000000,"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",-70.25000000,-33.50000000,"))) << lines[1].toStdString();
}

TEST_F(TrackExportTest, PolishMapFileIsTheWholeRegion) {
    QStringList lines;
    AppendPolishMapLines(lines, QStringLiteral("Грузовик 7"), {Point(55.75f, 37.625f, 0), Point(55.5f, 37.5f, 0)});
    // The Cyrillic caption is spelled out as Windows-1251 bytes, one to a letter. Both points have
    // speed 0 and both are in the data, so this format does not drop standing points as GPX does.
    const QByteArray expected = "[IMG ID]\r\nID=2\r\nName=Route \xc3\xf0\xf3\xe7\xee\xe2\xe8\xea 7\r\nPreprocess=F\r\n"
                                "TreSize=780\r\nTreMargin=0.00000\r\nRgnLimit=127\r\nPOIIndex=Y\r\nLevels=2\r\n"
                                "Level0=21\r\nLevel1=19\r\nZoom0=0\r\nZoom1=1\r\n[END-IMG ID]\r\n[RGN40]\r\n"
                                "Type=0xa\r\nLABEL=\xc3\xf0\xf3\xe7\xee\xe2\xe8\xea 7\r\nDirIndicator=1\r\n"
                                "Data0=(55.75000,37.62500),(55.50000,37.50000)\r\n[END-RGN40]\r\n\r\n";
    EXPECT_EQ(SingleByteText(lines), expected);
}

TEST_F(TrackExportTest, SqlLineInsertsThePointUnderTheObject) {
    TTrackPoint p = Point(55.75f, 37.625f, 42.125f, 5);
    p.O_CUR = 271.5f;
    p.Flags = tpNavValid;
    p.O_FUEL1 = 120.25f;
    p.O_FUEL2 = 3.5f;
    p.Analog = {1.5f, -2.25f};
    p.O_POW = 27.9f;
    TTrackPoint invalid = p;
    // A point without the valid flag is still written, with NAV 0. The power is cut towards zero
    // and not rounded: 27.9 gives 27 and -3.7 gives -3, while the speed 42.125 is rounded to
    // 42.13.
    invalid.Flags = 0;
    invalid.O_POW = -3.7f;
    QStringList lines;
    // 2^40 + 5 is 1099511627781, which does not fit in 32 bits.
    const quint64 objectId = (quint64(1) << 40) + 5;
    AppendSqlLines(lines, objectId, {p, invalid});
    EXPECT_EQ(SingleByteText(lines),
              "INSERT INTO GROUPTRACK (GROUP_ID,OBJ_TIME,X,Y,VELOCITY,CURSE,NAV,FUEL1,FUEL2,UNIV_IN1,UNIV_IN2,POW) "
              "VALUES (1099511627781,'05.03.24 12:00:05',37.62500000,55.75000000,42.13,271.50,1,120.25,3.50,1.50,"
              "-2.25,27);\r\n"
              "INSERT INTO GROUPTRACK (GROUP_ID,OBJ_TIME,X,Y,VELOCITY,CURSE,NAV,FUEL1,FUEL2,UNIV_IN1,UNIV_IN2,POW) "
              "VALUES (1099511627781,'05.03.24 12:00:05',37.62500000,55.75000000,42.13,271.50,0,120.25,3.50,1.50,"
              "-2.25,-3);\r\n");
}

TEST_F(TrackExportTest, EmptyPathGivesEmptyData) {
    QStringList lines;
    AppendPolishMapLines(lines, QStringLiteral("T"), {});
    EXPECT_EQ(lines.at(18), QStringLiteral("Data0="));
    lines.clear();
    AppendSqlLines(lines, 1, {});
    EXPECT_EQ(SingleByteText(lines), QByteArray());

    const QByteArray kml = Kml(QStringLiteral("T"), {});
    const QStringList kmlLines = Lines(kml);
    const qsizetype open = kmlLines.indexOf(QStringLiteral("    <coordinates>"));
    ASSERT_GE(open, 0);
    EXPECT_EQ(kmlLines.at(open + 1), QStringLiteral("      </coordinates>"));
    // With no first point there is no time to print, so the name keeps just the space and the
    // word.
    EXPECT_TRUE(kmlLines.contains(QStringLiteral("\t<name> Start</name>")));
    for (const QString &coordinates : ElementTexts(kml, QStringLiteral("coordinates")))
        EXPECT_EQ(coordinates.trimmed(), QString());

    // The last argument is an empty callback, which the writer has to accept.
    WriteGpx(Path("empty.gpx"), QStringLiteral("T"), {}, {});
    EXPECT_TRUE(FileText(Path("empty.gpx")).contains("<trkseg>\r\n</trkseg>\r\n"));
}

TEST_F(TrackExportTest, GpxKeepsTheMovingPointsAndOpensElsewhere) {
    TTrackPointSet points = NorthwardPath(5);
    // Speed 1.0 is dropped and 1.01 is kept, so a point must be faster than 1. Of the six points
    // five remain, at 0, 2, 3, 4 and 60 minutes after noon.
    points[1].O_VEL = 1.0f; // not moving
    points.push_back(Point(-33.5f, -70.25f, 1.01f, 3600));
    int responsive = 0;
    const QString file = Path("path.gpx");
    WriteGpx(file, QStringLiteral("A&B <c>"), points, [&] { ++responsive; });
    EXPECT_EQ(responsive, 1);

    const QByteArray gpx = FileText(file);
    EXPECT_TRUE(gpx.startsWith("<?xml version=\"1.0\" ?>\r\n<gpx version=\"1.0\" creator=\"Tovrin-Marob ("));
    EXPECT_EQ(ElementTexts(gpx, QStringLiteral("name")), QStringList{QStringLiteral("A&B <c>")});
    const QStringList times = ElementTexts(gpx, QStringLiteral("time"));
    // The first time is a fixed one from the file's head and belongs to no point, which makes six
    // times for five points.
    EXPECT_EQ(times, QStringList({QStringLiteral("2009-08-04T10:42:16Z"), QStringLiteral("2024-03-05T12:00:00Z"),
                                  QStringLiteral("2024-03-05T12:02:00Z"), QStringLiteral("2024-03-05T12:03:00Z"),
                                  QStringLiteral("2024-03-05T12:04:00Z"), QStringLiteral("2024-03-05T13:00:00Z")}));
    EXPECT_TRUE(gpx.contains(" <trkpt lat=\"-33.500000\" lon=\"-70.250000\">\r\n  <ele>0.000000</ele>\r\n"
                             "  <geoidheight>0.000000</geoidheight>\r\n  <time>2024-03-05T13:00:00Z</time>\r\n"
                             "  <hdop>1.2</hdop>\r\n  <vdop>2.0</vdop>\r\n  <sat>4</sat>\r\n  <fix>3d</fix>\r\n"
                             "  </trkpt>\r\n</trkseg>\r\n</trk>\r\n</gpx>\r\n"));

    EXPECT_EQ(GpsbabelPoints(QStringLiteral("gpx"), file, {QStringLiteral("-t")}), 5);
    EXPECT_EQ(OgrFeatureCount(file), 5 + 1) << "the points and their track";

    WriteGpx(file, QStringLiteral("slow"), {Point(1, 1, 1.0f), Point(2, 2, 0)}, {});
    EXPECT_TRUE(FileText(file).contains("<trkseg>\r\n</trkseg>\r\n")) << "the file is replaced";
}

TEST_F(TrackExportTest, GpxThatCannotBeCreatedWritesNothing) {
    EXPECT_THROW(WriteGpx(Path("missing/path.gpx"), QStringLiteral("T"), NorthwardPath(2), {}), std::runtime_error);
    EXPECT_FALSE(QFile::exists(Path("missing/path.gpx")));
}

// A GPX export killed at any point of its write leaves the previous file or
// the new one whole, never a cut one; a full disk keeps the previous file
// and gives the system's reason.
TEST_F(TrackExportTest, GpxIsReplacedWholeOrNotAtAll) {
    const TTrackPointSet points = NorthwardPath(8000);
    ASSERT_TRUE(QDir(dir.path()).mkdir("kill"));
    const QString file = dir.filePath("kill/path.gpx");
    // Captions of different length make two files that can be told apart, so a whole file can be
    // matched to the version it came from.
    const QStringList captions{QStringLiteral("first"), QStringLiteral("second")};
    QByteArray whole[2];
    for (int i = 0; i < 2; ++i) {
        WriteGpx(file, captions[i], points, {});
        whole[i] = FileText(file);
    }
    const std::vector<QByteArray> seen =
        KillMidWrite(file, 30, whole[0].size(), [&](int round) { WriteGpx(file, captions[round % 2], points, {}); });
    // The result -1 means that no round left a file differing from both whole versions.
    EXPECT_EQ(FirstCutRound(seen, whole), -1);

    {
        // Half the size lets the write begin but not finish.
        TFileSizeLimit limit(whole[0].size() / 2);
        ASSERT_TRUE(limit.Active());
        try {
            WriteGpx(file, QStringLiteral("full"), points, {});
            ADD_FAILURE() << "a cut GPX was taken as written";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(QString::fromLocal8Bit(error.what()), SystemReason::OfError(EFBIG));
        }
    }
    // The file must be as the last killed round left it. If no round was recorded, it is the
    // second caption's file, which the loop above wrote last.
    EXPECT_EQ(FileText(file), seen.empty() ? whole[1] : seen.back());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // found.
    EXPECT_EQ(QDir(dir.filePath("kill")).entryList(QDir::Files | QDir::Hidden), QStringList{"path.gpx"});
}

TEST_F(TrackExportTest, KmlMarksEveryTwoHundredMetresAndOpensElsewhere) {
    // With points 150 m apart, the second is short of 200 m and the third, at 300 m, gets a mark.
    // The distance then counts from zero again, giving marks at points 3, 5 and 7 with speeds 12,
    // 14 and 16.
    const QByteArray kml = Kml(QStringLiteral("A&B <c>"), NorthwardPath(7));
    const QStringList lines = Lines(kml);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=")));
    // Start, the marks at the third, fifth and seventh point, the end.
    EXPECT_EQ(ElementTexts(kml, QStringLiteral("name")),
              QStringList({QStringLiteral("A&B <c> (05.03.24 15:00-05.03.24 16:00)"), QStringLiteral("Route line"),
                           QStringLiteral("05.03.24 15:00:00 Start"), QStringLiteral("1) 15:02:00"),
                           QStringLiteral("2) 15:04:00"), QStringLiteral("3) 15:06:00"), QStringLiteral("End")}));
    const QStringList descriptions = ElementTexts(kml, QStringLiteral("description"));
    EXPECT_TRUE(descriptions.contains(QStringLiteral("1 12.0 km/h")));
    EXPECT_TRUE(descriptions.contains(QStringLiteral("3 16.0 km/h")));
    const QStringList coordinates = ElementTexts(kml, QStringLiteral("coordinates"));
    ASSERT_EQ(coordinates.size(), 6);
    EXPECT_EQ(coordinates[1], QStringLiteral("37.6250000000000,55.7500000000000,500"));
    // The expected latitude is worked out in float just as NorthwardPath does it, because 13
    // decimals show the float's rounding error and a typed decimal would not match.
    EXPECT_EQ(coordinates[2], QStringLiteral("37.6250000000000,") + Fixed(55.75f + 0.001347f * 2, 13) +
                                  QStringLiteral(",500"));

    const QString file = Path("path.kml");
    ASSERT_TRUE(WriteFileText(file, kml));
    // Waypoints are the start, three marks and the end; the track is the route line with its seven
    // points.
    EXPECT_EQ(GpsbabelPoints(QStringLiteral("kml"), file, {QStringLiteral("-w")}), 5);
    EXPECT_EQ(GpsbabelPoints(QStringLiteral("kml"), file, {QStringLiteral("-t")}), 7);
    EXPECT_EQ(OgrFeatureCount(file), 6) << "the line, the start, three marks, the end";
}

} // namespace
