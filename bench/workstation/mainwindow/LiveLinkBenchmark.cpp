// The live link's throughput: frames of 5,000 objects (the three newer
// position kinds, the third with 20 sensor items, garbage between some)
// scanned and decoded, fed whole and in reads of 1,460 bytes, and also
// applied to the live records, each against a baseline over the same bytes
// that only finds each "<" and copies each frame. Then a hostile peer's
// stream, false headers announcing about 16 KiB over real frames, read
// through the live records in reads of 1 and 7 bytes.

#include "tests/workstation/mainwindow/link/LongWaitStream.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"
#include "workstation/mainwindow/link/LiveUpdates.h"

#include "platform/debuglog/DebugLog.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr int kObjects = 5000;
constexpr int kSensorItems = 20;
// 10,000 objects reporting every 10 s.
constexpr double kNeededFramesPerSecond = 10000 / 10.0;

// One frame per object, ids 0 to 4999, the same ids that Records() creates, so that each frame has
// a record to go to.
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
            // Wraps at 256: object 300 gets course 44.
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
            // A hundred runs of nine bytes between frames. None holds a "<", so the baseline's
            // search passes over them.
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

// The least work a reader of this stream could do: find a frame's start, take its length, copy it
// and jump behind it. The other measurements over the same stream are given as multiples of this
// time.
void Baseline(benchmark::State &state) {
    const QByteArray &bytes = Stream().bytes;
    char copy[1 << 16];
    for (auto _ : state) {
        const char *at = bytes.constData();
        const char *end = at + bytes.size();
        while ((at = static_cast<const char *>(std::memchr(at, '<', std::size_t(end - at)))) != nullptr) {
            // The length lies inside the 16 bytes around the payload, so fewer than that cannot be
            // read as a frame.
            if (end - at < 16)
                break;
            quint16 length;
            // Copied out, since a frame may start at an odd address.
            std::memcpy(&length, at + 4, 2);
            std::memcpy(copy, at, length + 16u);
            benchmark::DoNotOptimize(copy);
            // Jumping over the whole frame keeps a "<" inside its payload from being taken for a
            // start. A length of 30 moves on by 46 bytes.
            at += length + 16;
        }
    }
    state.SetItemsProcessed(state.iterations() * Stream().frames);
}

// Scans `bytes` handed over in reads of `piece` bytes as the live link does,
// and gives `frame` each frame over the bytes held; one read is scanned
// where it lies, as nothing is held before it.
void ScanInReads(const QByteArray &bytes, qsizetype piece,
                 const std::function<void(const std::uint8_t *, const TFrameRef &)> &frame) {
    if (piece >= bytes.size()) {
        for (const TFrameRef &found : ScanServerData(Bytes(bytes), std::size_t(bytes.size())).Frames)
            frame(Bytes(bytes), found);
        return;
    }
    // Holds the bytes not consumed yet; a frame cut by the end of a read waits here for the rest.
    QByteArray buffer;
    TLinkScanner scanner;
    for (qsizetype fed = 0; fed < bytes.size(); fed += piece) {
        // The last read may be short: 3,000 bytes in pieces of 1,460 come as 1,460, 1,460 and 80.
        buffer.append(bytes.constData() + fed, std::min(piece, bytes.size() - fed));
        const std::optional<TScanResult> scan =
            scanner.Scan(Bytes(buffer), std::size_t(buffer.size()), TStreamEnd::Open);
        // Without a result nothing is removed, and the next read is added to the same bytes.
        if (!scan)
            continue;
        // The frames refer to the buffer as it was scanned, so they are handed on before the
        // consumed bytes are removed from its front.
        for (const TFrameRef &found : scan->Frames)
            frame(Bytes(buffer), found);
        buffer.remove(0, qsizetype(scan->Consumed));
    }
}

// The whole stream in one read, or in reads of the argument's bytes.
void ScanAndDecode(benchmark::State &state) {
    const QByteArray &bytes = Stream().bytes;
    // An argument of 0 stands for the whole stream, which ScanInReads then scans without a buffer.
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

// Answers with constants and ignores every notification, so the timing covers the live records and
// no window's work.
class TNullSink : public TLiveUpdatesSink {
public:
    // An id that is in the stream, so one of the objects is the selected one.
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

// The records that the stream's frames are applied to. Keys 1 to 20 are the item numbers that the
// third frame kind carries, and their types go round 1, 2, 0.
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
    // Log lines are dropped while measuring, so their output does not count; the former sink is
    // put back at the end.
    const DebugLogSink previous = SetDebugLogSink([](const QString &) {});
    TSMovePointSet objects = Records();
    const TReactionInfoMap reactions;
    TNullSink sink;
    TLiveUpdates live(objects, reactions, sink);
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass brings the same times again. Resetting the last time lets the records meet
        // them as they did in the first pass, not as times already seen.
        for (auto &[id, record] : objects)
            record.LastTime = 0;
        QByteArray buffer = Stream().bytes;
        // The assignment only shares the stream's bytes. Detaching makes the real copy here, or
        // the first write to the buffer would make it inside the timing.
        buffer.detach();
        state.ResumeTiming();
        live.ParseServerData(buffer);
    }
    state.SetItemsProcessed(state.iterations() * Stream().frames);
    SetDebugLogSink(previous);
}

const QByteArray &Hostile() {
    static const TestFrames::LongWaitStream stream(8);
    return stream.Bytes;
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
        // A new reader for each pass, as the previous one has been told that its stream ended. The
        // records are kept from pass to pass.
        TLiveUpdates live(objects, reactions, sink);
        QByteArray buffer;
        for (qsizetype fed = 0; fed < bytes.size(); fed += piece) {
            buffer.append(bytes.constData() + fed, std::min(piece, bytes.size() - fed));
            // Called after every read, so with pieces of one byte there are as many calls as
            // bytes. This loop removes nothing from the buffer itself.
            live.ParseServerData(buffer);
        }
        live.EndStream(buffer);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    // Counted by a separate scan of the whole stream after the timing, not by the live records.
    state.counters["frames"] = double(ScanServerData(Bytes(bytes), std::size_t(bytes.size())).Frames.size());
    SetDebugLogSink(previous);
}

// No fixed iteration count, so the reported name is plain "Baseline", as main looks it up.
BENCHMARK(Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanAndDecode)->Arg(0)->Arg(1460)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanDecodeAndApply)->Unit(benchmark::kMillisecond);
BENCHMARK(HostileStreamInReads)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "Baseline", [](const std::string &name, double time, double ratio) {
            // These run over other bytes, so neither the frame count nor the baseline's time
            // applies to them.
            if (name.rfind("Hostile", 0) == 0)
                return;
            // One iteration covers the whole stream: at 0.005 s, 5,000 frames make 1,000,000 a
            // second, 1,000 times the needed rate.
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
