// The event log: 10,000 events logged by the window while its view follows
// today's file, against writing the same records with plain write(); and
// rows of a 1,000,000-record day file read at random places through the
// grid's model, against reading as many records one after another.

#include "workstation/mainwindow/eventlog/MessageWindow.h"

#include "bench/support/RatioReporter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Times two pairs of loops and prints how many times longer each measured one takes than its
// baseline. Event(i) makes the records for the window and the plain files alike, and its ids stay
// within the keys that World() fills, so each record has its object and reaction there. World()
// and BigDay() are built at first use and shared by later runs. The ratios are worked out in
// main() from the seconds the reporter hands over.
constexpr int kEvents = 10000;
constexpr qint64 kDayRecords = 1000000;
constexpr int kReads = 10000;
const TDateTime kDay = EncodeDate(2026, 3, 4) + 0.5;

// The fields follow from i: 1234 gives object 234, event code 200 and reaction 14. The pattern
// repeats after 1,000 records, the least common multiple of 500, 8 and 20, so one block of 1,000
// written over and over equals the full sequence.
TEventLogRec Event(int i) {
    TEventLogRec record;
    record.ObjectId = quint64(i % 500);
    record.EventCode = quint32(i % 8) * 100;
    record.Time = kDay;
    record.ReactionId = i % 20;
    return record;
}

struct TWorld {
    TSMovePointSet objects;
    TReactionInfoMap reactions;
    TWorld() {
        for (int i = 0; i < 500; ++i)
            objects[quint64(i)].MapText = QStringLiteral("Object %1").arg(i);
        for (int i = 0; i < 20; ++i)
            reactions[unsigned(i)].DispMsgText = QStringLiteral("Reaction text %1").arg(i);
    }
    // The lambdas keep a pointer to this world, so it must outlive the windows that get them; the
    // static in World() does. The clock stands still at kDay, the time Event() stamps on its
    // records, so they fall on the window's today.
    TMessageSources Sources() {
        TMessageSources sources;
        sources.Objects = [this] { return &objects; };
        sources.Reactions = [this] { return &reactions; };
        sources.QueueSound = [](int) {};
        sources.Clock = [] { return kDay; };
        return sources;
    }
};

TWorld &World() {
    static TWorld world;
    return world;
}

void AddEventFollowingToday(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the window, so the window is destroyed first and its folder removed
        // after it.
        QTemporaryDir folder;
        TMessageFrm window(nullptr, World().Sources());
        window.UserFolder = folder.path();
        window.resize(800, 300);
        window.OpenLogFile(QStringLiteral("1"));
        window.show();
        state.ResumeTiming();
        for (int i = 0; i < kEvents; ++i)
            window.AddEvent(Event(i));
    }
}

void PlainWrite(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        state.ResumeTiming();
        // The folder is new in each iteration, so the file starts empty; after that each record
        // costs one system call.
        const int fd = ::open(QFile::encodeName(folder.filePath("day.dsp")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0644);
        for (int i = 0; i < kEvents; ++i) {
            const TEventLogRec record = Event(i);
            benchmark::DoNotOptimize(::write(fd, &record, sizeof record));
        }
        ::close(fd);
    }
}

struct TBigDay {
    // Must stay above path, whose initialiser asks it for a file name.
    QTemporaryDir folder;
    QString path;
    TBigDay() : path(folder.filePath("big.dsp")) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block;
        for (int i = 0; i < 1000; ++i) {
            const TEventLogRec record = Event(i);
            block.append(reinterpret_cast<const char *>(&record), sizeof record);
        }
        // 1,000 blocks of 1,000 records make the million, stored just as they lie in memory.
        for (qint64 i = 0; i < kDayRecords / 1000; ++i)
            file.write(block);
    }
};

TBigDay &BigDay() {
    static TBigDay day;
    return day;
}

void RandomRowsThroughTheModel(benchmark::State &state) {
    TEventViewFile file;
    file.Open(BigDay().path);
    TEventLogModel model;
    model.Objects = [] { return &World().objects; };
    model.Reactions = [] { return &World().reactions; };
    model.SetFile(&file);
    // The fixed seed picks the same rows in each run.
    QRandomGenerator random(7);
    for (auto _ : state)
        for (int i = 0; i < kReads; ++i) {
            const QModelIndex cell = model.index(int(random.bounded(kDayRecords)), 3);
            benchmark::DoNotOptimize(model.data(cell, Qt::DisplayRole));
        }
}

void SequentialBytes(benchmark::State &state) {
    const int fd = ::open(QFile::encodeName(BigDay().path).constData(), O_RDONLY);
    TEventLogRec record;
    // pread takes its own offset, so each iteration reads the same first 10,000 records again.
    for (auto _ : state)
        for (int i = 0; i < kReads; ++i)
            benchmark::DoNotOptimize(::pread(fd, &record, sizeof record, off_t(i) * off_t(sizeof record)));
    ::close(fd);
}

BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(AddEventFollowingToday)->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomRowsThroughTheModel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform when the application is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        // A pair is printed only if both benchmarks ran, so a filter that drops one does not make
        // at() throw. 50 ms against 20 ms prints 2.5 times.
        for (const auto &[measured, baseline] :
             {std::pair<std::string, std::string>{"AddEventFollowingToday", "PlainWrite"},
              {"RandomRowsThroughTheModel", "SequentialBytes"}})
            if (seconds.contains(measured) && seconds.contains(baseline))
                std::printf("%-26s %6.1f times %s\n", measured.c_str(), seconds.at(measured) / seconds.at(baseline),
                            baseline.c_str());
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
