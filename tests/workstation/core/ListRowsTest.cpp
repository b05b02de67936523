// Rows of the object list and the description lists turned into records.

#include "platform/inifile/IniFile.h"
#include "workstation/core/ListRows.h"
#include "workstation/core/LocalCaches.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The test framework builds a new fixture object for each test, so rows and groups file entries
// written by one test are not there in the next. Row() writes the table row, and Fill() turns it
// into a record together with the groups file.
class ObjectRowTest : public ::testing::Test {
protected:
    // One object-list row with the server's values for the columns given.
    TLocalTable &Row(const QList<std::pair<QString, QVariant>> &values) {
        // The row is returned as a reference to the table itself, not as a copy. A later Row()
        // call appends to the same table, so a reference kept from an earlier call no longer
        // stands for its own row.
        TLocalTable &objects = tables.Objects;
        objects.Append();
        objects.SetValue("GROUP_ID", qlonglong(1001));
        objects.SetValue("GROUP_NAME", "  Газель  ");
        objects.SetValue("DESCRIPTION", "");
        objects.SetValue("OBJECT_TYPE", 4);
        // The test's values are set after the defaults and before Post(), so a column named in
        // both takes the test's value, as DESCRIPTION does in the groups file test.
        for (const auto &[column, value] : values)
            objects.SetValue(column, value);
        objects.Post();
        return objects;
    }

    // Filling starts from a new record, so nothing of an earlier load can show in the result. A
    // test of what a second load keeps has to call FillObjectFromRow() on its own object.
    TSMovePoint Fill(const TLocalRowReader &row, TObjectRowSource source, float sensitivity = 1.0f) {
        TSMovePoint object;
        FillObjectFromRow(object, row, groups, source, sensitivity);
        return object;
    }

    TCacheTables tables;
    QTemporaryDir folder;
    // Must stay declared after the folder: members are initialised in order of declaration, and
    // this path is built from the folder.
    TMemIniFile groups{folder.filePath("Groups/Диспетчер.ini")};
};

TEST_F(ObjectRowTest, ServerColumnsBecomeTheRecordsSettings) {
    const TSMovePoint object = Fill(Row({{"MODEL", "ГАЗ  3302"}, {"REGNUM", "А123ВС"}, {"RASH", 1450.0},
                                         {"RASH2_2", 700.0}, {"MIN_STAY", 300}, {"MIN_RUN", 0},
                                         {"WAITTIME", 0}, {"SUMMER_START", 0x0904}, {"OPTIONS", 640},
                                         {"FUELVOL", 80}, {"MAPTEXTTPL", "%Name% %RegNum%"}}),
                                    TObjectRowSource::Server);
    // The spaces around GROUP_NAME are trimmed, and the two spaces inside MODEL count as one break
    // between Marka and Model.
    EXPECT_EQ(object.Name, "Газель");
    EXPECT_EQ(object.Marka, "ГАЗ");
    EXPECT_EQ(object.Model, "3302");
    // The column holds hundredths: 1450 / 100 = 14.5.
    EXPECT_FLOAT_EQ(object.Rash, 14.5f);
    EXPECT_FLOAT_EQ(object.Rash2_2, 7.0f);
    // Times arrive in seconds and are kept as fractions of a day of 86400 seconds. A MIN_RUN of 0
    // does not stay 0 but becomes one minute, 60 / 86400 = 0.00069444.
    EXPECT_FLOAT_EQ(object.MinStay, 300.0f / 86400);
    EXPECT_FLOAT_EQ(object.MinRun, 0.00069444446f);
    // A wait time of 0 is replaced by the largest 16-bit value.
    EXPECT_EQ(object.WaitTime, 0xFFFF);
    // SUMMER_START packs both months: in 0x0904 the low byte 4 is the start and the high byte 9
    // the end.
    EXPECT_EQ(object.SummerStart, 4);
    EXPECT_EQ(object.SummerEnd, 9);
    EXPECT_EQ(object.Options, 640);
    EXPECT_EQ(object.FuelVol, 80);
    EXPECT_FLOAT_EQ(object.OdoCoeff, 1.0f); // null
    // Without a groups file entry a server load takes the default template.
    EXPECT_EQ(object.MapTextTemplate, "%Name%");
    // The text is the template filled in with the trimmed name, so MAPTEXTTPL has no effect on it
    // here.
    EXPECT_EQ(object.MapText, "Газель");
    EXPECT_EQ(object.MapSymbol, 4);
    EXPECT_FALSE(object.ShowOnMap);
}

TEST_F(ObjectRowTest, NullSummerStartAndNullCoefficientsTakeTheirDefaults) {
    const TSMovePoint object = Fill(Row({{"ODO_COEFF", 1.5}}), TObjectRowSource::Server);
    EXPECT_EQ(object.SummerStart, 4);
    EXPECT_EQ(object.SummerEnd, 9);
    EXPECT_FLOAT_EQ(object.OdoCoeff, 1.5f);
    EXPECT_FLOAT_EQ(object.WorkKoeff, 0);
    // With no MIN_STAY in the row the default is two minutes, 120 / 86400, unlike the single
    // minute that a MIN_RUN of 0 gives.
    EXPECT_FLOAT_EQ(object.MinStay, 0.0013888889f);
}

TEST_F(ObjectRowTest, DescriptionLinesJoinIntoOneLine) {
    // Each line gets a space in front, the first one too, so a text that is not empty starts with
    // a space. A "\r\n" pair counts as one break, and a break at the very end adds nothing.
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"", ""},
        {"Доставка", " Доставка"},
        {"Доставка\r\nСевер", " Доставка Север"},
        {"a\nb\rc\r\n", " a b c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OneLineDescription(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(ObjectRowTest, FuelThresholdsAreScaledOnlyOnAServerLoad) {
    const TLocalTable &row = Row({{"DELTAFUELPLUS", 35}, {"DELTAFUELMINUS2", 51}, {"VOLTAGE", 24}});
    const TSMovePoint server = Fill(row, TObjectRowSource::Server, 0.5f);
    // The scaled value is cut, not rounded: 35 * 0.5 = 17.5 gives 17, and 51 * 0.5 = 25.5 gives
    // 25. The voltage is not scaled.
    EXPECT_EQ(server.DeltaFuelPlus, 17);
    EXPECT_EQ(server.DeltaFuelMinus2, 25);
    EXPECT_EQ(server.Voltage, 24);
    const TSMovePoint cached = Fill(row, TObjectRowSource::Cache, 0.5f);
    EXPECT_EQ(cached.DeltaFuelPlus, 35);
    EXPECT_EQ(cached.DeltaFuelMinus2, 51);
}

TEST_F(ObjectRowTest, GroupsFileOverridesUnlessTheServerReplacesLocalSettings) {
    // The section name is the row's GROUP_ID as text. Row() sets 1001, so these entries belong to
    // the object filled below.
    groups.WriteString("1001", "Name", "Моя газель");
    groups.WriteString("1001", "MapText", "%RegNum%");
    groups.WriteString("1001", "Desc", "Своё описание");
    groups.WriteInteger("1001", "Type", 9);
    groups.WriteInteger("1001", "IconType", 1);
    groups.WriteInteger("1001", "LineType", 2);
    groups.WriteInteger("1001", "MaxVel", 120);
    const TLocalTable &row =
        Row({{"REGNUM", "А123ВС"}, {"DESCRIPTION", "Доставка"}, {"MAPTEXTTPL", " %Name%! "}});

    const TSMovePoint local = Fill(row, TObjectRowSource::Server);
    EXPECT_EQ(local.Name, "Моя газель");
    EXPECT_EQ(local.MapText, "А123ВС");
    EXPECT_EQ(local.Description, "Своё описание");
    EXPECT_EQ(local.ObjectType, 9);

    const TSMovePoint replaced = Fill(row, TObjectRowSource::ServerReplacingLocal);
    EXPECT_EQ(replaced.Name, "Газель");
    // The server's template is taken with its outer spaces, unlike the name, which is trimmed.
    EXPECT_EQ(replaced.MapTextTemplate, " %Name%! ");
    // The leading space comes from joining the server's lines; the groups file's own description
    // above is taken without one.
    EXPECT_EQ(replaced.Description, " Доставка");
    EXPECT_EQ(replaced.ObjectType, 4);

    const TSMovePoint cached = Fill(row, TObjectRowSource::Cache);
    EXPECT_EQ(cached.Name, "Моя газель");
    EXPECT_EQ(cached.MapText, local.MapText);
    EXPECT_EQ(cached.ObjectType, 9);

    // The display settings of the groups file hold in every mode.
    for (const TSMovePoint *object : {&local, &replaced, &cached}) {
        EXPECT_EQ(object->IconType, 1);
        EXPECT_EQ(object->LineType, 2);
        // No MinVel was written to the groups file, so 30 is the default, while MaxVel comes from
        // its key.
        EXPECT_EQ(object->MinVel, 30);
        EXPECT_EQ(object->MaxVel, 120);
    }
}

TEST_F(ObjectRowTest, MissingImageKeyGivesTheTypeFromTheServerAndZeroFromTheCache) {
    const TLocalTable &row = Row({});
    EXPECT_EQ(Fill(row, TObjectRowSource::Server).MapSymbol, 4);
    EXPECT_EQ(Fill(row, TObjectRowSource::Cache).MapSymbol, 0);
    // Once the key exists it decides the symbol, so the same cached row now gives 7 instead of 0.
    groups.WriteInteger("1001", "Image", 7);
    EXPECT_EQ(Fill(row, TObjectRowSource::Cache).MapSymbol, 7);
}

TEST_F(ObjectRowTest, PictureFollowsTheImageColumn) {
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "JPEG"));

    // One object is kept through all the loads below, because the test is about what a later load
    // does to a picture already there.
    TSMovePoint object;
    FillObjectFromRow(object, Row({{"IMAGE", jpeg}}), groups, TObjectRowSource::Server, 1);
    EXPECT_EQ(object.Picture.size(), QSize(4, 3));
    // Bytes of no known kind, an empty image and a broken JPEG keep the picture.
    for (const QByteArray &bytes : {QByteArray("GIF89a"), QByteArray(""), QByteArray::fromHex("FFD8FFE0")}) {
        FillObjectFromRow(object, Row({{"IMAGE", bytes}}), groups, TObjectRowSource::Server, 1);
        EXPECT_EQ(object.Picture.size(), QSize(4, 3)) << bytes.toHex().constData();
    }
    // This row never sets IMAGE, so the column is null and the picture is cleared. The empty byte
    // array above is a value, not a null, and left the picture alone.
    FillObjectFromRow(object, Row({}), groups, TObjectRowSource::Server, 1);
    EXPECT_TRUE(object.Picture.isNull());
}

TEST(SensorRowTest, SensorRowsMergeWithTheirTrackColumns) {
    TCacheTables tables;
    TLocalTable &row = tables.SensorsNms;
    TSensorInfoSet sensors;
    // Sensor 5 is known before its row arrives, with a live value and marked stale; the merge has
    // to update this entry, not replace it. The other two ids are new and are created by the
    // merge.
    sensors[5].Value = 3.5f;
    sensors[5].Stale = true;
    // MAPPED_IN counts from one and the record from zero, so 1 becomes 0 and 3 becomes 2, while 0
    // stays 0. A null or empty format becomes "0.0"; a given one is kept.
    const struct {
        int id, type, mappedIn;
        QVariant format;
        int trackColumn, expectedMappedIn;
        const char *expectedFormat;
    } cases[] = {
        {1001, 3, 1, "0", 10, 0, "0"},
        {5, 2, 3, QVariant(), 13, 2, "0.0"},
        {2000, 3, 0, "", 15, 0, "0.0"},
    };
    for (const auto &c : cases) {
        row.Append();
        row.SetValue("ID", c.id);
        row.SetValue("S_TYPE", c.type);
        row.SetValue("NAME", "Датчик");
        row.SetValue("UFORMAT", c.format);
        row.SetValue("MAPPED_IN", c.mappedIn);
        row.SetValue("REACTION_1", 12);
        row.Post();
        MergeSensorRow(sensors, row);
        const TSensorInfo &sensor = sensors.at(unsigned(c.id));
        EXPECT_EQ(sensor.TrackColumn, c.trackColumn) << c.id;
        EXPECT_EQ(sensor.MappedIn, c.expectedMappedIn) << c.id;
        EXPECT_EQ(sensor.UFormat, c.expectedFormat) << c.id;
        EXPECT_EQ(sensor.SType, c.type);
        EXPECT_EQ(sensor.Reaction1, 12);
        EXPECT_FALSE(sensor.Stale);
    }
    EXPECT_FLOAT_EQ(sensors.at(5).Value, 3.5f); // the live value stays
}

TEST(CachePathsTest, GroupsFileStaysInTheGroupsFolder) {
    EXPECT_EQ(GroupsFilePath("/u", "Диспетчер Север"), "/u/Groups/Диспетчер Север.ini");
    // Each slash becomes an underscore and the dots stay, so "../../x/y" is a single file name,
    // not a path leading out of the folder.
    EXPECT_EQ(GroupsFilePath("/u", "../../x/y"), "/u/Groups/.._.._x_y.ini");
    EXPECT_EQ(TCachePaths::ForGroup("/u", 166).Commands, "/u/Commands/166.tmp");
}

} // namespace
