#include "workstation/core/HourCacheFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/KillMidWrite.h"
#include "tests/support/MemoryBound.h"
#include "platform/debuglog/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TTrackCacheRec Record(TDateTime time, float x = 37.5f) {
    TTrackCacheRec r{};
    r.REG_TIME = time;
    r.O_X = x;
    r.O_Y = 55.75f;
    r.O_VEL = 42.5f;
    r.O_CUR = 271;
    r.O_POW = 13.8f;
    r.O_POW2 = 24.1f;
    r.O_FUEL1 = 100;
    r.O_FUEL2 = 20;
    r.O_FUEL1_2 = 30;
    r.O_FUEL2_2 = 4;
    r.Univ[UnivIn1Element] = 1.5f;
    r.Univ[UnivIn2Element] = 2.5f;
    r.Univ[RashElement] = 7.25f;
    r.Univ[Rash2Element] = 8.75f;
    r.O_SWITCHS = 0x80000005;
    r.NavValid = 1;
    r.O_PTYPE = -2;
    r.O_H = 144;
    return r;
}

std::vector<TTrackCacheRec> Hour(TDateTime start, int count) {
    std::vector<TTrackCacheRec> records;
    for (int i = 0; i < count; ++i)
        records.push_back(Record(start + i * 10 * OneSecond, float(i)));
    return records;
}

void SetAge(const QString &path, qint64 ageMsecs) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addMSecs(-ageMsecs),
                                 QFileDevice::FileModificationTime));
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool SameBytes(const TTrackCacheRec &a, const TTrackCacheRec &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const TDateTime March5 = EncodeDate(2024, 3, 5);
constexpr qint64 Day = 86400000;

} // namespace

TEST(HourCacheRecord, StoresLittleEndianFieldsAtTheirOffsets) {
    const TTrackCacheRec r = Record(March5);
    const auto *bytes = reinterpret_cast<const unsigned char *>(&r);
    EXPECT_EQ(bytes[128], 0x05);
    EXPECT_EQ(bytes[131], 0x80);
    EXPECT_EQ(bytes[132], 1);
    EXPECT_EQ(bytes[133], 0);
    EXPECT_EQ(bytes[134], 0xFE);
    EXPECT_EQ(bytes[135], 0xFF);
    float rash;
    std::memcpy(&rash, bytes + 88, 4);
    EXPECT_EQ(rash, 7.25f);
    float height;
    std::memcpy(&height, bytes + 136, 4);
    EXPECT_EQ(height, 144.0f);
}

TEST(HourCacheNames, HourFilesAreNamedByTheirUtcStart) {
    struct Case {
        TDateTime time;
        const char *name;
    } cases[] = {
        {March5 + 14 * OneHour, "05_03_24_14"},
        {March5 + 14 * OneHour + 59 * OneMinute + 59 * OneSecond, "05_03_24_14"},
        {March5 + 14 * OneHour - 0.0001 * OneSecond, "05_03_24_14"}, // a hair short: rounds to the ms
        {March5, "05_03_24_00"},
        {EncodeDate(2023, 12, 31) + 23 * OneHour + 30 * OneMinute, "31_12_23_23"},
        {EncodeDate(2000, 1, 9) + 9 * OneHour, "09_01_00_09"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HourFileName(HourIndexOf(c.time)), c.name) << c.name;

    // Summing hour after hour never drifts off the hour.
    TDateTime t = HourStartOf(HourIndexOf(March5));
    for (int i = 0; i < 31 * 24; ++i)
        t += OneHour;
    EXPECT_EQ(HourIndexOf(t), HourIndexOf(March5) + 31 * 24);
    EXPECT_EQ(HourIndexOf(HourStartOf(HourIndexOf(March5) + 5)), HourIndexOf(March5) + 5);

    EXPECT_EQ(HourFilePath(HourCacheFolder("/c/RoutesCash6/", 9007199254740993ull), HourIndexOf(March5)),
              "/c/RoutesCash6/9007199254740993/05_03_24_00");
}

TEST(HourCacheFiles, WriteThenReadGivesTheSameRecordsAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("05_03_24_14");
    const std::vector<TTrackCacheRec> written = Hour(March5 + 14 * OneHour, 360);
    ASSERT_TRUE(WriteHourFile(path, written));
    EXPECT_EQ(QFile(path).size(), 360 * 140);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"05_03_24_14"});

    std::vector<TTrackCacheRec> read;
    ASSERT_TRUE(ReadHourFile(path, read));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        ASSERT_TRUE(SameBytes(read[i], written[i])) << i;

    // A new write replaces the hour as a whole.
    ASSERT_TRUE(WriteHourFile(path, Hour(March5 + 14 * OneHour, 3)));
    ASSERT_TRUE(ReadHourFile(path, read));
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// Writers of the hour killed at any point leave their temporary files; the
// next write into the object's folder removes them.
TEST(HourCacheFiles, WhatAKilledWriterLeavesIsRemovedByTheNextWriteToTheFolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("05_03_24_14");
    const std::vector<TTrackCacheRec> hour = Hour(March5 + 14 * OneHour, 360);
    const auto writing = [&](int) {
        for (int i = 0; i < 100000; ++i)
            WriteHourFile(path, hour);
    };
    KillMidWrite(path, 30, qint64(hour.size() * sizeof(TTrackCacheRec)), writing, TLeftovers::Keep);
    const auto others = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll("05_03_24_14");
        return names;
    };
    // A writer's file lives only while one hour is written, so the kill may
    // come between two; a writer killed as soon as it has begun leaves one.
    for (int round = 0; round < 100 && others().isEmpty(); ++round)
        KillMidWrite(path, 1, 0, writing, TLeftovers::Keep);
    ASSERT_FALSE(others().isEmpty()); // a killed writer left its file
    ASSERT_TRUE(WriteHourFile(path, Hour(March5 + 14 * OneHour, 3)));
    EXPECT_EQ(others(), QStringList());
    std::vector<TTrackCacheRec> read;
    ASSERT_TRUE(ReadHourFile(path, read));
    EXPECT_EQ(read.size(), 3u);
}

// A writer of new hours killed at any moment leaves whole hours and nothing
// else: no part of an hour under any name, so a cache folder that is never
// written again keeps no debris.
TEST(HourCacheFiles, AWriterOfNewHoursKilledAtAnyMomentLeavesOnlyWholeHours) {
    const qint64 first = HourIndexOf(March5);
    constexpr int RecordsPerHour = 360;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const auto entries = [&] {
            return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        };
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int h = 0; h < 500; ++h)
                WriteHourFile(HourFilePath(dir.path(), first + h), Hour(HourStartOf(first + h), RecordsPerHour));
            _exit(0);
        }
        // Killed once the folder holds a number of entries that moves on
        // with each round.
        int status = 0;
        bool exited = false;
        while (!(exited = waitpid(child, &status, WNOHANG) == child) && entries().size() < 1 + round % 7)
            sched_yield();
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        const QStringList names = entries();
        ASSERT_FALSE(names.isEmpty());
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            const qint64 h = first + names.indexOf(name);
            EXPECT_EQ(name.toStdString(), HourFileName(h).toStdString()) << "only hours, in the order written";
            std::vector<TTrackCacheRec> records;
            ASSERT_TRUE(ReadHourFile(dir.filePath(name), records));
            ASSERT_EQ(records.size(), std::size_t(RecordsPerHour));
            EXPECT_TRUE(SameBytes(records.back(), Hour(HourStartOf(h), RecordsPerHour).back()));
        }
    }
}

TEST(HourCacheFiles, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
    QTemporaryDir dir;
    EXPECT_FALSE(WriteHourFile(dir.filePath("missing/05_03_24_14"), Hour(March5, 5)));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));

    // The target is a folder: nothing can be renamed onto it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("05_03_24_15"));
    EXPECT_FALSE(WriteHourFile(dir.filePath("05_03_24_15"), Hour(March5, 5)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

TEST(HourCacheFiles, AShortWriteFailsAndKeepsTheOldHour) {
    QTemporaryDir dir;
    const QString path = dir.filePath("05_03_24_14");
    ASSERT_TRUE(WriteHourFile(path, Hour(March5 + 14 * OneHour, 5)));
    const QByteArray before = FileText(path);
    {
        TFileSizeLimit limit(1000); // a full disk after seven records
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(StoreHourFile(path, Hour(March5 + 14 * OneHour, 100)));
    }
    EXPECT_EQ(FileText(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"05_03_24_14"});
}

// The one-call read gives what reading the file record by record gives.
TEST(HourCacheFiles, ReadInOneCallEqualsRecordByRecord) {
    QTemporaryDir dir;
    const QString path = dir.filePath("05_03_24_10");
    const std::vector<TTrackCacheRec> hour = Hour(March5 + 10 * OneHour, 7);
    QByteArray bytes(reinterpret_cast<const char *>(hour.data()), int(hour.size() * sizeof(TTrackCacheRec)));
    bytes.append("partial tail", 12); // a foreign file that is not whole records
    WriteBytes(path, bytes);

    std::vector<TTrackCacheRec> byRecord;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TTrackCacheRec r;
    while (file.read(reinterpret_cast<char *>(&r), sizeof r) == qint64(sizeof r))
        byRecord.push_back(r);

    std::vector<TTrackCacheRec> oneCall;
    ASSERT_TRUE(ReadHourFile(path, oneCall));
    ASSERT_EQ(oneCall.size(), byRecord.size());
    for (std::size_t i = 0; i < oneCall.size(); ++i)
        EXPECT_TRUE(SameBytes(oneCall[i], byRecord[i])) << i;
}

TEST(HourCacheFiles, TrustRules) {
    QTemporaryDir dir;
    struct Case {
        const char *what;
        bool empty;
        qint64 age;
        bool trusted;
    } cases[] = {
        {"fresh empty file", true, 0, true},
        {"empty file three days old", true, 3 * Day, true},
        {"empty file just short of six whole days", true, 6 * Day - 60000, true},
        {"empty file of six whole days", true, 6 * Day + 60000, false},
        {"empty file of ten days", true, 10 * Day, false},
        {"non-empty file of a year", false, 365 * Day, true},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.what);
        ASSERT_TRUE(WriteHourFile(path, c.empty ? std::vector<TTrackCacheRec>{} : Hour(March5, 2)));
        SetAge(path, c.age);
        std::vector<TTrackCacheRec> records{Record(0)};
        EXPECT_EQ(ReadHourFile(path, records), c.trusted) << c.what;
        EXPECT_EQ(records.size(), c.empty ? 0u : 2u) << c.what;
    }
    std::vector<TTrackCacheRec> records;
    EXPECT_FALSE(ReadHourFile(dir.filePath("no such hour"), records));
    EXPECT_FALSE(ReadHourFile(dir.path(), records)) << "a folder is not an hour file";
}

// A cut hour file (what a write cut short by a system crash may leave, as
// hour files are not synced) is not taken: the hour is asked again. The
// stat-only check agrees with what reading would do.
TEST(HourCacheFiles, ACutFileIsAskedAgainAndTheQuickCheckAgrees) {
    QTemporaryDir dir;
    const std::vector<TTrackCacheRec> hour = Hour(March5 + 10 * OneHour, 7);
    const QByteArray whole(reinterpret_cast<const char *>(hour.data()), int(hour.size() * sizeof(TTrackCacheRec)));
    const struct {
        const char *what;
        QByteArray bytes;
        qint64 age;
        bool usable;
    } cases[] = {
        {"whole records", whole, 0, true},
        {"cut inside a record", whole.left(whole.size() - 50), 0, false},
        {"one byte too many", whole + QByteArray(1, 'x'), 0, false},
        {"empty and fresh", QByteArray(), 0, true},
        {"empty and old", QByteArray(), 7 * Day, false},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(c.what);
        WriteBytes(path, c.bytes);
        SetAge(path, c.age);
        EXPECT_EQ(HourFileUsable(path), c.usable) << c.what;
        TPathPointsBuilder builder(March5, March5 + 1, TTrackSlots{}, 1);
        EXPECT_EQ(builder.ReadCachedHour(path, HourIndexOf(March5 + 10 * OneHour)), c.usable) << c.what;
        EXPECT_EQ(builder.Points().size(), c.usable ? c.bytes.size() / sizeof(TTrackCacheRec) : 0u) << c.what;
    }
    EXPECT_FALSE(HourFileUsable(dir.filePath("no such hour")));
    EXPECT_FALSE(HourFileUsable(dir.path())) << "a folder is not an hour file";
}

TEST(HourCacheConversion, RecordToPointFillsEveryStoredField) {
    TTrackCacheRec r = Record(March5 + 0.5);
    TTrackPoint p;
    p.Flags = tpStanding;
    RecordToPoint(r, p);
    EXPECT_EQ(p.REG_TIME, March5 + 0.5);
    EXPECT_EQ(p.O_X, 37.5f);
    EXPECT_EQ(p.O_Y, 55.75f);
    EXPECT_EQ(p.O_H, 144.0f);
    EXPECT_EQ(p.O_VEL, 42.5f);
    EXPECT_EQ(p.O_CUR, 271.0f);
    EXPECT_EQ(p.O_POW, 13.8f);
    EXPECT_EQ(p.O_POW2, 24.1f);
    EXPECT_EQ(p.O_FUEL1, 100.0f);
    EXPECT_EQ(p.O_FUEL2, 20.0f);
    EXPECT_EQ(p.FUEL, 120.0f);
    EXPECT_EQ(p.O_FUEL1_2, 30.0f);
    EXPECT_EQ(p.O_FUEL2_2, 4.0f);
    EXPECT_EQ(p.FUEL_2, 34.0f);
    EXPECT_EQ(p.O_RASH, 7.25f);
    EXPECT_EQ(p.O_RASH_2, 8.75f);
    EXPECT_EQ(p.O_PTYPE, -2);
    EXPECT_EQ(p.Flags, tpStanding | tpNavValid);
    EXPECT_EQ(p.Analog, (std::array<float, 8>{})) << "slots are filled only by FillSlots";

    r.NavValid = 0;
    RecordToPoint(r, p);
    EXPECT_EQ(p.Flags, tpStanding);
}

// Every column the record stores reaches an analog slot, the switch word
// included, so a cached hour charts like one from the server.
TEST(HourCacheConversion, AnalogSlotsReadEveryStoredColumn) {
    const TTrackCacheRec r = Record(March5 + 0.5);
    const float expected[TrackColumnCount + 2] = {
        0, float(March5 + 0.5), 37.5f, 55.75f, 42.5f, 271, 1, 13.8f, 100, 20, 120, 1.5f, 2.5f,
        float(qint32(0x80000005)), 7.25f, 24.1f, 30, 4, 34, 8.75f, -2, 144, // 0 to 21
    };
    for (int column = 0; column <= TrackColumnCount + 1; ++column) {
        TTrackSlots wanted;
        wanted.AnalogCount = 1;
        wanted.AnalogColumns[0] = column;
        TTrackPoint p;
        FillSlots(r, wanted, p);
        EXPECT_EQ(p.Analog[0], column <= TrackColumnCount ? expected[column] : 0.0f) << "column " << column;
    }
}

TEST(HourCacheConversion, DigitalSlotsTakeTheirSwitchBits) {
    TTrackSlots wanted;
    wanted.DigitalCount = 4;
    wanted.DigitalBits = {0, 1, 31, 40};
    TTrackPoint p;
    FillSlots(Record(March5), wanted, p);
    EXPECT_EQ(p.Digital, (std::array<qint16, 4>{1, 0, 1, 0}));
}

TEST(HourCacheConversion, SlotsOfAPathAreCutToWhatAPointCarries) {
    TTrackContainer path;
    path.AnalogCount = 9;
    path.DigitalCount = 6;
    path.DigitalBits = {1, 2, 3, 4, 5, 6};
    const TTrackSlots wanted = TTrackSlots::Of(path);
    EXPECT_EQ(wanted.AnalogCount, 6);
    EXPECT_EQ(wanted.DigitalCount, 4);
    EXPECT_EQ(wanted.DigitalBits, (std::array<int, 4>{1, 2, 3, 4}));
}

// A request from 10:20 to 10:40 keeps the records of hour 10 from 10:20 to
// 10:40, both included, whether the hour comes from its file or the server.
TEST(HourCachePath, HoursAreClippedToThePeriodWithBothEndsIncluded) {
    QTemporaryDir dir;
    const qint64 hour10 = HourIndexOf(March5 + 10 * OneHour);
    const TDateTime from = March5 + 10 * OneHour + 20 * OneMinute;
    const TDateTime to = March5 + 10 * OneHour + 40 * OneMinute;
    const std::vector<TTrackCacheRec> records = {
        Record(from - OneSecond, 1), Record(from, 2), Record(from + 10 * OneMinute, 3), Record(to, 4),
        Record(to + OneSecond, 5),
    };
    const QString file = HourFilePath(dir.path(), hour10);
    ASSERT_TRUE(WriteHourFile(file, records));
    TTrackSlots wanted;
    wanted.AnalogCount = 1;
    wanted.AnalogColumns[0] = tcO_X;

    TPathPointsBuilder cached(from, to, wanted, 2);
    EXPECT_FALSE(cached.ReadCachedHour(HourFilePath(dir.path(), hour10 - 1), hour10 - 1));
    ASSERT_TRUE(cached.ReadCachedHour(file, hour10));
    TPathPointsBuilder fromServer(from, to, wanted, 2);
    fromServer.AddHour(records, hour10);

    for (const TTrackPointSet &points : {cached.TakePoints(), fromServer.TakePoints()}) {
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[0].O_X, 2.0f);
        EXPECT_EQ(points[2].O_X, 4.0f);
        EXPECT_EQ(points[2].Analog[0], 4.0f);
    }

    // A period over several hours still takes only each hour's own rows.
    TPathPointsBuilder wide(March5, March5 + 1, wanted, 24);
    wide.AddHour(records, hour10 + 1);
    EXPECT_TRUE(wide.Points().empty());
}

// A cached hour that holds what no hour of the server can (a time outside
// the hour, coordinates that are not finite or not on the earth, a file
// shifted by bytes) is not taken: the hour is loaded again from the server,
// with a debug line. A huge hour of good rows is read in memory of its size.
TEST(HourCachePath, DamagedHoursAreLoadedAgainAndHugeOnesReadInBoundedMemory) {
    QTemporaryDir dir;
    const qint64 hour = HourIndexOf(March5 + 10 * OneHour);
    const TDateTime start = HourStartOf(hour);
    const auto bytesOf = [](const std::vector<TTrackCacheRec> &records) {
        return QByteArray(reinterpret_cast<const char *>(records.data()), qsizetype(records.size() * sizeof(TTrackCacheRec)));
    };
    const auto with = [&](const std::function<void(TTrackCacheRec &)> &change) {
        std::vector<TTrackCacheRec> records = Hour(start, 10);
        change(records[5]);
        return bytesOf(records);
    };
    const QByteArray good = bytesOf(Hour(start, 10));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        QByteArray bytes;
        int points; // -1: loaded again
    };
    const Case cases[] = {
        {"good", good, 10},
        {"cut", good.left(good.size() - 70), -1},
        {"shifted", "\x01\x02\x03" + good, -1},
        {"zeros", QByteArray(good.size(), '\0'), -1},
        {"earlier hour", with([&](TTrackCacheRec &r) { r.REG_TIME = start - OneSecond; }), -1},
        {"next hour", with([&](TTrackCacheRec &r) { r.REG_TIME = start + OneHour + OneSecond; }), -1},
        {"time nan", with([&](TTrackCacheRec &r) { r.REG_TIME = std::numeric_limits<double>::quiet_NaN(); }), -1},
        {"x nan", with([&](TTrackCacheRec &r) { r.O_X = nan; }), -1},
        {"y inf", with([&](TTrackCacheRec &r) { r.O_Y = -inf; }), -1},
        {"x 1000", with([&](TTrackCacheRec &r) { r.O_X = 1000; }), -1},
        {"y 91", with([&](TTrackCacheRec &r) { r.O_Y = 91; }), -1},
    };
    QStringList log;
    const DebugLogSink previous = SetDebugLogSink([&](const QString &line) { log << line; });
    for (const Case &c : cases) {
        const QString path = HourFilePath(dir.filePath(c.name), hour);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(c.name)));
        WriteBytes(path, c.bytes);
        log.clear();
        TPathPointsBuilder builder(start, start + OneHour, TTrackSlots{}, 1);
        const bool taken = builder.ReadCachedHour(path, hour);
        EXPECT_EQ(taken ? int(builder.Points().size()) : -1, c.points) << c.name;
        EXPECT_EQ(log.filter(path).size(), taken ? 0 : 1) << c.name;
    }
    SetDebugLogSink(previous);

    // 100 MB of good rows in one hour of a day's path: the path reserves for
    // the hours to come at most a row a second, never the huge hour again.
    std::vector<TTrackCacheRec> huge(100'000'000 / sizeof(TTrackCacheRec));
    for (std::size_t i = 0; i < huge.size(); ++i)
        huge[i] = Record(start + double(i) / double(huge.size()) * OneHour);
    const QString path = HourFilePath(dir.path(), hour);
    ASSERT_TRUE(WriteHourFile(path, huge));
    const std::size_t rows = huge.size();
    huge = {};
    const int outcome = MemoryBound::Run(rlim_t(400) << 20, [&] {
        TPathPointsBuilder builder(start, start + 24 * OneHour, TTrackSlots{}, 24);
        return builder.ReadCachedHour(path, hour) && builder.Points().size() == rows ? 0 : 10;
    });
    EXPECT_EQ(outcome, 0);
}

// An hour without rows is an empty file from the first write on, with the
// permissions of any other hour file and no temporary file left; written
// again it replaces what was there (a fuller hour, or an empty one too old
// to be trusted, which then counts from the new write).
TEST(HourCacheFiles, AnHourWithoutRowsIsWrittenAsAnEmptyFile) {
    QTemporaryDir dir;
    const QString full = dir.filePath("05_03_24_10");
    const QString empty = dir.filePath("05_03_24_11");
    ASSERT_TRUE(WriteHourFile(full, Hour(March5 + 10 * OneHour, 3)));
    ASSERT_TRUE(WriteHourFile(empty, {}));
    EXPECT_EQ(QFile(empty).size(), 0);
    EXPECT_EQ(QFile(empty).permissions(), QFile(full).permissions());
    std::vector<TTrackCacheRec> records{Record(0)};
    EXPECT_TRUE(ReadHourFile(empty, records));
    EXPECT_TRUE(records.empty());

    ASSERT_TRUE(WriteHourFile(full, {}));
    EXPECT_EQ(QFile(full).size(), 0);

    SetAge(empty, 7 * Day);
    ASSERT_FALSE(ReadHourFile(empty, records));
    ASSERT_TRUE(WriteHourFile(empty, {}));
    EXPECT_TRUE(ReadHourFile(empty, records));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"05_03_24_10", "05_03_24_11"}));
}

// Hours of different sizes, read one after another by one path and then by
// the next (the read buffer goes on from hour to hour and object to object),
// each give exactly their own records.
TEST(HourCachePath, HoursReadOneAfterAnotherGiveTheirOwnRecords) {
    QTemporaryDir dir;
    const qint64 first = HourIndexOf(March5);
    const int sizes[] = {360, 3, 0, 50, 360, 1};
    std::vector<std::vector<TTrackCacheRec>> hours;
    for (int h = 0; h < int(std::size(sizes)); ++h) {
        hours.push_back(Hour(HourStartOf(first + h), sizes[h]));
        for (std::size_t i = 0; i < hours.back().size(); ++i)
            hours.back()[i].O_X = float(h * 1000 + int(i)) / 100;
        ASSERT_TRUE(WriteHourFile(HourFilePath(dir.path(), first + h), hours.back()));
    }
    const auto check = [&](const std::vector<int> &order) {
        TPathPointsBuilder builder(March5, March5 + 1, TTrackSlots{}, 24);
        std::vector<TTrackCacheRec> expected;
        for (const int h : order) {
            ASSERT_TRUE(builder.ReadCachedHour(HourFilePath(dir.path(), first + h), first + h)) << h;
            expected.insert(expected.end(), hours[std::size_t(h)].begin(), hours[std::size_t(h)].end());
        }
        ASSERT_EQ(builder.Points().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Copies: the cache records are packed, so their fields may lie unaligned.
            const double time = expected[i].REG_TIME;
            const float lon = expected[i].O_X;
            EXPECT_EQ(builder.Points()[i].REG_TIME, time) << i;
            EXPECT_EQ(builder.Points()[i].O_X, lon) << i;
        }
    };
    check({0, 1, 2, 3});
    check({4, 5, 3, 1});
    check({2, 0, 5});
}
