// The live link's throughput: frames of 5,000 objects (the three newer
// position kinds, the third with 20 sensor items, garbage between some)
// scanned and decoded, fed whole and in reads of 1,460 bytes, and also
// applied to the live records, each against a baseline over the same bytes
// that only finds each "<" and copies each frame. Then a hostile peer's
// stream, false headers announcing about 16 KiB over real frames, read
// through the live records in reads of 1 and 7 bytes.

#include "tests/workstation/mainwindow/link/TestFrames.h"
#include "workstation/mainwindow/link/LiveUpdates.h"

#include "platform/debuglog/DebugLog.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kObjects = 5000;
constexpr int kSensorItems = 20;
// 10,000 objects reporting every 10 s.
constexpr double kNeededFramesPerSecond = 10000 / 10.0;

struct TStream {
    QByteArray bytes;
    int frames = 0;

    TStream() {
        const TDateTime time = 46000.5;
        for (int object = 0; object < kObjects; ++object) {
            TestFrames::Fix fix;
            fix.Time = time + object * OneSecond;
            fix.X = 37 + object * 1e-4f;
            fix.Speed = quint16(object % 90);
            fix.Course = quint8(object);
            switch (object % 3) {
            case 0:
                bytes += TestFrames::PositionExt(object, fix, {});
                break;
            case 1:
                bytes += TestFrames::PositionExt2(object, fix, {});
                break;
            default: {
                TestFrames::Ext3Values values;
                for (int item = 0; item < kSensorItems; ++item)
                    values.Items.push_back({item + 1, float(item)});
                bytes += TestFrames::PositionExt3(object, fix, values);
            }
            }
            if (object % 50 == 0)
                bytes += "\x01\x02garbage";
        }
        frames = kObjects;
    }
};

const TStream &Stream() {
    static const TStream stream;
    return stream;
}

const std::uint8_t *Bytes(const QByteArray &bytes) {
    return reinterpret_cast<const std::uint8_t *>(bytes.constData());
}

void Baseline(benchmark::State &state) {
    const QByteArray &bytes = Stream().bytes;
    char copy[1 << 16];
    for (auto _ : state) {
        const char *at = bytes.constData();
        const char *end = at + bytes.size();
        while ((at = static_cast<const char *>(std::memchr(at, '<', std::size_t(end - at)))) != nullptr) {
            if (end - at < 16)
                break;
            quint16 length;
            std::memcpy(&length, at + 4, 2);
            std::memcpy(copy, at, length + 16u);
            benchmark::DoNotOptimize(copy);
            at += length + 16;
        }
    }
    state.SetItemsProcessed(state.iterations() * Stream().frames);
}

// Scans `bytes` handed over in reads of `piece` bytes, as a receive buffer
// takes them, and gives `frame` each frame over the bytes held.
void ScanInReads(const QByteArray &bytes, qsizetype piece,
                 const std::function<void(const std::uint8_t *, const TFrameRef &)> &frame) {
    QByteArray buffer;
    bool inStep = true;
    for (qsizetype fed = 0; fed < bytes.size(); fed += piece) {
        buffer.append(bytes.constData() + fed, std::min(piece, bytes.size() - fed));
        const TScanResult scan = ScanServerData(Bytes(buffer), std::size_t(buffer.size()), inStep);
        inStep = scan.InStep;
        for (const TFrameRef &found : scan.Frames)
            frame(Bytes(buffer), found);
        buffer.remove(0, qsizetype(scan.Consumed));
    }
}

// The whole stream in one read, or in reads of the argument's bytes.
void ScanAndDecode(benchmark::State &state) {
    const QByteArray &bytes = Stream().bytes;
    const qsizetype piece = state.range(0) > 0 ? qsizetype(state.range(0)) : bytes.size();
    TPositionExtFrame ext;
    TPositionExt3Frame ext3;
    for (auto _ : state) {
        ScanInReads(bytes, piece, [&](const std::uint8_t *data, const TFrameRef &frame) {
            if (frame.Type == dtPositionExt3)
                benchmark::DoNotOptimize(DecodePositionExt3(data, frame, ext3));
            else
                benchmark::DoNotOptimize(DecodePositionExt(data, frame, ext));
        });
    }
    state.SetItemsProcessed(state.iterations() * Stream().frames);
}

class TNullSink : public TLiveUpdatesSink {
public:
    quint64 SelectedId() const override { return 7; }
    void RefreshSelectedState(quint64) override {}
    void ShowDriverPhoto(TSMovePoint &) override {}
    void AddEvent(const TEventLogRec &) override {}
    void PlayEventSound() override {}
    int NodeStateImage(QTreeWidgetItem *) const override { return 0; }
    void SetNodeStateImage(QTreeWidgetItem *, int) override {}
    TColor ActiveEditColor() const override { return 0; }
    TColor ActiveEditFontColor() const override { return 0; }
};

TSMovePointSet Records() {
    TSMovePointSet objects;
    for (int object = 0; object < kObjects; ++object) {
        TSMovePoint &record = objects[quint64(object)];
        for (unsigned key = 1; key <= kSensorItems; ++key)
            record.Sensors[key].SType = quint8(key % 3);
        for (const unsigned key : {1000u, 1001u, 1002u, 1003u, 2000u, 2001u, 2002u, 2003u})
            record.Sensors[key].SType = 3;
    }
    return objects;
}

void ScanDecodeAndApply(benchmark::State &state) {
    const DebugLogSink previous = SetDebugLogSink([](const QString &) {});
    TSMovePointSet objects = Records();
    const TReactionInfoMap reactions;
    TNullSink sink;
    TLiveUpdates live(objects, reactions, sink);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto &[id, record] : objects)
            record.LastTime = 0;
        QByteArray buffer = Stream().bytes;
        buffer.detach();
        state.ResumeTiming();
        live.ParseServerData(buffer);
    }
    state.SetItemsProcessed(state.iterations() * Stream().frames);
    SetDebugLogSink(previous);
}

// A position of the third extended kind with `items` sensor items, each
// reading ">>>>", four unused bytes, ">>>>".
QByteArray MarkedPosition(quint64 id, int items) {
    constexpr qint32 kMarks = 0x3E3E3E3E;
    float marks;
    std::memcpy(&marks, &kMarks, sizeof marks);
    TestFrames::Ext3Values values;
    values.Items.assign(std::size_t(items), {kMarks, marks});
    return TestFrames::PositionExt3(id, {}, values);
}

// Rounds of a false header announcing about 15 KiB over 120 real positions,
// its end marker among the sensor items of a long position that runs on past
// it, so it is decided only once that position has come: in step a kind the
// link ignores, after garbage one of the third extended kind cut after its
// item count.
struct THostileStream {
    static constexpr int kRounds = 8;
    static constexpr int kInner = 120;
    static constexpr qsizetype kEndInItems = 7200 + 2;
    QByteArray bytes;

    THostileStream() {
        for (int round = 0; round < kRounds; ++round) {
            bytes += TestFrames::PositionExt(quint64(round), {});
            if (round % 2 == 0)
                InStep();
            else
                AfterGarbage();
            for (int after = 0; after < 20; ++after)
                bytes += TestFrames::PositionExt(quint64(after), {});
        }
    }

private:
    static constexpr qsizetype kItemsOffset = 41;

    void Inner() {
        for (int inner = 0; inner < kInner; ++inner)
            bytes += TestFrames::PositionExt3(quint64(inner), {}, {false, 0, 0, {{1, 2.5f}, {2, 3.5f}}});
    }
    void InStep() {
        const qsizetype header = bytes.size();
        bytes += TestFrames::HeaderStart(2, 0);
        Inner();
        const qsizetype end = bytes.size() + kItemsOffset + kEndInItems;
        const quint16 length = quint16(end - header - qsizetype(kFrameOverhead));
        bytes.replace(header + 4, 2, reinterpret_cast<const char *>(&length), 2);
        bytes += MarkedPosition(1000, 1100);
    }
    void AfterGarbage() {
        bytes += QByteArray(40, 'g');
        const qsizetype header = bytes.size();
        // Its length steps by a sensor item: the padding puts its end among the marks.
        bytes += QByteArray(41, '\0');
        Inner();
        bytes += QByteArray((12 - (bytes.size() - header) % 12) % 12, 'z');
        const qsizetype end = bytes.size() + kItemsOffset + kEndInItems;
        const quint16 items = quint16((end - header - qsizetype(kFrameOverhead) - 27) / 12);
        TestFrames::Payload payload(27 + 12 * items);
        payload.Put(39, items);
        bytes.replace(header, 41, TestFrames::Frame(dtPositionExt3, 1001, payload.Bytes()).left(41));
        bytes += MarkedPosition(1001, 1100);
    }
};

const QByteArray &Hostile() {
    static const THostileStream stream;
    return stream.bytes;
}

// The hostile stream read through the live records in reads of the
// argument's bytes.
void HostileStreamInReads(benchmark::State &state) {
    const DebugLogSink previous = SetDebugLogSink([](const QString &) {});
    TSMovePointSet objects = Records();
    const TReactionInfoMap reactions;
    TNullSink sink;
    const QByteArray &bytes = Hostile();
    const qsizetype piece = qsizetype(state.range(0));
    for (auto _ : state) {
        TLiveUpdates live(objects, reactions, sink);
        QByteArray buffer;
        for (qsizetype fed = 0; fed < bytes.size(); fed += piece) {
            buffer.append(bytes.constData() + fed, std::min(piece, bytes.size() - fed));
            live.ParseServerData(buffer);
        }
        live.EndStream(buffer);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["frames"] = double(ScanServerData(Bytes(bytes), std::size_t(bytes.size())).Frames.size());
    SetDebugLogSink(previous);
}

BENCHMARK(Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanAndDecode)->Arg(0)->Arg(1460)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanDecodeAndApply)->Unit(benchmark::kMillisecond);
BENCHMARK(HostileStreamInReads)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "Baseline", [](const std::string &name, double time, double ratio) {
            if (name.rfind("Hostile", 0) == 0)
                return;
            const double framesPerSecond = Stream().frames / time;
            std::printf("%-20s %12.0f frames/s, %6.1f times the baseline's time, %8.0f times 10,000 objects "
                        "every 10 s\n",
                        name.c_str(), framesPerSecond, ratio, framesPerSecond / kNeededFramesPerSecond);
        });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
