/*
 * Checks how geofence zones are written to and read from the program's zone list, and how
 * control-point and point files are turned into zones. Lists go from a numbered map through
 * WriteZoneList to a file, and come back through ReadZoneList as a plain vector that AddZones
 * numbers again. Many tests write a file by hand or spoil a good one, then compare the zones, or
 * the error's text with its file and place. The last tests run the readers under a memory bound,
 * so that a small or a repetitive file cannot demand far more memory than it holds.
 */
#include "workstation/map/geofences/ZoneFiles.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/MemoryBound.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each point lies 0.001 degrees north and 0.0015 degrees west of the one before, so points that
// are lost, repeated or swapped change the comparison.
TZone Polygon(int points, double lat0 = 55.0, double lon0 = 37.0) {
    TZone zone;
    zone.Type = TZone::Polygon;
    for (int i = 0; i < points; ++i)
        zone.Points.push_back({lat0 + i * 0.001, lon0 - i * 0.0015, 0});
    return zone;
}

// The key names of one section of a settings file, in file order, read
// line by line without the program's own reader.
QStringList KeysOf(const QByteArray &text, const QString &section) {
    QStringList keys;
    bool inside = false;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('[')) {
            // The whole line must equal the bracketed name, so section 1 is not taken for section
            // 10. Any other section line switches the collecting off.
            inside = QString::fromUtf8(line) == '[' + section + ']';
        } else if (inside && line.contains('=')) {
            keys << QString::fromUtf8(line.left(line.indexOf('=')));
        }
    }
    return keys;
}

void ExpectSameZones(const TZonesList &a, const TZonesList &b) {
    // This must stop the function when the sizes differ, because the loop moves both iterators but
    // tests just the first for its end.
    ASSERT_EQ(a.size(), b.size());
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        EXPECT_EQ(x->first, y->first);
        const TZone &p = x->second, &q = y->second;
        EXPECT_EQ(p.Name, q.Name);
        EXPECT_EQ(p.Address, q.Address);
        EXPECT_EQ(p.Type, q.Type);
        EXPECT_EQ(p.Active, q.Active);
        EXPECT_EQ(p.Visible, q.Visible);
        EXPECT_EQ(p.Radius, q.Radius);
        EXPECT_EQ(p.Icon, q.Icon);
        ASSERT_EQ(p.Points.size(), q.Points.size()) << p.Name.toStdString();
        for (size_t i = 0; i < p.Points.size(); ++i) {
            // The file keeps six decimals, so a coordinate can come back changed by up to half of
            // the last one, which is 5e-7.
            EXPECT_NEAR(p.Points[i].Lat, q.Points[i].Lat, 5e-7);
            EXPECT_NEAR(p.Points[i].Lon, q.Points[i].Lon, 5e-7);
        }
    }
}

// Adding to an empty map numbers the zones from 0 in file order.
TZonesList Read(const QString &path) {
    TZonesList zones;
    ZoneFiles::AddZones(zones, ZoneFiles::ReadZoneList(path));
    return zones;
}

class ZoneFilesTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    // Gives back the full path, so a test can write a file and pass it to a reader in one
    // expression.
    QString Write(const QString &name, const QByteArray &text) {
        EXPECT_TRUE(WriteFileText(Path(name), text));
        return Path(name);
    }

    QTemporaryDir dir;
};

TEST_F(ZoneFilesTest, PointsGoTwelveToAKeyWithTheRestAfterRadiusAndIcon) {
    struct Case {
        int points;
        QStringList keys;
        QString ptsN;
    };
    // The first keys of a section are the same whatever the number of points. Full groups of
    // twelve follow them, and the remaining points come after Rad and Icon.
    const QStringList head{"Name", "Type", "Visible", "Active", "Add"};
    // PtsN is the whole part of points / 12, plus one: 25 points give 2 + 1 = 3. With 0 or 12
    // points the last counted key is not written, so a reader must take a missing Pts key as one
    // without points.
    const Case cases[] = {
        {0, head + QStringList{"Rad", "Icon", "PtsN"}, "1"},
        {12, head + QStringList{"Pts0", "Rad", "Icon", "PtsN"}, "2"},
        {13, head + QStringList{"Pts0", "Rad", "Icon", "Pts1", "PtsN"}, "2"},
        {25, head + QStringList{"Pts0", "Pts1", "Rad", "Icon", "Pts2", "PtsN"}, "3"},
    };
    TZonesList zones;
    for (const Case &c : cases)
        zones[quint32(zones.size())] = Polygon(c.points, -33.5, 151.25);
    ZoneFiles::WriteZoneList(zones, Path("list.zlt"));

    const QByteArray text = FileText(Path("list.zlt"));
    EXPECT_TRUE(text.startsWith("[Main]\nNum=4\n"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(KeysOf(text, QString::number(i)), cases[i].keys) << cases[i].points;
        EXPECT_TRUE(text.contains("PtsN=" + cases[i].ptsN.toUtf8() + "\n"));
    }
    // Six decimals, "." whatever the locale, a ";" after every point.
    EXPECT_TRUE(text.contains("\nPts0=-33.500000,151.250000;-33.499000,151.248500;"));
    ExpectSameZones(Read(Path("list.zlt")), zones);
}

TEST_F(ZoneFilesTest, AWrittenFileReadsBackIntoTheSameZonesAndWritesTheSameBytes) {
    // The zones cover what could get lost on the way: quotes, a semicolon and Cyrillic letters in
    // texts, switched-off flags, an empty name and a type number, 7, that is neither used as a
    // polygon nor as a circle here.
    TZonesList zones;
    zones[0] = Polygon(5);
    zones[0].Name = "Склад «Север»";
    zones[0].Address = "ул. Ленина, 5; корп. 2";
    zones[3] = Polygon(1, 59.9386, 30.3141);
    zones[3].Type = TZone::Circle;
    zones[3].Radius = 250;
    zones[3].Icon = 4;
    zones[3].Active = false;
    zones[3].Visible = false;
    zones[9] = Polygon(30);
    zones[9].Type = 7;
    zones[9].Name = "";
    ZoneFiles::WriteZoneList(zones, Path("a.zlt"));

    TZonesList read = Read(Path("a.zlt"));
    // Numbers are not kept: the zones come back numbered in file order.
    TZonesList renumbered{{0, zones[0]}, {1, zones[3]}, {2, zones[9]}};
    ExpectSameZones(read, renumbered);
    // The map now has the numbers 0, 1, 2 in place of 0, 3, 9 and the bytes are still equal, so
    // sections are numbered by position and not by the zone's own number.
    ZoneFiles::WriteZoneList(read, Path("b.zlt"));
    EXPECT_EQ(FileText(Path("b.zlt")), FileText(Path("a.zlt")));
}

TEST_F(ZoneFilesTest, MissingAndBadValuesReadAsTheirDefaults) {
    // Section and key names are matched without regard to case: [main], num and PTS0 are all
    // found. Visible=5 counts as true, and a radius that is no number becomes the default 100.
    const QString path = Write("d.zlt", "[main]\nnum=3\n"
                                        "[0]\nName=A\nVisible=5\nActive=0\nRad=abc\nType=2\nPTS0=1.5,2.5;3,4;;x;1,2,3;\nPtsN=1\n"
                                        "[1]\nAdd=line\nPtsN=1\n"
                                        "[2]\nPts0=1,1;\nPts1=2,2;\nPts2=3,3;\nPtsN=2\n");
    const std::vector<TZone> zones = ZoneFiles::ReadZoneList(path);
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].Name, "A");
    EXPECT_TRUE(zones[0].Visible);
    EXPECT_FALSE(zones[0].Active);
    EXPECT_EQ(zones[0].Radius, 100);
    EXPECT_EQ(zones[0].Type, 2u);
    ASSERT_EQ(zones[0].Points.size(), 2u); // "", "x" and "1,2,3" are no points
    EXPECT_EQ(zones[0].Points[1].Lat, 3.0);
    // A zone without a name is called by its section number.
    EXPECT_EQ(zones[1].Name, "1");
    EXPECT_EQ(zones[1].Address, "line");
    // PtsN=1 without a Pts0 key is a zone with no points and not an error; the writer itself makes
    // such a section for an empty polygon.
    EXPECT_TRUE(zones[1].Points.empty());
    EXPECT_EQ(zones[1].Type, 0u);
    EXPECT_EQ(zones[2].Points.size(), 2u); // PtsN=2 reads Pts0 and Pts1 only

    // A file that does not exist gives an empty list and no error, unlike a file that exists but
    // is empty.
    EXPECT_TRUE(ZoneFiles::ReadZoneList(Path("missing.zlt")).empty());
    EXPECT_TRUE(ZoneFiles::ReadZoneList(Write("none.zlt", "[Main]\nNum=0\n")).empty());
}

TEST_F(ZoneFilesTest, AnAddressWithLineBreaksComesBackAsItsFirstLine) {
    TZonesList zones{{0, Polygon(1)}};
    zones[0].Address = "first\r\nsecond=2";
    ZoneFiles::WriteZoneList(zones, Path("a.zlt"));
    const std::vector<TZone> read = ZoneFiles::ReadZoneList(Path("a.zlt"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Address, "first");
    // Five head keys, Rad, Icon, Pts0 and PtsN make nine. If the line break were written as it
    // stands, "second=2" would be a tenth key.
    EXPECT_EQ(KeysOf(FileText(Path("a.zlt")), "0").size(), 9);
}

TEST_F(ZoneFilesTest, ControlPointsBecomeCircles) {
    // The values under [Points] name the sections to read, and their order in the file decides the
    // order of the zones: b comes before a, so Second is the first zone.
    const QString path = Write("p.cpl", "[Points]\nb=Second\na=First\n"
                                        "[First]\nName=Gate\nRadius=40\nImage=3\nAddress=Main st.\nLat=55.5\nLong=37.25\n"
                                        "[Second]\nLat=-12\nLong=12.5\n");
    const std::vector<TZone> zones = ZoneFiles::ReadCplFile(path);
    ASSERT_EQ(zones.size(), 2u);
    // The section has no name, so the zone is named by its position, 0. A missing radius reads as
    // 0 here, where a zone list would give 100.
    EXPECT_EQ(zones[0].Name, "0");
    EXPECT_EQ(zones[0].Radius, 0);
    EXPECT_EQ(zones[0].Points[0].Lat, -12.0);
    EXPECT_EQ(zones[0].Points[0].Lon, 12.5);
    const TZone &gate = zones[1];
    EXPECT_EQ(gate.Name, "Gate");
    EXPECT_EQ(gate.Type, TZone::Circle);
    EXPECT_TRUE(gate.Active && gate.Visible);
    EXPECT_EQ(gate.Radius, 40);
    EXPECT_EQ(gate.Icon, 3);
    EXPECT_EQ(gate.Address, "Main st.");
    ASSERT_EQ(gate.Points.size(), 1u);
    EXPECT_EQ(gate.Points[0].Lat, 55.5);
    EXPECT_EQ(gate.Points[0].Lon, 37.25);
    EXPECT_TRUE(ZoneFiles::ReadCplFile(Path("missing.cpl")).empty());
}

TEST_F(ZoneFilesTest, PointFileZonesTakeWhatTheyLeaveOutFromTheZoneBefore) {
    // A zone is finished by a line that begins with Prms, with or without a value. Its fields stay
    // in place for the next zone until a new line replaces them, which is how Yard gets Depot's
    // address and points.
    const QString path = Write("z.chp", "Name=Depot\r\nAddr=Port road\r\nCmnt=ignored\r\n"
                                        "PExt=(55.1,37.1, 55.2,37.2,55.3 37.3)\r\nPrms=1\r\n"
                                        "Name=Yard\r\nPrms\r\n"
                                        " Name=not at the start\nname=lower case\nPrms\n");
    const std::vector<TZone> zones = ZoneFiles::ReadChpFile(path);
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].Name, "Depot");
    EXPECT_EQ(zones[0].Type, TZone::Polygon);
    EXPECT_EQ(zones[0].Radius, 100);
    // Numbers may be separated by commas, spaces or both, and are paired as latitude and longitude
    // after the split.
    ASSERT_EQ(zones[0].Points.size(), 3u);
    EXPECT_EQ(zones[0].Points[2].Lat, 55.3);
    EXPECT_EQ(zones[0].Points[2].Lon, 37.3);
    EXPECT_EQ(zones[1].Name, "Yard");
    EXPECT_EQ(zones[1].Address, "Port road");
    EXPECT_EQ(zones[1].Points.size(), 3u);
    // A Name line that is indented or in lower case is passed over, so the third zone repeats the
    // name before it.
    EXPECT_EQ(zones[2].Name, "Yard");
    EXPECT_TRUE(ZoneFiles::ReadChpFile(Path("missing.chp")).empty());
}

// Bad values and damage: none reads as an empty list or a zone without its
// points; each is refused with the file and the line or section where it
// breaks.
TEST_F(ZoneFilesTest, BadInputIsRefusedWithItsFileAndPlace) {
    // The sound list is built by the program's own writer, and most list cases are made by cutting
    // or changing these bytes. Zone 0 has 30 points and zone 1 has three.
    QByteArray list;
    {
        TZonesList zones{{0, Polygon(30)}, {1, Polygon(3)}};
        ZoneFiles::WriteZoneList(zones, Path("list.zlt"));
        list = FileText(Path("list.zlt"));
    }
    const QByteArray cpl = "[Points]\n1=A\n2=B\n[A]\nName=Gate\nRadius=40\nLat=55.5\nLong=37.25\n"
                           "[B]\nName=Yard\nLat=55.6\nLong=37.3\n";
    // The length is given because a plain string literal would end at its first zero byte.
    QByteArray nuls(400, '\0');
    QByteArray garbage;
    for (int i = 0; i < 300; ++i)
        garbage += char((i * 73 + 11) % 251 + 1);
    struct Case {
        const char *name;
        QByteArray text;
        std::vector<TZone> (*read)(const QString &);
        // A piece of the expected message: the section, the line or the key at which the reader
        // must say that the file breaks.
        QString place;
    };
    // The cuts use the order of the keys. Three points make no full group, so the last Pts0 stands
    // after Icon, and cutting there loses both the points and PtsN. Cutting at PtsN= plus three
    // leaves the line "Pts", which has no equals sign. The radius -2147483648 is the lowest 32-bit
    // integer and has no positive counterpart in that type.
    const Case cases[] = {
        {"bad.zlt", "[Main]\nNum=2\n[0]\nPts0=1,2;\nPtsN=1\n[1]\nPts0=1,2;55.x,37;\nPtsN=1\n",
         ZoneFiles::ReadZoneList, "[1]: the point \"55.x,37\""},
        {"half.zlt", "[Main]\nNum=1\n[0]\nPts0=55.5,;\nPtsN=1\n", ZoneFiles::ReadZoneList, "[0]"},
        {"odd.chp", "Name=A\nPExt=(1,2,3)\nPrms\n", ZoneFiles::ReadChpFile, "line 2: "},
        {"nan.chp", "Name=A\nPrms\nPExt=(1,2,3,four)\nPrms\n", ZoneFiles::ReadChpFile, "line 3: \"four\""},
        // cut inside the last zone's points: a zone without its points
        {"cut-in-zone.zlt", list.left(list.lastIndexOf("Pts0=")), ZoneFiles::ReadZoneList, "[1]: the key PtsN"},
        {"cut-key.zlt", list.left(list.lastIndexOf("PtsN=") + 3), ZoneFiles::ReadZoneList, "line "},
        {"cut-zones.zlt", list.left(list.indexOf("[1]")), ZoneFiles::ReadZoneList, "names 2 zones"},
        {"num.zlt", QByteArray(list).replace("Num=2", "Num=abc"), ZoneFiles::ReadZoneList, "[Main]: the key Num"},
        {"no-num.zlt", "[0]\nName=X\nPtsN=1\n", ZoneFiles::ReadZoneList, "[Main]: the key Num"},
        {"big.zlt", "[Main]\nNum=2000000000\n[0]\nName=X\nPtsN=1\n", ZoneFiles::ReadZoneList, "names 2000000000"},
        {"garbage.zlt", garbage, ZoneFiles::ReadZoneList, "line 1:"},
        {"nul.zlt", nuls, ZoneFiles::ReadZoneList, "line 1:"},
        {"nul-inside.zlt", QByteArray(list).replace("Type=1", QByteArray("Ty\0e=1", 6)), ZoneFiles::ReadZoneList,
         "line 6:"},
        {"utf16.zlt", AsUtf16(list), ZoneFiles::ReadZoneList, "line 1:"},
        {"shift-out.zlt", list.mid(2), ZoneFiles::ReadZoneList, "line 1:"},
        {"shift-in.zlt", "\r\x1a" + list, ZoneFiles::ReadZoneList, "line 1:"},
        {"radius.zlt", QByteArray(list).replace("Rad=100", "Rad=-2147483648"), ZoneFiles::ReadZoneList,
         "[0]: the radius -2147483648"},
        {"garbage.cpl", garbage, ZoneFiles::ReadCplFile, "line 1:"},
        {"nul.cpl", nuls, ZoneFiles::ReadCplFile, "line 1:"},
        {"shift-out.cpl", cpl.mid(2), ZoneFiles::ReadCplFile, "line 1:"},
        {"no-points.cpl", QByteArray(cpl).replace("[Points]", "[Pints]"), ZoneFiles::ReadCplFile, "[Points]"},
        {"nan.cpl", QByteArray(cpl).replace("Lat=55.5", "Lat=nan"), ZoneFiles::ReadCplFile, "[A]: the value Lat"},
        // cut or damaged control points, which would otherwise lie at 0,0
        {"no-section.cpl", cpl.left(cpl.indexOf("[B]")), ZoneFiles::ReadCplFile, "[Points]: the key 2 names the "
                                                                                 "section [B]"},
        {"cut-lat.cpl", cpl.left(cpl.lastIndexOf("Lat=") + 4), ZoneFiles::ReadCplFile, "[B]: the value Lat \"\""},
        {"no-lat.cpl", QByteArray(cpl).replace("Lat=55.6\n", ""), ZoneFiles::ReadCplFile, "[B]: the value Lat"},
        {"word-lat.cpl", QByteArray(cpl).replace("Lat=55.5", "Lat=north"), ZoneFiles::ReadCplFile,
         "[A]: the value Lat \"north\""},
        {"no-long.cpl", cpl.left(cpl.lastIndexOf("Long=")), ZoneFiles::ReadCplFile, "[B]: the value Long"},
        // empty files: the program never writes one, not even for no zones
        {"empty.zlt", "", ZoneFiles::ReadZoneList, "is empty"},
        {"blank.zlt", "\r\n \n", ZoneFiles::ReadZoneList, "is empty"},
        {"empty.cpl", "", ZoneFiles::ReadCplFile, "is empty"},
        {"empty.chp", "", ZoneFiles::ReadChpFile, "is empty"},
        {"main-only.zlt", "[Main]\n", ZoneFiles::ReadZoneList, "[Main]: the key Num"},
        {"inf.cpl", QByteArray(cpl).replace("Long=37.3", "Long=-inf"), ZoneFiles::ReadCplFile, "[B]: the value Long"},
        {"radius.cpl", QByteArray(cpl).replace("Radius=40", "Radius=-2147483648"), ZoneFiles::ReadCplFile,
         "[A]: the radius -2147483648"},
        {"garbage.chp", garbage, ZoneFiles::ReadChpFile, "no zone"},
        {"nul.chp", "Name=A\nPExt=(55,37)\n" + nuls + "\nPrms\n", ZoneFiles::ReadChpFile, "line 3:"},
    };
    for (const Case &c : cases) {
        const QString path = Write(c.name, c.text);
        try {
            c.read(path);
            // Reached when the reader returned instead of throwing, so a quiet acceptance counts
            // as a failure too.
            ADD_FAILURE() << c.name << " was read";
        } catch (const EZoneFileError &error) {
            // Messages show the path with the platform's own separators, so the expected path has
            // to be converted in the same way.
            EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(path))) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(c.place)) << c.name << ": " << error.Message().toStdString();
        }
    }
    // A folder where the file should be cannot be read, also by the super-user.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.zlt"));
    // The folder exists, so this must not be taken for the missing file that gives an empty list.
    EXPECT_THROW(ZoneFiles::ReadZoneList(Path("folder.zlt")), EZoneFileError);
    EXPECT_THROW(ZoneFiles::ReadChpFile(Path("folder.zlt")), EZoneFileError);
}

// A sound file of another kind than the one asked for (the dialog's type
// left as it was) is named for what it is, not called damaged.
TEST_F(ZoneFilesTest, AFileOfAnotherKindIsNamedForItsKind) {
    {
        TZonesList zones{{0, Polygon(3)}};
        ZoneFiles::WriteZoneList(zones, Path("list.zlt"));
    }
    // Each of the three files is sound for its own reader, so the errors below can come just from
    // the mismatch of kinds.
    Write("points.cpl", "[Points]\n1=A\n[A]\nName=Gate\nRadius=40\nLat=55.5\nLong=37.25\n");
    Write("shapes.chp", "Name=Yard\nAddr=Port road\nPExt=(55.1,37.1,55.2,37.2,55.1,37.3)\nPrms\n");
    using Reader = std::vector<TZone> (*)(const QString &);
    // The names are looked up through the same translation context as the messages, so the
    // comparison holds whichever language is loaded.
    const QString list = QCoreApplication::translate("ZoneFiles", "a zone list"),
                  controlPoints = QCoreApplication::translate("ZoneFiles", "a control-point file"),
                  points = QCoreApplication::translate("ZoneFiles", "a point file");
    const struct {
        const char *file;
        QString kind;
        Reader read;
        QString readAs;
    } cases[] = {
        {"points.cpl", controlPoints, ZoneFiles::ReadZoneList, list},
        {"shapes.chp", points, ZoneFiles::ReadZoneList, list},
        {"list.zlt", list, ZoneFiles::ReadCplFile, controlPoints},
        {"shapes.chp", points, ZoneFiles::ReadCplFile, controlPoints},
        {"list.zlt", list, ZoneFiles::ReadChpFile, points},
        {"points.cpl", controlPoints, ZoneFiles::ReadChpFile, points},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.readAs.toStdString());
        try {
            c.read(Path(c.file));
            ADD_FAILURE() << "was read";
        } catch (const EZoneFileError &error) {
            // The whole message is compared, so extra words about damage or a line number would
            // fail as well.
            EXPECT_EQ(error.Message().toStdString(),
                      QCoreApplication::translate("ZoneFiles", "The file %1 is %2, not %3.")
                          .arg(QDir::toNativeSeparators(Path(c.file)), c.kind, c.readAs)
                          .toStdString());
        }
    }
    // The list's own reader names the kind too, and gives no zones.
    const ZoneFiles::TZoneListRead read = ZoneFiles::ReadZoneListUpToDamage(Path("points.cpl"));
    EXPECT_TRUE(read.Zones.empty());
    EXPECT_TRUE(read.Damage.contains(controlPoints)) << read.Damage.toStdString();
}

// A list damaged in one zone still gives the zones before it, with the
// error; damage to the file as a whole gives none.
TEST_F(ZoneFilesTest, ADamagedListGivesTheZonesBeforeItsDamage) {
    QByteArray list;
    {
        // Fourteen points put twelve in Pts0 and two in Pts1, so the last zone can be cut inside
        // its second group.
        TZonesList zones{{0, Polygon(30)}, {1, Polygon(3)}, {2, Polygon(14)}};
        zones[1].Name = "Second";
        ZoneFiles::WriteZoneList(zones, Path("list.zlt"));
        list = FileText(Path("list.zlt"));
    }
    const struct {
        const char *name;
        QByteArray text;
        // How many zones from the start of the list must still be returned.
        std::size_t zones;
        QString place;
    } cases[] = {
        {"whole.zlt", list, 3, {}},
        {"cut-in-last.zlt", list.left(list.lastIndexOf("Pts1=") + 12), 2, "[2]: the key PtsN"},
        {"cut-before-last.zlt", list.left(list.indexOf("[2]")), 2, "names 3 zones"},
        {"bad-second.zlt", QByteArray(list).replace("Name=Second\n", "Name=Second\nPtsN=x\n"), 1, "[1]: the key PtsN"},
        {"no-first.zlt", QByteArray(list).replace("[0]", "[9]"), 0, "[0]: the section is missing"},
        {"garbage-line.zlt", QByteArray(list).replace("Name=Second", "\x01\x02"), 0, "line "},
        {"num.zlt", QByteArray(list).replace("Num=3", "Num=-1"), 0, "[Main]: the key Num"},
        {"empty.zlt", "", 0, "is empty"},
    };
    for (const auto &c : cases) {
        const QString path = Write(c.name, c.text);
        const ZoneFiles::TZoneListRead read = ZoneFiles::ReadZoneListUpToDamage(path);
        EXPECT_EQ(read.Zones.size(), c.zones) << c.name;
        // An empty place marks the sound list, for which no damage may be reported.
        if (c.place.isEmpty()) {
            EXPECT_TRUE(read.Damage.isEmpty()) << c.name << ": " << read.Damage.toStdString();
            continue;
        }
        EXPECT_TRUE(read.Damage.contains(QDir::toNativeSeparators(path))) << read.Damage.toStdString();
        EXPECT_TRUE(read.Damage.contains(c.place)) << c.name << ": " << read.Damage.toStdString();
        // Where two or more zones come back, the one at position 1 must be the zone named Second,
        // so they are the first zones and in order.
        if (c.zones > 1)
            EXPECT_EQ(read.Zones[1].Name, "Second");
    }
    // A missing file is no damage, just as it is no error for ReadZoneList.
    EXPECT_TRUE(ZoneFiles::ReadZoneListUpToDamage(Path("missing.zlt")).Damage.isEmpty());
}

TEST_F(ZoneFilesTest, FilesThatAreNotUtf8AreReadAsWindows1251) {
    QStringEncoder windows1251("windows-1251");
    // The Cyrillic letter is also in the section name and in the value that points to it, so both
    // have to be decoded alike for the section to be found.
    const QByteArray text = windows1251.encode(QString("[Points]\n1=П1\n[П1]\nName=Склад\nAddress=Мира, 1\nLat=55\nLong=37\n"));
    const std::vector<TZone> zones = ZoneFiles::ReadCplFile(Write("w.cpl", text));
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].Name, "Склад");
    EXPECT_EQ(zones[0].Address, "Мира, 1");
    EXPECT_EQ(ZoneFiles::ReadChpFile(Write("w.chp", windows1251.encode(QString("Name=Двор\nPrms\n"))))[0].Name,
              "Двор");
}

TEST_F(ZoneFilesTest, NewZonesAreNumberedAfterTheLargestNumber) {
    TZonesList zones{{0, Polygon(1)}, {1, Polygon(1)}, {5, Polygon(1)}};
    std::vector<TZone> added(3, Polygon(2));
    added[2].Name = "last";
    // The largest number is 5, so the three new zones become 6, 7 and 8. The gap from 2 to 4 is
    // not filled.
    ZoneFiles::AddZones(zones, added);
    ASSERT_EQ(zones.size(), 6u);
    EXPECT_EQ(zones.rbegin()->first, 8u);
    EXPECT_EQ(zones[8].Name, "last");
    EXPECT_EQ(zones[6].Points.size(), 2u);
}

TEST_F(ZoneFilesTest, AFailedWriteKeepsTheOldFile) {
    ZoneFiles::WriteZoneList({{0, Polygon(1)}}, Path("default.zltd"));
    const QByteArray old = FileText(Path("default.zltd"));
    TZonesList many;
    // A point takes 20 characters, such as "55.000000,37.000000;", so 50 zones of 40 points need
    // some 40,000 bytes and cannot fit in the limit of 1000.
    for (quint32 i = 0; i < 50; ++i)
        many[i] = Polygon(40);
    {
        TFileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(ZoneFiles::WriteZoneList(many, Path("default.zltd")), EZoneFileError);
    }
    // Compared after the block has ended, so the limit no longer applies while the file is read.
    EXPECT_EQ(FileText(Path("default.zltd")), old);
    EXPECT_THROW(ZoneFiles::WriteZoneList(many, Path("no/such/folder/default.zltd")), EZoneFileError);
}

// Hostile files: each gives its zones or an error naming the file, in an
// address space that a reader sizing its work by the file's counts would
// overrun many times.
TEST_F(ZoneFilesTest, HostileFilesGiveTheirZonesOrAnErrorNamingTheFileInBoundedMemory) {
    // These are the outcomes as plain integers, since the bounded run hands back a number. The
    // codes 10 and 11 further down stand for a wrong number of zones and an error that does not
    // name the file, and match neither.
    enum Expect { Zones = 0, Error = 1 };
    // One long point line and many "Prms" lines that would each copy it.
    QByteArray amplifying = "Name=A\nPExt=(";
    for (int i = 0; i < 20000; ++i)
        amplifying += "55.1,37.1,";
    // The point line holds 20,001 points. Copied for each of the 20,000 Prms lines, they would
    // make about 400 million points from a file of a few hundred kilobytes.
    amplifying += "55.1,37.1)\n" + QByteArray("Prms\n").repeated(20000);
    QByteArray valid;
    {
        TZonesList zones;
        for (quint32 i = 0; i < 5; ++i)
            zones[i] = Polygon(30);
        ZoneFiles::WriteZoneList(zones, Path("valid.zlt"));
        valid = FileText(Path("valid.zlt"));
    }
    struct Case {
        const char *name;
        QByteArray text;
        std::vector<TZone> (*read)(const QString &);
        Expect expect;
        std::size_t zones; // when read
    };
    // The counts in count.zlt promise 2147483647 zones and point keys where one section exists.
    // The far values lie just or well outside 90 degrees of latitude and 180 of longitude, and
    // 1e39 is above the largest float. Repeating a zone's points is allowed in itself: the small
    // repeats.chp gives two zones, and just the huge one is refused.
    const Case cases[] = {
        {"empty.zlt", "", ZoneFiles::ReadZoneList, Error, 0},
        {"empty.chp", "", ZoneFiles::ReadChpFile, Error, 0},
        {"empty.cpl", "", ZoneFiles::ReadCplFile, Error, 0},
        {"cut.zlt", valid.left(valid.size() / 2), ZoneFiles::ReadZoneList, Error, 0},
        {"shifted.zlt", "\x01\x02\x03" + valid, ZoneFiles::ReadZoneList, Error, 0},
        {"count.zlt", "[Main]\nNum=2147483647\n[0]\nPts0=1,2;\nPtsN=2147483647\n", ZoneFiles::ReadZoneList, Error, 0},
        {"nan.zlt", "[Main]\nNum=1\n[0]\nPts0=nan,37;\nPtsN=1\n", ZoneFiles::ReadZoneList, Error, 0},
        {"inf.zlt", "[Main]\nNum=1\n[0]\nPts0=55,inf;\nPtsN=1\n", ZoneFiles::ReadZoneList, Error, 0},
        {"far.zlt", "[Main]\nNum=1\n[0]\nPts0=1000,37;\nPtsN=1\n", ZoneFiles::ReadZoneList, Error, 0},
        {"float.zlt", "[Main]\nNum=1\n[0]\nPts0=55,1e39;\nPtsN=1\n", ZoneFiles::ReadZoneList, Error, 0},
        {"far.cpl", "[Points]\n1=A\n[A]\nLat=55\nLong=-181\n", ZoneFiles::ReadCplFile, Error, 0},
        {"nan.chp", "Name=A\nPExt=(nan,37)\nPrms\n", ZoneFiles::ReadChpFile, Error, 0},
        {"far.chp", "Name=A\nPExt=(91,37)\nPrms\n", ZoneFiles::ReadChpFile, Error, 0},
        {"amplifying.chp", amplifying, ZoneFiles::ReadChpFile, Error, 0},
        {"repeats.chp", "Name=A\nPExt=(55,37,56,38)\nPrms\nName=B\nPrms\n", ZoneFiles::ReadChpFile, Zones, 2},
    };
    for (const Case &c : cases) {
        const QString path = Write(c.name, c.text);
        // The bound is 128 MiB. The file is written before the run, so the bound is spent on
        // reading.
        const int outcome = MemoryBound::Run(128 << 20, [&] {
            try {
                return c.read(path).size() == c.zones ? int(Zones) : 10;
            } catch (const EZoneFileError &error) {
                return error.Message().contains(QDir::toNativeSeparators(path)) ? int(Error) : 11;
            }
        });
        EXPECT_EQ(outcome, c.expect) << c.name;
    }
}

// A large point file costs a small multiple of its size: a file of zones is
// read whole, and files whose lines would make far more than they hold are
// refused, all in four times the file's size.
TEST_F(ZoneFilesTest, ALargePointFileIsReadInFourTimesItsSize) {
    constexpr qsizetype Size = 16 << 20;
    QByteArray zones;
    int count = 0;
    // Zones are added whole until the text passes 16 MiB, so the file ends on a complete zone and
    // count is the exact number to expect. Each zone has 200 points of 20 characters, about 4000
    // bytes.
    while (zones.size() < Size) {
        zones += "Name=Zone " + QByteArray::number(count) + "\r\nAddr=Road " + QByteArray::number(count) + "\r\nPExt=(";
        for (int i = 0; i < 200; ++i)
            zones += QByteArray::number(55 + i * 1e-4, 'f', 6) + ',' + QByteArray::number(37 + i * 1e-4, 'f', 6) +
                     (i < 199 ? "," : ")\r\n");
        zones += "Prms\r\n";
        ++count;
    }
    // Four characters make a point here, against twenty in the file above, so the same size of
    // text holds about five times as many points.
    QByteArray shortPoints = "Name=A\nPExt=(";
    while (shortPoints.size() < Size)
        shortPoints += "1,2,";
    shortPoints += "1,2)\nPrms\n";
    // The point line takes about 400,000 bytes for 20,001 points. The rest is filled with more
    // than three million Prms lines of five bytes, each of which would repeat those points.
    QByteArray repeats = "Name=A\nPExt=(" + QByteArray("55.751244,37.618423,").repeated(20000) + "1,2)\n";
    while (repeats.size() < Size)
        repeats += "Prms\n";
    const struct {
        const char *name;
        // A reference avoids another copy of 16 MiB. The text made in the last row is bound to it
        // directly in the braces, so it lives as long as the array.
        const QByteArray &text;
        int zones; // -1: refused
    } cases[] = {{"zones.chp", zones, count}, {"short.chp", shortPoints, -1}, {"repeats.chp", repeats, -1},
                 {"prms.chp", QByteArray("Prms\n").repeated(Size / 5), -1}};
    for (const auto &c : cases) {
        const QString path = Write(c.name, c.text);
        // For a file of 16 MiB this is 64 MiB and 8 MiB on top. The addition is fixed, so it
        // matters little at this size.
        const int outcome = MemoryBound::Run(rlim_t(4 * c.text.size()) + (8 << 20), [&] {
            try {
                const std::vector<TZone> read = ZoneFiles::ReadChpFile(path);
                // The count is compared first. It cannot equal -1, so a file that should be
                // refused but was read gives 10, and back() is reached just when the expected
                // zones are there. The 200 points show that the last zone was read to its end.
                return int(read.size()) == c.zones && read.back().Points.size() == 200 ? 0 : 10;
            } catch (const EZoneFileError &error) {
                // An error counts as right just for the files marked -1, and then it must name the
                // file; the large sound file must not be refused.
                return c.zones < 0 && error.Message().contains(QDir::toNativeSeparators(path)) ? 0 : 11;
            }
        });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}

} // namespace
