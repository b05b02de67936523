#include "workstation/core/HourCacheFile.h"
#include "workstation/core/HourFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Hours = 744; // a month of 31 days
constexpr int RecordsPerHour = 360;

// One object's month of cached hours, written once for the whole program.
struct TMonthOfHours {
    QTemporaryDir root;
    QString folder = HourCacheFolder(root.path(), 4711);
    qint64 firstHour = HourIndexOf(EncodeDate(2024, 3, 1));

    TMonthOfHours() {
        QDir().mkpath(folder);
        std::vector<TTrackCacheRec> records(RecordsPerHour);
        for (int h = 0; h < Hours; ++h) {
            for (int i = 0; i < RecordsPerHour; ++i) {
                TTrackCacheRec &r = records[i];
                r = {};
                r.REG_TIME = HourStartOf(firstHour + h) + i * 10 * OneSecond;
                r.O_X = 37.5f + i * 1e-4f;
                r.O_Y = 55.7f;
                r.O_VEL = 40;
                r.NavValid = 1;
                r.O_FUEL1 = 120;
                r.O_SWITCHS = i & 3;
            }
            WriteHourFile(HourFilePath(folder, firstHour + h), records);
        }
    }
};

TMonthOfHours &Month() {
    static TMonthOfHours month;
    return month;
}

// The same bytes without any conversion: open, one read, close.
qint64 PlainRead(const QString &folder, qint64 firstHour, std::vector<char> &buffer) {
    qint64 bytes = 0;
    buffer.resize(RecordsPerHour * sizeof(TTrackCacheRec) + 1);
    for (int h = 0; h < Hours; ++h) {
        const int fd = ::open(QFile::encodeName(HourFilePath(folder, firstHour + h)).constData(), O_RDONLY);
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        bytes += got;
    }
    return bytes / qint64(sizeof(TTrackCacheRec));
}

// What a track loader does for a month whose every hour is cached.
qint64 ReadIntoPath(const QString &folder, qint64 firstHour) {
    TTrackSlots sensors;
    sensors.AnalogCount = 2;
    sensors.AnalogColumns = {tcFUEL, tcO_SWITCHS};
    sensors.DigitalCount = 1;
    TPathPointsBuilder path(HourStartOf(firstHour), HourStartOf(firstHour + Hours), sensors, Hours);
    for (int h = 0; h < Hours; ++h)
        path.ReadCachedHour(HourFilePath(folder, firstHour + h), firstHour + h);
    const TTrackPointSet points = path.TakePoints();
    benchmark::DoNotOptimize(points.data());
    return qint64(points.size());
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Points per second into a path, and its ratio to a plain read of the same
// bytes (at least 0.5 is the goal), the median of the iterations' own
// ratios: the two reads take turns going first, and one slow first touch of
// fresh memory cannot decide the figure.
void BM_MonthOfCachedHoursIntoPath(benchmark::State &state) {
    TMonthOfHours &month = Month();
    std::vector<char> buffer;
    std::vector<double> ratios;
    double plainSeconds = 0;
    qint64 pathPoints = 0, plainPoints = 0;
    for (auto _ : state) {
        const bool plainFirst = ratios.size() % 2 == 0;
        double plain = 0, path = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = std::chrono::steady_clock::now();
            if ((turn == 0) == plainFirst) {
                plainPoints += PlainRead(month.folder, month.firstHour, buffer);
                plain = Seconds(std::chrono::steady_clock::now() - start);
            } else {
                pathPoints += ReadIntoPath(month.folder, month.firstHour);
                path = Seconds(std::chrono::steady_clock::now() - start);
            }
        }
        plainSeconds += plain;
        ratios.push_back(plain / path);
        state.SetIterationTime(path);
    }
    if (pathPoints != plainPoints) {
        state.SkipWithError("the path did not get every cached point");
        return;
    }
    state.SetItemsProcessed(pathPoints);
    state.counters["plain_points_per_s"] = double(plainPoints) / plainSeconds;
    state.counters["ratio_to_plain"] = Median(ratios);
    state.counters["lowest_ratio"] = *std::min_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_MonthOfCachedHoursIntoPath)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

// A month of new hours written as a report run writes them, through one
// writer for the object's folder, against plain writes of the same bytes
// into new files (open, one write, close), each into a fresh folder.
void BM_MonthOfNewHoursWritten(benchmark::State &state) {
    const qint64 firstHour = HourIndexOf(EncodeDate(2024, 3, 1));
    std::vector<TTrackCacheRec> records(RecordsPerHour);
    for (int i = 0; i < RecordsPerHour; ++i) {
        records[i] = {};
        records[i].REG_TIME = HourStartOf(firstHour) + i * 10 * OneSecond;
    }
    const auto bytes = std::span<const TTrackCacheRec>(records).size_bytes();
    double writerSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        QTemporaryDir plain, cached;
        const auto t0 = std::chrono::steady_clock::now();
        for (int h = 0; h < Hours; ++h) {
            const int fd = ::open(QFile::encodeName(HourFilePath(plain.path(), firstHour + h)).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            benchmark::DoNotOptimize(::write(fd, records.data(), bytes));
            ::close(fd);
        }
        const auto t1 = std::chrono::steady_clock::now();
        THourFileWriter writer(cached.path());
        for (int h = 0; h < Hours; ++h)
            writer.Write(HourFileName(firstHour + h), records);
        const auto t2 = std::chrono::steady_clock::now();
        plainSeconds += Seconds(t1 - t0);
        writerSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    state.counters["ratio_to_plain"] = plainSeconds / writerSeconds;
}
BENCHMARK(BM_MonthOfNewHoursWritten)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
