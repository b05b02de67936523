// The link's frames read back at the wire's offsets, the login check, the
// command text and the script file.

#include "FrameReader.h"

#include "standin/live/CommandText.h"
#include "standin/live/LinkFrames.h"
#include "standin/live/LinkLogin.h"
#include "standin/live/LinkScript.h"

#include <gtest/gtest.h>

namespace {

// One fixed position goes through the encoder once for each frame kind, and the result is read
// back by offset, so a shifted or swapped field shows up as a wrong number. Written builds the
// frame, ExpectFrameShape checks what the position kinds have in common, and the test then checks
// what is particular to a kind. The login, command and script tests work in a similar way: a good
// input is made and read back, then spoiled variants must be refused. The tests share no state, so
// their order does not matter.
LinkPosition KnownPosition() {
    LinkPosition p;
    p.Time = EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 15);
    p.Lon = 37.61f;
    p.Lat = 55.75f;
    p.Speed = 63;
    p.Course = 271.4f;
    p.Satellites = 9;
    p.Valid = true;
    p.Digital = 0x05;
    p.Analog[0] = -17.5f;
    p.Analog[1] = 3.25f;
    p.Sensor1 = 1;
    p.Sensor2 = 4;
    p.Voltage1 = 27.8f;
    p.Voltage2 = 26.1f;
    p.Level1 = 120.5f;
    p.Level2 = 98.25f;
    p.Level2_1 = 6400;
    p.Level2_2 = 12.5f;
    p.Output = 1;
    p.Idle = true;
    p.DriverCode = 3000000123u;
    p.Sensors = {{1, 1}, {1000, 27.8f}, {1002, 120.5f}};
    return p;
}

// The object number is larger than 32 bits can hold, so an encoder that cut it to four bytes would
// fail the read-back.
WireFrame Written(quint16 type) { return {LinkFrames::Position(type, 356938000012345ULL, KnownPosition())}; }

// The length counts only the bytes between offset 14 and the closing marker. The other 16 are the
// 14 in front and the two of ">>", so a frame of length 41 takes 57 bytes. Time, longitude and
// latitude sit at 14, 22 and 26 in the position kinds, which is why they are checked here.
void ExpectFrameShape(const WireFrame &f, quint16 type, int length) {
    EXPECT_EQ(f.Bytes.left(2), "<<");
    EXPECT_EQ(f.Type(), type);
    EXPECT_EQ(f.Length(), length);
    EXPECT_EQ(f.Bytes.size(), length + 16);
    EXPECT_EQ(f.Bytes.right(2), ">>");
    EXPECT_EQ(f.Object(), 356938000012345ULL);
    EXPECT_DOUBLE_EQ(f.F64(14), KnownPosition().Time);
    EXPECT_FLOAT_EQ(f.F32(22), 37.61f);
    EXPECT_FLOAT_EQ(f.F32(26), 55.75f);
}

// The workstation's reading of a scaled course byte.
double CourseOf(quint8 byte) { return byte * 1.41176470588235 + 0.5; }

TEST(LinkFrames, EachPositionKindCarriesItsFieldsAtTheWireOffsets) {
    const WireFrame older = Written(dtPosition);
    ExpectFrameShape(older, 0, 41);
    EXPECT_FLOAT_EQ(older.F32(30), 1);
    EXPECT_FLOAT_EQ(older.F32(34), 4);
    EXPECT_EQ(older.U16(50), 63);
    EXPECT_EQ(older.U8(52), 255) << "whole degrees in one byte stop at 255";
    // The top bit tells that the position is valid and the low bits hold the satellite count: 0x80
    // | 9 is 137.
    EXPECT_EQ(older.U8(54), 0x80 | 9);

    const WireFrame ext = Written(dtPositionExt);
    ExpectFrameShape(ext, 3, 50);
    EXPECT_FLOAT_EQ(ext.F32(30), 27.8f);
    EXPECT_FLOAT_EQ(ext.F32(34), 120.5f);
    EXPECT_FLOAT_EQ(ext.F32(38), 98.25f);
    EXPECT_FLOAT_EQ(ext.F32(42), -17.5f);
    EXPECT_FLOAT_EQ(ext.F32(46), 3.25f);
    EXPECT_EQ(ext.U8(58), 0x05);
    EXPECT_EQ(ext.U16(59), 63);
    // One step of the byte is about 1.41 degrees, so the course can't come back exactly. Byte 192,
    // for example, reads as 271.56 for the 271.4 that went in, and 1.42 allows just over one step.
    EXPECT_NEAR(CourseOf(ext.U8(61)), 271.4, 1.42);
    EXPECT_EQ(ext.U8(62), 1);
    EXPECT_EQ(ext.U8(63), 0x80 | 9);

    const WireFrame two = Written(dtPositionExt2);
    ExpectFrameShape(two, 4, 62);
    EXPECT_FLOAT_EQ(two.F32(30), 27.8f);
    EXPECT_FLOAT_EQ(two.F32(34), 26.1f);
    EXPECT_FLOAT_EQ(two.F32(38), 120.5f);
    EXPECT_FLOAT_EQ(two.F32(42), 98.25f);
    EXPECT_FLOAT_EQ(two.F32(46), 6400);
    EXPECT_FLOAT_EQ(two.F32(50), 12.5f);
    EXPECT_FLOAT_EQ(two.F32(54), -17.5f);
    EXPECT_EQ(two.U8(70), 0x05);
    EXPECT_EQ(two.U16(71), 63);
    EXPECT_NEAR(CourseOf(two.U8(73)), 271.4, 1.42);
    EXPECT_EQ(two.U8(75), 0x80 | 9);

    const WireFrame items = Written(dtPositionExt3);
    // Here the length depends on the sensors: 27 fixed bytes and 12 for each item, so three items
    // give 63 and a frame of 79 bytes.
    ExpectFrameShape(items, 7, 27 + 12 * 3);
    EXPECT_EQ(items.U16(30), 63);
    EXPECT_NEAR(CourseOf(items.U8(32)), 271.4, 1.42);
    EXPECT_EQ(items.U8(33), 0x80 | 9);
    EXPECT_EQ(items.U8(34), 0x80 | 1) << "idle bit and output";
    // The driver code is above 2147483647, so it would come back negative if it were handled as a
    // signed number.
    EXPECT_EQ(items.U32(35), 3000000123u);
    EXPECT_EQ(items.U16(39), 3);
    // Items start at 41, after the count at 39. Each has its id at +0 and its value at +8, so the
    // second item has its id at 53 and its value at 61.
    EXPECT_EQ(items.I32(41 + 12), 1000);
    EXPECT_FLOAT_EQ(items.F32(41 + 12 + 8), 27.8f);
    EXPECT_EQ(items.I32(41 + 24), 1002);
}

TEST(LinkFrames, CourseBytesStayWithinOneStepOverTheCircle) {
    for (float degrees = 0; degrees < 360; degrees += 0.7f)
        EXPECT_NEAR(CourseOf(LinkFrames::ScaledCourse(degrees)), degrees, 1.42) << degrees;
    // Without a valid position the top bit stays clear and the bare count is left.
    EXPECT_EQ(LinkFrames::SatellitesByte(5, false), 5);
}

// The event's fields end at 40, which gives 26 bytes after the first 14 and a frame of 42. The
// keep-alive answer has no fields at all, so it is the bare 16 bytes.
TEST(LinkFrames, EventAndConnectionAliveFrames) {
    const WireFrame event{LinkFrames::Event(42, {EncodeDate(2024, 3, 5), 13, 550, 37.5f, 55.5f})};
    EXPECT_EQ(event.Type(), 1);
    EXPECT_EQ(event.Length(), 26);
    EXPECT_EQ(event.Object(), 42u);
    EXPECT_DOUBLE_EQ(event.F64(14), EncodeDate(2024, 3, 5));
    EXPECT_EQ(event.I32(22), 13);
    EXPECT_EQ(event.U16(28), 550);
    EXPECT_FLOAT_EQ(event.F32(32), 37.5f);
    EXPECT_FLOAT_EQ(event.F32(36), 55.5f);
    EXPECT_EQ(event.Bytes.right(2), ">>");

    const WireFrame alive{LinkFrames::ConnAlive()};
    EXPECT_EQ(alive.Type(), 6);
    EXPECT_EQ(alive.Bytes.size(), 16);
}

TEST(LinkLogin, AcceptsTheAccountAndRefusesBadRecords) {
    const LinkAccount account{"USER", "Gravitol"};
    const quint8 version[4] = {5, 0, 12, 89};
    const QByteArray good = LinkLogin::Encode("USER", "Gravitol", 734, version, 166);
    QString why;
    const auto login = CheckLogin(good, account, &why);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->Group, 166);
    EXPECT_EQ(login->Connection, 734);
    EXPECT_EQ(login->VersionText(), "5.0.12.89");

    QByteArray badMarker = good;
    badMarker[1] = 'x';
    QByteArray unterminated = good;
    // Fills the 32 bytes after the opening markers, leaving no zero byte to end the user name. The
    // check must answer with a plain refusal.
    unterminated.replace(2, 32, QByteArray(32, 'U'));
    struct Case {
        QByteArray record;
        const char *reason;
    };
    // USERX shows that a name which merely begins with the account's is refused. The reason is
    // compared too, since it must name the check that failed.
    for (const Case &c : {Case{LinkLogin::Encode("USER", "wrong", 1, version, 1), "wrong user or password"},
                          Case{LinkLogin::Encode("USERX", "Gravitol", 1, version, 1), "wrong user or password"},
                          Case{unterminated, "wrong user or password"}, Case{badMarker, "bad markers"},
                          Case{good.left(67), "short login record"}}) {
        EXPECT_FALSE(CheckLogin(c.record, account, &why));
        EXPECT_EQ(why, c.reason);
    }
}

TEST(CommandText, DecodesWhatTheScrambleMadeAndRefusesTheRest) {
    const QString text = CommandText::Encode(0, 356938000012345ULL, 2, 17);
    EXPECT_TRUE(text.startsWith("A_1_KLOB_1_"));
    // The clear prefix is 11 characters long, so mid(11) is the scrambled part. Underscores
    // separate the plain fields, and none may show through.
    EXPECT_FALSE(text.mid(11).contains('_')) << "the command part is scrambled";
    const auto command = CommandText::Decode(text, 17);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->Kind, 0);
    EXPECT_EQ(command->ObjectId, 356938000012345ULL);
    EXPECT_EQ(command->CommandId, 2);
    EXPECT_EQ(command->Plain, "0_356938000012345_2");

    // In turn: a wrong prefix, nothing after the prefix, one character too many, a kind that is
    // not accepted though properly scrambled, and a command part left in plain text.
    for (const QString &bad : {QString("B_1_KLOB_1_") + text.mid(11), text.left(11), text + "x",
                               CommandText::Encode(3, 1, 1, 17), QString("A_1_KLOB_1_0_12_3")})
        EXPECT_FALSE(CommandText::Decode(bad, 17)) << bad.toStdString();
    EXPECT_FALSE(CommandText::Decode(text, 16)) << "another shift";
}

TEST(LinkScript, ReadsItsStepsAndNamesTheBadLine) {
    QString error;
    // Six lines give four steps, because the comment and the blank line make none. Spaces between
    // the hex digits are dropped.
    const LinkScript script = LinkScript::Parse("# login answer\nsend 3c3c 0600\npause 250\n\nsilent\nclose\n", &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(script.Steps().size(), 4u);
    EXPECT_EQ(script.Steps()[0].Bytes, QByteArray::fromHex("3c3c0600"));
    EXPECT_EQ(script.Steps()[1].PauseMs, 250);
    EXPECT_EQ(script.Steps()[2].What, LinkScriptStep::Silent);
    EXPECT_EQ(script.Steps()[3].What, LinkScriptStep::Close);

    // An odd number of hex digits, a pause that is no number, a negative pause, an unknown word
    // and a word too many. The good first line must not survive as half a script, and lines are
    // counted from 1.
    for (const char *bad : {"send 3c3", "pause soon", "pause -5", "shout", "close now"}) {
        EXPECT_TRUE(LinkScript::Parse(QString("send 00\n") + bad, &error).Empty());
        EXPECT_TRUE(error.startsWith("line 2:")) << error.toStdString();
    }

    // The cuts are offsets from the start of the bytes, not piece lengths: {3, 5} gives bytes 0-2,
    // 3-4 and 5-7. A pause stands between neighbouring pieces, so three sends and two pauses make
    // five steps.
    const LinkScript cut = LinkScript().SendCut("abcdefgh", {3, 5}, 40);
    ASSERT_EQ(cut.Steps().size(), 5u);
    EXPECT_EQ(cut.Steps()[0].Bytes, "abc");
    EXPECT_EQ(cut.Steps()[2].Bytes, "de");
    EXPECT_EQ(cut.Steps()[3].PauseMs, 40);
    EXPECT_EQ(cut.Steps()[4].Bytes, "fgh");
}

} // namespace
