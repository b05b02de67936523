/*
 * Checks the event log from the bytes on disk to the row text and the sound played. TEventDayFile
 * appends 32-byte records to a day's file and holds that file while it is open; TEventViewFile
 * reads it back by record index, and EventRows::ForRecord turns a record into a row, or marks it
 * damaged. Sounds take their own path: Queue collects numbers, Step picks what plays, and Play
 * sends samples to an output device that the tests redirect to a file. The record layout binds
 * writer and reader together, so changing a field's size or order would make existing day files
 * unreadable.
 */
#include "workstation/mainwindow/eventlog/EventLogFile.h"
#include "workstation/mainwindow/eventlog/EventRows.h"
#include "workstation/mainwindow/eventlog/EventSounds.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/WaveOutput.h"
#include "workstation/core/SpeakerTones.h"
#include "workstation/core/TimeConversion.h"
#include "tests/support/FileText.h"
#include "tests/support/MemoryBound.h"
#include "tests/support/WaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

// The coordinates and the default time are exact in binary, so tests can compare them with == or
// byte by byte. ForRecord also accepts them, so a test can spoil one field and know that this
// field caused the result.
TEventLogRec Record(quint64 object, quint32 code, int reaction, double time = 46000.25) {
    TEventLogRec record;
    record.ObjectId = object;
    record.EventCode = code;
    record.Time = time;
    record.ReactionId = reaction;
    record.X = 30.25f;
    record.Y = -59.5f;
    return record;
}

// Looks the text up in the translation context of the rows, so the expectations hold whether or
// not a translation is loaded.
QString EventTr(const char *text) { return QCoreApplication::translate("EventRows", text); }

} // namespace

// The time of day must not reach the file name: 4 March 2026 plus 0.99 still gives 04_03_26. The
// layout is checked against literal bytes and again by Python, because a mistake shared by the
// program's own writer and reader would cancel out in a round trip.
TEST(EventDayFile, ARecordIsItsThirtyTwoBytesAndAnotherReaderReadsTheFile) {
    QTemporaryDir folder;
    const QString path = EventLogFiles::DayPath(folder.path(), QStringLiteral("166"), EncodeDate(2026, 3, 4) + 0.99);
    EXPECT_EQ(path, folder.path() + "/Logs/166/04_03_26.dsp");
    ASSERT_TRUE(QDir().mkpath(EventLogFiles::Folder(folder.path(), QStringLiteral("166"))));
    {
        // The block ends the writer's life before the file is read back.
        TEventDayFile file;
        ASSERT_TRUE(file.Open(path));
        // Eight different bytes in the object number make the byte order visible: 08 has to come
        // first in the file. The reaction is negative to show that it is stored as a signed
        // number.
        ASSERT_TRUE(file.Append(Record(0x0102030405060708ull, 0x0A0B, -7, 1.5)));
        ASSERT_TRUE(file.Append(Record(99, 400, 12)));
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(bytes.left(32).toHex(),
              QByteArray("0807060504030201"   // object, little-endian
                         "0b0a0000"           // event code
                         "000000000000f83f"   // 1.5 days
                         "f9ffffff"           // reaction -7
                         "0000f241"           // 30.25f
                         "00006ec2"));        // -59.5f

    QProcess python;
    // The "<" in the format means little-endian without padding: 8 + 4 + 8 + 4 + 4 + 4 = 32 bytes.
    // With natural alignment the double would start at offset 16 instead of 12, and the printed
    // values would differ.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import struct,sys\n"
                                                       "data=open(sys.argv[1],'rb').read()\n"
                                                       "for i in range(len(data)//32):\n"
                                                       "  print('%d %d %r %d %r %r' % struct.unpack_from('<QIdiff', data, i*32))\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              "72623859790382856 2571 1.5 -7 30.25 -59.5\n99 400 46000.25 12 30.25 -59.5\n");

    TEventViewFile view;
    ASSERT_TRUE(view.Open(path));
    EXPECT_EQ(view.Count(), 2);
    TEventLogRec back;
    // Indexes start at 0, so 1 is the second of the two records and 2 is the first index past the
    // end.
    ASSERT_TRUE(view.Read(1, back));
    EXPECT_EQ(back.ObjectId, 99u);
    EXPECT_FALSE(view.Read(2, back));
}

// The count is the size divided by 32 and rounded down: 3201 bytes give 100 records with one byte
// ignored, and 31 bytes give none. One view object is opened again in each round without a close,
// so Open has to replace what it held before, including after a failed Open.
TEST(EventViewFile, CountsWholeRecordsOnlyAndAMissingDayIsNoFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("day.dsp"));
    TEventViewFile view;
    EXPECT_FALSE(view.Open(path));
    EXPECT_EQ(view.Count(), 0);
    for (const auto &[size, count] : std::vector<std::pair<int, qint64>>{{0, 0}, {3200, 100}, {3201, 100}, {31, 0}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(size, '\1'));
        file.close();
        ASSERT_TRUE(view.Open(path));
        EXPECT_EQ(view.Count(), count) << size;
        TEventLogRec record;
        EXPECT_EQ(view.Read(count, record), false) << "the cut record at the end is never read";
    }
}

// A file cut mid-record (a crash, a full disk) loses the cut part only: the
// next record follows the last whole one, and no zero-filled record of
// 30.12.1899 appears.
TEST(EventDayFile, ACutTailIsCutBackToTheLastWholeRecordBeforeAppending) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("day.dsp"));
    {
        TEventDayFile file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Append(Record(1, 1, 1)));
    }
    // Sizes over the rounds: 32 + 1 is cut to 32 and grows to 64, 64 + 17 is cut to 64 and grows
    // to 96, 96 + 31 is cut to 96 and grows to 128. Each new record carries the cut as its object
    // number, so the final list shows which round wrote it; the first 1 is the record from before
    // the loop.
    for (const int cut : {1, 17, 31}) {
        QFile grown(path);
        ASSERT_TRUE(grown.open(QIODevice::Append));
        grown.write(QByteArray(cut, '\x7f'));
        grown.close();
        // Declared inside the loop so that the file is released after each round; a day file still
        // held would refuse the next Open.
        TEventDayFile file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Append(Record(cut, 2, 2)));
    }
    TEventViewFile view;
    ASSERT_TRUE(view.Open(path));
    ASSERT_EQ(QFileInfo(path).size(), 4 * 32);
    std::vector<quint64> objects;
    for (qint64 i = 0; i < view.Count(); ++i) {
        TEventLogRec record;
        ASSERT_TRUE(view.Read(i, record));
        objects.push_back(record.ObjectId);
        const double time = record.Time; // a copy: the packed field is not aligned
        EXPECT_EQ(time, 46000.25);
    }
    EXPECT_EQ(objects, (std::vector<quint64>{1, 1, 17, 31}));
}

// Records whose time or place no event can have (a shifted, cut or foreign
// file) are shown as damaged, never as an event of whatever object their
// bytes name, and a file of any size is read a record at a time.
TEST(EventRows, ImpossibleTimesAndPlacesAreShownAsDamagedRecords) {
    TSMovePointSet objects;
    objects[77].MapText = QStringLiteral("Van");
    const TReactionInfoMap reactions;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double time;
        float x, y;
        bool damaged;
    };
    // The limits themselves are valid: X of 180 with Y of 90 is accepted, while 181 and -90.5 are
    // not. 1e-320 is greater than zero, so testing the sign of the time is not enough. NaN
    // compares false with everything, so a check that only asks whether a value lies outside a
    // range would let it through.
    const Case cases[] = {
        {46000.25, 30.25f, -59.5f, false}, {0, 30.25f, -59.5f, true},        {1e-320, 30.25f, -59.5f, true},
        {nan, 30.25f, -59.5f, true},       {inf, 30.25f, -59.5f, true},      {-46000, 30.25f, -59.5f, true},
        {1e9, 30.25f, -59.5f, true},       {46000.25, float(nan), 0, true}, {46000.25, 0, float(inf), true},
        {46000.25, 181, 0, true},          {46000.25, 0, -90.5f, true},      {46000.25, 180, 90, false},
    };
    for (const Case &c : cases) {
        TEventLogRec record = Record(77, 2, 5, c.time);
        record.X = c.x;
        record.Y = c.y;
        const TEventRow row = EventRows::ForRecord(record, &objects, reactions);
        EXPECT_EQ(row.Damaged, c.damaged) << c.time << " " << c.x << " " << c.y;
        // The object number 77 is intact in these records, yet a damaged row must not name the
        // van.
        EXPECT_EQ(row.Source.contains("Van"), !c.damaged) << c.time;
        if (c.damaged) {
            EXPECT_EQ(row.Source, EventTr("Damaged record"));
        }
    }

    // A file shifted by three bytes: every record but none of its bytes in place.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shifted.dsp"));
    // With three bytes in front, the time at offset 12 is read from three zero bytes of the event
    // code and the low five bytes of the real time, 00 00 00 00 08. As a double that is a tiny
    // positive number, refused like 1e-320 above. The file has 3203 bytes, so 100 records are
    // still counted.
    QByteArray bytes("\1\2\3");
    for (int i = 0; i < 100; ++i) {
        const TEventLogRec record = Record(77 + i, 2, 5);
        bytes += QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
    }
    ASSERT_TRUE(WriteFileText(path, bytes));
    // The reading loop runs under a bound of 64 MiB. A result of 10 means that the file did not
    // open or had the wrong count, and cannot be mistaken for the expected 100.
    const int damaged = MemoryBound::Run(64 << 20, [&] {
        TEventViewFile view;
        if (!view.Open(path) || view.Count() != 100)
            return 10;
        int count = 0;
        for (qint64 i = 0; i < view.Count(); ++i) {
            TEventLogRec record;
            if (view.Read(i, record) && EventRows::ForRecord(record, &objects, reactions).Damaged)
                ++count;
        }
        return count;
    });
    EXPECT_EQ(damaged, 100);
}

TEST(EventDayFile, TheFileIsHeldWhileOpenAndReadersAreNotBlocked) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("day.dsp"));
    TEventDayFile first;
    ASSERT_TRUE(first.Open(path));
    TEventDayFile second;
    QString error;
    EXPECT_FALSE(second.Open(path, &error));
    EXPECT_FALSE(error.isEmpty());
    // A refused Open leaves the object without a file, and Append reports that by returning false.
    EXPECT_FALSE(second.Append(Record(1, 1, 1)));
    TEventViewFile reader;
    EXPECT_TRUE(reader.Open(path));
    ASSERT_TRUE(first.Append(Record(1, 1, 1)));
    // The reader was opened while the file was still empty, so Count has to follow the file's
    // present size and not one remembered from Open.
    EXPECT_EQ(reader.Count(), 1);
    first.Close();
    // The object that was refused earlier can be used again as soon as the holder closes.
    EXPECT_TRUE(second.Open(path));
}

TEST(EventRows, SourceAndDescriptionByObjectCodeAndReaction) {
    TSMovePointSet objects;
    // A sensor is looked up under the event code plus one: code 2 finds Sensors[3] and code 1000
    // finds Sensors[1001]. Code 5 would need Sensors[6], which does not exist, so the source is
    // the object alone. Codes 100 and 700 get fixed texts without a sensor, and object 12, absent
    // from the set, is shown by its number.
    TSMovePoint &van = objects[77];
    van.MapText = QStringLiteral("Van");
    van.Sensors[3].Name = QStringLiteral("Ignition");
    van.Sensors[1001].Name = QStringLiteral("Tank");
    TReactionInfoMap reactions;
    reactions[5] = {QStringLiteral("Doors open"), 0x00FF00, 0x0000FF, {}, 0, 0, 9, 3, false};

    struct Case {
        quint64 object;
        quint32 code;
        QString source;
    };
    const Case cases[] = {
        {77, 2, "<77> Van , Ignition"},   {77, 1000, "<77> Van , Tank"}, {77, 5, "<77> Van"},
        {77, 100, "<77> Van , " + EventTr("Navigator")}, {77, 700, "<77> Van , " + EventTr("Output zone")},
        {77, 800, "<77> Van"},              {12, 2, EventTr("Object ") + "12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventRows::ForRecord(Record(c.object, c.code, 5), &objects, reactions).Source, c.source) << c.code;

    const TEventRow known = EventRows::ForRecord(Record(77, 2, 5), &objects, reactions);
    EXPECT_EQ(known.Description, "Doors open");
    EXPECT_EQ(known.Background, 0x00FF00u);
    EXPECT_EQ(known.TextColor, 0x0000FFu);
    EXPECT_EQ(known.Icon, 9);
    // Records hold UTC; the conversion to local time happens when the row is made.
    EXPECT_EQ(known.Time, DateTimeToStr(UTCToLocal(46000.25)));
    EXPECT_EQ(known.X, 30.25f);
    // A reaction missing from the map still yields a row: its number as the text, on background
    // 255, which is red because the low byte of these colours is the red part.
    const TEventRow gone = EventRows::ForRecord(Record(77, 2, -4), &objects, reactions);
    EXPECT_EQ(gone.Description, EventTr("Reaction ") + "-4");
    EXPECT_EQ(gone.Background, 255u);
    EXPECT_EQ(gone.TextColor, clWindowText);
    // A null object set is allowed and gives the same text as an unknown object.
    EXPECT_EQ(EventRows::ForRecord(Record(77, 2, 5), nullptr, reactions).Source, EventTr("Object ") + "77");
}

// Each step: queue what the events add, then one step; what plays and what is left.
TEST(EventSoundQueue, StepsPlayTheLowestNumberOnceThenRemoveIt) {
    struct Step {
        std::vector<int> queued;
        int plays;
        TSoundQueue left;
    };
    // The second number of a queue entry is a countdown. A new sound enters with 2; a step that
    // finds the lowest number at 2 plays it and leaves 1, and a step that finds it at 1 removes it
    // in silence. A step handles one entry, which is why 7 stays at 2 while 5 is being removed.
    const std::vector<std::vector<Step>> scenarios{
        // one event: plays at once, removed at the next step, then nothing
        {{{3}, 3, {{3, 1}}}, {{}, 0, {}}, {{}, 0, {}}},
        // 5 then 3 in one parse
        {{{5}, 5, {{5, 1}}}, {{3}, 3, {{3, 1}, {5, 1}}}, {{}, 0, {{5, 1}}}, {{}, 0, {}}},
        // 7 queued while 5 waits with 1: 5 leaves silently, 7 plays at the next step
        {{{5}, 5, {{5, 1}}}, {{7}, 0, {{7, 2}}}, {{}, 7, {{7, 1}}}, {{}, 0, {}}},
        // silence for 0 and below; 20 plays as 15
        {{{0}, 0, {{0, 1}}}, {{}, 0, {}}, {{-3}, 0, {{-3, 1}}}, {{}, 0, {}}, {{20}, 15, {{20, 1}}}},
        // an event of the same number before removal plays it once more
        {{{4}, 4, {{4, 1}}}, {{4}, 4, {{4, 1}}}, {{}, 0, {}}},
    };
    for (size_t s = 0; s < scenarios.size(); ++s) {
        // The queue lives through the steps of one scenario and starts empty for the next, so a
        // step's expectation depends on the steps before it.
        TSoundQueue queue;
        for (size_t i = 0; i < scenarios[s].size(); ++i) {
            const Step &step = scenarios[s][i];
            for (int sound : step.queued)
                EventSounds::Queue(queue, sound);
            EXPECT_EQ(EventSounds::Step(queue), step.plays) << "scenario " << s << " step " << i;
            EXPECT_EQ(queue, step.left) << "scenario " << s << " step " << i;
        }
    }
}

// Sends the sound output to a raw file through ALSA's file device, so a test can compare the
// samples played. Number 3 has both a wave file path and a tone pattern, which lets the mode alone
// decide what is heard; the wave file itself does not exist until a test writes it.
class EventSoundPlay : public ::testing::Test {
protected:
    void SetUp() override {
        capture = folder.filePath(QStringLiteral("out.raw"));
        Sound::SetOutputDevice(QStringLiteral("file:FILE=%1,FORMAT=raw").arg(capture));
        files[3] = folder.filePath(QStringLiteral("3.wav"));
        patterns[3] = QStringLiteral("800,20;1200,20;");
    }
    void TearDown() override {
        // Playback has to end before the device is switched back, because the output setting
        // outlives the fixture.
        Sound::WaitForWave();
        Sound::SetOutputDevice(QStringLiteral("default"));
    }
    qint64 Captured() const { return QFileInfo(capture).size(); }

    QTemporaryDir folder;
    QString capture;
    TEventSoundTable files;
    TEventSoundTable patterns;
};

TEST_F(EventSoundPlay, EachModePlaysItsOwnKindOrNothing) {
    // The silent cases come first: once something has played, the capture file exists and its
    // absence can prove nothing.
    EventSounds::Play(3, EventSounds::NoSounds, files, patterns, true);
    EventSounds::Play(3, EventSounds::SoundDevice, files, patterns, true); // no such file
    Sound::WaitForWave();
    EXPECT_FALSE(QFile::exists(capture));

    EventSounds::Play(3, EventSounds::PcSpeaker, files, patterns, true);
    std::vector<qint16> expected;
    // The expected sound is the sine samples of both tones joined without a gap. The capture is
    // read straight after Play, with no wait, so the tones must be finished when Play returns.
    for (const Sound::Tone &tone : ParseToneString(patterns[3])) {
        const std::vector<qint16> samples = Sound::ToneSamples(Sound::Waveform::Sine, tone);
        expected.insert(expected.end(), samples.begin(), samples.end());
    }
    QFile played(capture);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    const QByteArray bytes = played.readAll();
    ASSERT_EQ(size_t(bytes.size()), expected.size() * 2);
    EXPECT_EQ(std::memcmp(bytes.constData(), expected.data(), size_t(bytes.size())), 0);
}

TEST_F(EventSoundPlay, TheSoundDevicePlaysTheNumbersWaveFile) {
    // The ramp runs from -9000 to 1999 * 13 - 9000 = 16987, which fits 16 bits, so no sample
    // wraps.
    std::vector<qint16> samples;
    for (int i = 0; i < 2000; ++i)
        samples.push_back(qint16(i * 13 - 9000));
    QFile wave(files[3]);
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.write(PcmWaveBytes(samples, 22050, 1));
    // Closing writes out buffered data; Play would otherwise find an incomplete wave file.
    wave.close();
    EventSounds::Play(3, EventSounds::SoundDevice, files, patterns, true);
    // The wave may still be playing when Play returns, so the capture is complete only after this
    // wait. It then holds the bare samples, without the wave header.
    Sound::WaitForWave();
    QFile played(capture);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    const QByteArray bytes = played.readAll();
    ASSERT_EQ(size_t(bytes.size()), samples.size() * 2);
    EXPECT_EQ(std::memcmp(bytes.constData(), samples.data(), size_t(bytes.size())), 0);
}
