// The groups file and the object-state file, read back by a fresh settings
// file and by the data module's own reading of the object settings.

#include "platform/inifile/IniFile.h"
#include "workstation/core/ListRows.h"
#include "workstation/core/LocalCaches.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/mainwindow/objecttree/GroupsFile.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/MemoryBound.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RequiredLocale.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// The value is 9007199254740993. A reader that went through a double would return 9007199254740992
// and so name another object.
constexpr qint64 Beyond53 = (qint64(1) << 53) + 1; // not exact as a double
// With the top bit set this is negative as a signed number, -9223372036854775803, and that signed
// form is what the files hold.
const qint64 Beyond63 = static_cast<qint64>(0x8000000000000005ull);

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray Bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TGroupEntry NewGroup(const QString &name, int number, bool visible) {
    TGroupEntry group;
    group.Name = name;
    group.Number = number;
    group.Visible = visible;
    return group;
}

TObjectSettings Named(const QString &name) {
    TObjectSettings settings;
    settings.Name = name;
    return settings;
}

// Opening for writing truncates, so each call replaces the whole file. The folder must exist
// already, and the text is flushed when the QFile goes out of scope.
void WriteText(const QString &path, const QByteArray &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Both limits are inclusive. A NaN fails too, since every comparison with it is false.
bool PlaceRangeOk(const TSMovePoint &object) {
    return std::abs(object.X) <= 180 && std::abs(object.Y) <= 90;
}

class GroupsFileTest : public ::testing::Test {
protected:
    // The Groups folder is not created by the fixture. GroupsFile::Write makes it, while tests
    // that start with WriteText have to create it themselves.
    QString Path() const { return folder.filePath("Groups/Диспетчер.ini"); }
    QTemporaryDir folder;
};

// Covers what is easily lost on the way: identifiers beyond a double and beyond the signed range,
// a member that is not shown, and group number 0 with object 0, which are ordinary values and not
// "none".
TEST_F(GroupsFileTest, GroupsPlacesAndObjectSettingsRoundTrip) {
    TObjectSettings bus{"Автобус 7", "%Name% %RegNum%", "маршрут 7", 5, 1, 3, 1, 20, 110};
    TGroupEntry city{"Город", 3, true, 0x0000FF00, 2, 1, "%RegNum%", {{Beyond53, true, bus}, {Beyond63, false, {}}}};
    TGroupEntry hidden{"Резерв", 0, false, 0x00FFFFFF, 0, 0, "%Name%", {{0, true, TObjectSettings{}}}};
    GroupsFile::Write(Path(), {city, hidden});

    const std::optional<TGroupsFileData> data = GroupsFile::Read(Path());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Groups.size(), 2u);
    const TGroupEntry &read = data->Groups[0];
    EXPECT_EQ(read.Name, "Город");
    EXPECT_EQ(read.Number, 3);
    EXPECT_TRUE(read.Visible);
    EXPECT_EQ(read.Color, 0x0000FF00u);
    EXPECT_EQ(read.Image, 2);
    EXPECT_EQ(read.IconType, 1);
    EXPECT_EQ(read.MapTextTemplate, "%RegNum%");
    EXPECT_FALSE(data->Groups[1].Visible);
    ASSERT_EQ(data->Places.size(), 3u);
    EXPECT_EQ(data->Places[0].Id, Beyond53);
    EXPECT_EQ(data->Places[1].Id, Beyond63);
    EXPECT_FALSE(data->Places[1].Shown);
    EXPECT_EQ(data->Places[2].Group, 0);

    // The data module reads the object's section with its own reader.
    const TMemIniFile groups(Path());
    EXPECT_EQ(groups.ReadInteger("Gr3", "NumObjects", -1), 2);
    // A place is stored as the group number and the shown flag, so a hidden member of group 3
    // reads "3,0".
    EXPECT_EQ(groups.ReadString("ObjToGr", QString::number(Beyond63), ""), "3,0");
    // The server row disagrees with the file on name, description and type, so the checks below
    // show that the file's settings win. GROUP_ID carries the object's identifier, which leads to
    // its section in the groups file.
    TCacheTables tables;
    tables.Objects.Append();
    tables.Objects.SetValue("GROUP_ID", qlonglong(Beyond53));
    tables.Objects.SetValue("GROUP_NAME", "с сервера");
    tables.Objects.SetValue("DESCRIPTION", "");
    tables.Objects.SetValue("OBJECT_TYPE", 4);
    tables.Objects.SetValue("REGNUM", "А777АА");
    tables.Objects.Post();
    TSMovePoint object;
    FillObjectFromRow(object, tables.Objects, groups, TObjectRowSource::Server, 1);
    const TObjectSettings back = TObjectSettings::Of(object);
    EXPECT_EQ(back.Name, bus.Name);
    EXPECT_EQ(back.MapText, bus.MapText);
    EXPECT_EQ(back.Desc, bus.Desc);
    EXPECT_EQ(std::tie(back.Type, back.IconType, back.Image, back.LineType, back.MinVel, back.MaxVel),
              std::tie(bus.Type, bus.IconType, bus.Image, bus.LineType, bus.MinVel, bus.MaxVel));
    // The template and the name come from the file, the registration number only from the server
    // row.
    EXPECT_EQ(object.MapText, "Автобус 7 А777АА");
}

// A group without its own section still counts and takes the defaults: not visible, white, picture
// 0 and the plain name as its text. A number that cannot be read becomes 0.
TEST_F(GroupsFileTest, ReadingTakesDefaultsAndSkipsWhatIsNotAnIdentifier) {
    QDir().mkpath(folder.filePath("Groups"));
    WriteText(Path(), "[Groups]\nБез секции=4\nНе число=x\n[ObjToGr]\n"
                      "18446744073709551615=4,1\n12=5,0\n13=6\n14=\nabc=4,1\n1.5e3=4,1\n-7=x,1\n");
    const std::optional<TGroupsFileData> data = GroupsFile::Read(Path());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Groups.size(), 2u);
    const TGroupEntry &bare = data->Groups[0];
    EXPECT_EQ(bare.Number, 4);
    EXPECT_FALSE(bare.Visible);
    EXPECT_EQ(bare.Color, 0x00FFFFFFu);
    EXPECT_EQ(bare.Image, 0);
    EXPECT_EQ(bare.IconType, 0);
    EXPECT_EQ(bare.MapTextTemplate, "%Name%");
    EXPECT_EQ(data->Groups[1].Number, 0);

    // Four of the seven lines give a place. "14=" has no value, and "abc" and "1.5e3" are not
    // whole numbers, so those are skipped. "13=6" lacks the flag and counts as shown, and "-7=x,1"
    // keeps its identifier with group 0.
    ASSERT_EQ(data->Places.size(), 4u);
    EXPECT_EQ(data->Places[0].Id, -1); // the unsigned form of the same identifier
    EXPECT_EQ(std::tie(data->Places[1].Id, data->Places[1].Group, data->Places[1].Shown),
              std::make_tuple(qint64(12), 5, false));
    EXPECT_EQ(std::tie(data->Places[2].Group, data->Places[2].Shown), std::make_tuple(6, true));
    EXPECT_EQ(std::tie(data->Places[3].Id, data->Places[3].Group), std::make_tuple(qint64(-7), 0));

    // A file that does not exist gives an empty optional, not an exception, so callers can tell it
    // from a damaged one.
    EXPECT_FALSE(GroupsFile::Read(folder.filePath("Groups/никто.ini")));
}

// Names and identifiers given twice are one key of a settings file, which
// holds what was written last.
TEST_F(GroupsFileTest, ARepeatedGroupNameOrObjectKeepsTheLaterOne) {
    // The two names differ only in case and a trailing space, so they share one key: the first
    // spelling stays and the later number 2 replaces 1. Both numbered sections are still written,
    // as the section list below shows.
    GroupsFile::Write(Path(), {{"Трактора", 1, true, 0, 0, 0, "%Name%", {{5, true, Named("первый")}}},
                               {"ТРАКТОРА ", 2, true, 0, 0, 0, "%Name%", {{5, false, Named("второй")}}}});
    const TMemIniFile groups(Path());
    EXPECT_EQ(groups.ReadSection("Groups"), QStringList({"Трактора"}));
    EXPECT_EQ(groups.ReadInteger("Groups", "Трактора", -1), 2);
    EXPECT_EQ(groups.ReadSection("ObjToGr"), QStringList({"5"}));
    EXPECT_EQ(groups.ReadString("ObjToGr", "5", ""), "2,0");
    EXPECT_EQ(groups.ReadString("5", "Name", ""), "второй");
    EXPECT_EQ(groups.ReadSections(), QStringList({"Groups", "Gr1", "Gr2", "ObjToGr", "5"}));
}

// Damage never reads as no groups: each file is refused naming itself and
// the line where it breaks. A file written without groups reads as none.
TEST_F(GroupsFileTest, ADamagedFileIsRefusedNamingTheFileAndTheLine) {
    GroupsFile::Write(Path(), {NewGroup("Город", 1, true), NewGroup("Склад", 2, false)});
    const QByteArray valid = Bytes(Path());
    const struct {
        const char *name;
        QByteArray text;
        QString place;
    } cases[] = {
        {"nul", QByteArray(300, '\0'), "line 1:"},
        {"nul-inside", QByteArray(valid).replace("Visible=1", QByteArray("Vis\0ble=1", 9)), "line 7:"},
        {"utf16", AsUtf16(valid), "line 1:"},
        {"garbage", QByteArray("\x8f\x12#!kq\x01\x02\nzz\n\xff\xfe"), "line 1:"},
        {"shift-out", valid.mid(2), "line 1:"},
        {"shift-in", "\xef\x01" + valid, "line 1:"},
        {"cut", valid.left(valid.indexOf("Color=") + 3), "line 8:"},
        {"blank", "", "[Groups]"},
        {"no-groups", "[Gr1]\nVisible=1\n", "[Groups]"},
    };
    for (const auto &c : cases) {
        WriteText(Path(), c.text);
        try {
            GroupsFile::Read(Path());
            ADD_FAILURE() << c.name << " was read";
        } catch (const EGroupsFileError &error) {
            EXPECT_TRUE(error.Message().contains(Path())) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(c.place)) << c.name << ": " << error.Message().toStdString();
        }
    }
    // Writing an empty list still has to put out the [Groups] header, because a file without it is
    // refused, as the cases above show.
    GroupsFile::Write(Path(), {});
    const std::optional<TGroupsFileData> none = GroupsFile::Read(Path());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Groups.empty());
}

TEST_F(GroupsFileTest, AFailedWriteLeavesThePreviousFileByteForByte) {
    GroupsFile::Write(Path(), {NewGroup("Мои", 0, true)});
    const QByteArray before = Bytes(Path());
    std::vector<TGroupEntry> many(1, NewGroup("Много", 1, true));
    // Two hundred named members take the text well past the 512 bytes allowed below, so the write
    // breaks off part way.
    for (int i = 0; i < 200; ++i)
        many[0].Members.push_back({1000 + i, true, Named(QStringLiteral("Объект %1").arg(i))});

    // A file size limit makes the write itself fail after its first bytes,
    // which no permission can do for the super-user.
    {
        TFileSizeLimit limit(512);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(GroupsFile::Write(Path(), many), EIniFileException);
    }

    EXPECT_EQ(Bytes(Path()), before);
    // The folder holds just the previous file, so the failed write left no partial file beside it.
    EXPECT_EQ(QDir(folder.filePath("Groups")).entryList(QDir::Files).size(), 1);
}

class ObjectStateFileTest : public ::testing::Test {
protected:
    // Sample values picked to expose lossy storage: a longitude with 13 decimals, a time with
    // milliseconds, a driver code above the signed 32-bit maximum, a sensor value with a fraction
    // and a colour with its top bit set.
    static TSMovePoint Live() {
        TSMovePoint object;
        object.X = 37.6175512345678;
        object.Y = 55.7558;
        object.Satellites = 9;
        object.NavValid = 1;
        object.Address = "ул. Тверская, 1";
        object.LastTime = EncodeDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 891));
        object.DriverCode = 4000000000u;
        object.Sensors[12].Value = 1.9f;
        object.Sensors[12].StatusText = "Открыт";
        object.Sensors[12].StatusColor = 0x000000FF;
        object.Sensors[12].StatusTextColor = 0x80000008;
        return object;
    }
    ObjectStateFileTest() { QDir().mkpath(folder.filePath("Objects")); }
    QString Path() const { return folder.filePath("Objects/7.st"); }
    QTemporaryDir folder;
    // Fixed, and nearly 54 minutes after the time in Live(), so that a saved live state is never
    // ahead of the clock passed to Load.
    const TDateTime now = EncodeDateTime(QDate(2026, 3, 4), QTime(6, 0));
};

TEST_F(ObjectStateFileTest, StateRoundTripsWithPointDecimalsUnderACommaLocale) {
    const QLocale savedLocale;
    // Both the Qt and the C locale are switched to a decimal comma, since number conversions may
    // follow either one. The file must hold points all the same.
    QLocale::setDefault(QLocale(QLocale::Russian));
    std::optional<TScopedCLocale> comma(std::in_place, "ru_RU.UTF-8");
    {
        TMemIniFile file(Path());
        ObjectStateFile::Write(file, Beyond63, Live());
        // Object 0 is a valid identifier, and a default object still gets its keys, with zero
        // written out.
        ObjectStateFile::Write(file, 0, TSMovePoint());
        file.UpdateFile();
    }
    const TMemIniFile file(Path());
    EXPECT_EQ(file.ReadString(QString::number(Beyond63), "Lon", ""), "37.6175512345678");
    EXPECT_EQ(file.ReadString(QString::number(Beyond63), "Tim", ""), "2026-03-04T05:06:07.891");
    EXPECT_EQ(file.ReadString("0", "Sat", ""), "0");

    TSMovePoint object;
    // The sensor starts with a state text, unlike sensor 3 in the reaction test below, and here
    // the text from the file has to replace it.
    object.Sensors[12].StatusText = "было";
    ObjectStateFile::Load(file, Beyond63, object, now, {});
    // Both locales go back right after Load so that later tests do not inherit them. An ASSERT
    // placed before this point could return early and skip the Qt restore.
    comma.reset();
    QLocale::setDefault(savedLocale);
    const TSMovePoint live = Live();
    EXPECT_DOUBLE_EQ(object.X, live.X);
    EXPECT_DOUBLE_EQ(object.Y, live.Y);
    EXPECT_EQ(object.Satellites, 9);
    EXPECT_EQ(object.NavValid, 1);
    EXPECT_EQ(object.Address, live.Address);
    EXPECT_DOUBLE_EQ(object.LastTime, live.LastTime);
    EXPECT_EQ(object.DriverCode, live.DriverCode);
    EXPECT_EQ(object.Sensors[12].Value, 1.9f); // with its fraction
    EXPECT_TRUE(object.Sensors[12].ValueKnown);
    EXPECT_EQ(object.Sensors[12].StatusText, "Открыт");
    EXPECT_EQ(object.Sensors[12].StatusColor, 0x000000FFu);
    EXPECT_EQ(object.Sensors[12].StatusTextColor, 0x80000008u);
}

// Two forms are read: ISO with milliseconds, and day.month.year with an optional time, where a
// date alone means midnight. Other text gives 0, which stands for no time, and raises no error.
TEST_F(ObjectStateFileTest, TimesInTheOldFormAndUnreadableOnes) {
    const struct {
        const char *text;
        TDateTime expected;
    } cases[] = {
        {"2026-03-04T05:06:07.891", EncodeDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 891))},
        {"04.03.2026 5:06:07", EncodeDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))},
        {"04.03.2026", EncodeDate(2026, 3, 4)},
        {"4/3/2026 5:06", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ObjectStateFile::ParseTime(c.text), c.expected) << c.text;
}

// A TDateTime counts days, so 1.0 / 24 is an hour and 21.0 / 1440 is 21 minutes. The accepted lead
// over the clock lies between the 19 minutes that are kept and the 21 that are dropped.
TEST_F(ObjectStateFileTest, LoadingKeepsLaterLiveValuesAndDropsTimesAhead) {
    TMemIniFile file(Path());
    file.WriteString("1", "Tim", ObjectStateFile::TimeText(now - 1.0 / 24));
    file.WriteFloat("1", "Lon", 10);
    file.WriteString("2", "Tim", ObjectStateFile::TimeText(now + 21.0 / 1440));
    file.WriteFloat("2", "Lon", 20);
    file.WriteString("3", "Tim", ObjectStateFile::TimeText(now + 19.0 / 1440));

    TSMovePoint later;
    later.LastTime = now;
    later.X = 1;
    ObjectStateFile::Load(file, 1, later, now, {});
    EXPECT_EQ(later.X, 1); // the record's own time is later

    TSMovePoint ahead;
    // Only the time is refused when it lies too far ahead; the position saved with it is still
    // taken, and LastTime stays 0.
    ObjectStateFile::Load(file, 2, ahead, now, {});
    EXPECT_EQ(ahead.X, 20);
    EXPECT_EQ(ahead.LastTime, 0);

    TSMovePoint soon;
    ObjectStateFile::Load(file, 3, soon, now, {});
    EXPECT_DOUBLE_EQ(soon.LastTime, now + 19.0 / 1440);

    // An absent section is not skipped: with no later live time to protect it, the object's
    // position is overwritten by the default 0.
    TSMovePoint none; // no section at all: the defaults
    none.X = 5;
    ObjectStateFile::Load(file, 4, none, now, {});
    EXPECT_EQ(none.X, 0);
    EXPECT_EQ(none.LastTime, 0);
}

// The object's state text is empty before loading, so text and colours come from reaction 31 even
// though the file offers Sd3 and Sbc3. Sensor 4 finds no entry in the reactions, so its colour 7
// and its empty text stay.
TEST_F(ObjectStateFileTest, ASensorWithoutStateTextTakesItsReaction) {
    TMemIniFile file(Path());
    file.WriteString("1", "Tim", ObjectStateFile::TimeText(now));
    file.WriteInteger("1", "Sst3", 1);
    file.WriteString("1", "Sd3", "из файла");
    file.WriteInteger("1", "Sbc3", 1);
    file.WriteInteger("1", "Sst4", 0);
    TReactionInfoMap reactions;
    reactions[31].StateMsgText = "Включено";
    reactions[31].StateMsgBgColor = 0x0000FF00;
    reactions[31].StateMsgFontColor = 0x00FFFFFF;

    TSMovePoint object;
    object.Sensors[3].Reaction0 = 31; // the switch's active state, which Sst 1 is
    object.Sensors[3].Reaction1 = 30;
    object.Sensors[4].Reaction0 = 99; // unknown: left as it is
    object.Sensors[4].StatusColor = 7;
    ObjectStateFile::Load(file, 1, object, now, reactions);
    EXPECT_EQ(object.Sensors[3].Value, 1.0f);
    EXPECT_EQ(object.Sensors[3].StatusText, "Включено");
    EXPECT_EQ(object.Sensors[3].StatusColor, 0x0000FF00u);
    EXPECT_EQ(object.Sensors[3].StatusTextColor, 0x00FFFFFFu);
    EXPECT_TRUE(object.Sensors[4].StatusText.isEmpty());
    EXPECT_EQ(object.Sensors[4].StatusColor, 7u);
}

// A sensor value comes back as it was saved; the earlier readers' integer
// key is still written. What a file does not hold as it was (an earlier
// version's integer of a measured value, no key at all) is not known until a
// frame gives it; a switch's whole state reads from either file.
TEST_F(ObjectStateFileTest, SensorValuesComeBackAsTheyWereOrAreNotKnown) {
    // The sensor type decides what the integer key is worth. For types 1 and 3 only a readable Sv
    // key makes the value known, because an Sst of 3 may have been 3.9. For types 0 and 2 the
    // integer is the whole state and is enough. An Sv of 1e39 exceeds the largest float, about
    // 3.4e38, and counts as unreadable.
    const struct {
        const char *name;
        unsigned id;
        quint8 type;
        const char *keys; // the section's sensor keys, as a file holds them
        bool known;
        float value;
    } read[] = {
        {"voltage", 1000, 3, "Sst1000=3\nSv1000=3.9\n", true, 3.9f},
        {"probe", 6, 1, "Sst6=0\nSv6=0.96\n", true, 0.96f},
        {"earlier voltage", 1000, 3, "Sst1000=3\n", false, 0},
        {"earlier probe", 6, 1, "Sst6=0\n", false, 0},
        {"earlier switch", 5, 2, "Sst5=8\n", true, 8},
        {"earlier state of another kind", 5, 0, "Sst5=1\n", true, 1},
        {"switch", 5, 2, "Sst5=8\nSv5=8\n", true, 8},
        {"no keys", 6, 1, "", false, 0},
        {"no keys, switch", 5, 2, "", false, 0},
        {"unreadable value", 6, 1, "Sst6=2\nSv6=x\n", false, 0},
        {"beyond a float", 6, 1, "Sst6=2\nSv6=1e39\n", false, 0},
    };
    for (const auto &c : read) {
        WriteText(Path(), "[1]\nTim=" + ObjectStateFile::TimeText(now).toLatin1() + "\n" + c.keys);
        const TMemIniFile file(Path());
        TSMovePoint object;
        object.Sensors[c.id].SType = c.type;
        ObjectStateFile::Load(file, 1, object, now, {});
        EXPECT_EQ(object.Sensors[c.id].ValueKnown, c.known) << c.name;
        // When the value is not known, its number carries no meaning and is not compared.
        if (c.known)
            EXPECT_EQ(object.Sensors[c.id].Value, c.value) << c.name;
    }

    TSMovePoint saved = Live();
    saved.Sensors[12].Value = 3.9f;
    saved.Sensors[13].Value = 0.96f;
    saved.Sensors[14].ValueKnown = false;
    saved.Sensors[14].StatusText = "было";
    TMemIniFile file(Path(), TMemIniFile::Empty);
    ObjectStateFile::Write(file, 7, saved);
    // The integer key drops the fraction rather than rounding: 3.9 is written as 3, next to the
    // exact 3.9 in Sv12.
    EXPECT_EQ(file.ReadString("7", "Sst12", ""), "3") << "the earlier readers' key";
    EXPECT_EQ(file.ReadString("7", "Sv12", ""), "3.9");
    EXPECT_EQ(file.ReadString("7", "Sv13", ""), "0.96");
    EXPECT_FALSE(file.ValueExists("7", "Sst14")) << "a value not known is not written as 0";
    EXPECT_FALSE(file.ValueExists("7", "Sv14"));
    EXPECT_EQ(file.ReadString("7", "Sd14", ""), "было");
    TSMovePoint loaded;
    // Indexing alone creates the entries, so the object already has these three sensors when Load
    // runs.
    for (unsigned id : {12u, 13u, 14u})
        loaded.Sensors[id];
    ObjectStateFile::Load(file, 7, loaded, now, {});
    EXPECT_EQ(loaded.Sensors[12].Value, 3.9f);
    EXPECT_EQ(loaded.Sensors[13].Value, 0.96f);
    EXPECT_FALSE(loaded.Sensors[14].ValueKnown);
}

// Saving every object writes what writing each through the open file would,
// and keeps the sections of objects that are gone.
TEST_F(ObjectStateFileTest, SavingAllKeepsGoneObjectsAndWritesWhatTheOpenFileWould) {
    // Sections are matched by name, not by number: [007] is not object 7's section and has to
    // survive, just like [99].
    WriteText(Path(), "; by hand\n[99]\nLon=1.5\n[7]\nLon=2\nSst4=1\n[007]\nLon=3\n");
    TSMovePointSet objects;
    objects[7] = Live();
    objects[quint64(Beyond63)] = Live();
    objects[0] = TSMovePoint();
    ObjectStateFile::Save(Path(), objects);

    const TMemIniFile saved(Path());
    // Kept sections come first in their old order, followed by the objects. The identifier beyond
    // 63 bits is last because the set is keyed by unsigned numbers, although its section name is
    // the signed, negative form.
    EXPECT_EQ(saved.ReadSections(), QStringList({"99", "007", "0", "7", QString::number(Beyond63)}));
    EXPECT_EQ(saved.ReadSection("99"), QStringList({"Lon"}));
    EXPECT_EQ(saved.ReadString("007", "Lon", ""), "3");
    EXPECT_FALSE(saved.ValueExists("7", "Sst4")) << "an object's section is written anew";

    // The reference file is written object by object. Comparing key lists as well as values
    // catches keys that only one of the two ways writes.
    TMemIniFile each(folder.filePath("each.st"), TMemIniFile::Empty);
    for (const auto &[id, object] : objects)
        ObjectStateFile::Write(each, qint64(id), object);
    for (const QString &section : each.ReadSections()) {
        EXPECT_EQ(saved.ReadSection(section), each.ReadSection(section)) << section.toStdString();
        // The two fallbacks differ on purpose, so a key absent from the saved file cannot pass as
        // an empty value.
        for (const QString &key : each.ReadSection(section))
            EXPECT_EQ(saved.ReadString(section, key, "<none>"), each.ReadString(section, key, ""))
                << section.toStdString() << " " << key.toStdString();
    }
}

// Sensor values that are not finite or beyond the integers are written as a
// defined integer; a saved position that is no place on the earth is not
// taken, and the object keeps the one it has.
TEST_F(ObjectStateFileTest, ValuesOutOfRangeAreNeitherWrittenNorTakenAsTheyStand) {
    const float inf = std::numeric_limits<float>::infinity();
    // Converting such floats directly to an integer is undefined in C++. NaN and the infinities
    // become 0, finite values clamp to the 32-bit limits, and -2.75 is cut toward zero to -2.
    const struct {
        float value;
        const char *written;
    } sensors[] = {
        {std::numeric_limits<float>::quiet_NaN(), "0"}, {inf, "0"}, {-inf, "0"}, {1e20f, "2147483647"},
        {-1e20f, "-2147483648"}, {-2.75f, "-2"},
    };
    for (const auto &c : sensors) {
        TMemIniFile file(Path());
        TSMovePoint object = Live();
        object.Sensors[12].Value = c.value;
        ObjectStateFile::Write(file, 7, object);
        EXPECT_EQ(file.ReadString("7", "Sst12", ""), c.written) << c.value;
    }

    // One bad coordinate rejects the pair: with latitude -91 the good longitude 37.5 is not taken
    // either. The limits themselves, -180 and 90, still count as a place.
    const struct {
        const char *lon, *lat;
        bool taken;
    } places[] = {
        {"37.5", "55.75", true}, {"1000", "55.75", false}, {"37.5", "-91", false},
        {"1e39", "55.75", false}, {"-180", "90", true},
    };
    for (const auto &c : places) {
        TMemIniFile file(Path());
        file.WriteString("7", "Tim", ObjectStateFile::TimeText(now));
        file.WriteString("7", "Lon", c.lon);
        file.WriteString("7", "Lat", c.lat);
        TSMovePoint object;
        // The starting position 1, 2 occurs in none of the cases, so finding it unchanged after
        // Load means that the saved one was not taken.
        object.X = 1;
        object.Y = 2;
        ObjectStateFile::Load(file, 7, object, now, {});
        EXPECT_EQ(object.X == 1 && object.Y == 2, !c.taken) << c.lon << " " << c.lat;
        EXPECT_DOUBLE_EQ(object.LastTime, now) << "the rest of the state is taken";
    }
}

// Hostile groups and object-state files give their data in memory of their
// size: no count or number in them decides an allocation.
TEST_F(ObjectStateFileTest, HostileFilesAreReadInBoundedMemory) {
    QByteArray valid;
    {
        TMemIniFile file(Path());
        for (int id = 1; id <= 50; ++id)
            ObjectStateFile::Write(file, id, Live());
        file.UpdateFile();
        valid = Bytes(Path());
    }
    // "shifted" puts three bytes in place of five, moving all that follows. "huge numbers" claims
    // 2147483647 objects, a count that must not be used to reserve memory. "many" repeats one key
    // 200000 times, about 1.2 MB of text that amounts to a single place.
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"cut", valid.left(valid.size() / 2 + 7)},
        {"shifted", "\x01\x02\x03" + valid.mid(5)},
        {"binary", QByteArray(4096, '\xff')},
        {"huge numbers", "[Groups]\nA=2147483647\nB=-2147483648\n[Gr2147483647]\nNumObjects=2147483647\n"
                         "[ObjToGr]\n18446744073709551615=2147483647,1\n-1=-5\n"},
        {"many", QByteArray("[ObjToGr]\n") + QByteArray("1=1,1\n").repeated(200000)},
    };
    for (const auto &c : cases) {
        const QString path = folder.filePath(QString("hostile-%1.ini").arg(c.name));
        WriteText(path, c.text);
        // The limit is 128 MiB. The lambda's return value comes back as the outcome: 0 for
        // success, 10 for a position outside the earth's range, 11 if the groups reader reported
        // the file as absent.
        const int outcome = MemoryBound::Run(128 << 20, [&] {
            std::optional<TGroupsFileData> groups;
            try {
                groups = GroupsFile::Read(path);
            } catch (const EGroupsFileError &) {
                groups.emplace(); // refused, which is also an answer
            }
            // The same bytes are then read as an object-state file. This part stands outside the
            // try, so damage here is expected to load as plain values and not to throw.
            const TMemIniFile file(path);
            for (qint64 id = 1; id <= 50; ++id) {
                TSMovePoint object;
                object.Sensors[12].StatusText = "x";
                ObjectStateFile::Load(file, id, object, now, {});
                if (!PlaceRangeOk(object))
                    return 10;
            }
            return groups ? 0 : 11;
        });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}

} // namespace
