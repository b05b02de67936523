// Feeds the link's scanner and decoders what a socket might deliver, cut into
// reads at places the input chooses, the link ending after the last read,
// and checks that the reads give frames that lie apart in the stream, each
// at the read a scan of every read takes it, never dropping more than was
// held, and that a clean stream (frames back to back, as the whole gives
// them) gives exactly those frames however it is read; on garbage what is
// taken may depend on where the reads end.
// The whole stream is then applied to a small fixed list of live records,
// whose values must stay finite and whose state must write to the
// object-state file.

#include "platform/inifile/IniFile.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"
#include "workstation/mainwindow/link/FrameDecoders.h"
#include "workstation/mainwindow/link/LiveUpdates.h"
#include "workstation/mainwindow/link/ServerFrame.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Every decoder reads its frame; the sanitizers see any read outside it.
void Decode(const std::uint8_t *data, const TFrameRef &frame) {
    TPositionFrame position;
    TEventFrame event;
    TPositionExtFrame ext;
    TPositionExt3Frame ext3;
    switch (frame.Type) {
    case dtPosition:
        DecodePosition(data, frame, position);
        break;
    case dtEvent:
        DecodeEvent(data, frame, event);
        break;
    case dtPositionExt:
    case dtPositionExt2:
        DecodePositionExt(data, frame, ext);
        break;
    case dtPositionExt3:
        DecodePositionExt3(data, frame, ext3);
        break;
    default:
        break;
    }
}

// A frame taken: where it lies in the stream, its bytes and the read whose
// scan took it.
struct TTakenFrame {
    std::size_t Offset = 0;
    std::string Bytes;
    std::size_t Read = 0;
    bool operator==(const TTakenFrame &) const = default;
};
using TTaken = std::vector<TTakenFrame>;

std::vector<std::string> BytesOf(const TTaken &taken) {
    std::vector<std::string> bytes;
    for (const TTakenFrame &frame : taken)
        bytes.push_back(frame.Bytes);
    return bytes;
}

// The frames lie one after the other, none inside another.
bool Apart(const TTaken &taken) {
    std::size_t end = 0;
    for (const TTakenFrame &frame : taken) {
        if (frame.Offset < end)
            return false;
        end = frame.Offset + frame.Bytes.size();
    }
    return true;
}

// The frames are the whole stream, back to back.
bool Clean(const TTaken &taken, std::size_t size) {
    std::size_t end = 0;
    for (const TTakenFrame &frame : taken) {
        if (frame.Offset != end)
            return false;
        end += frame.Bytes.size();
    }
    return end == size;
}

// The frames a receive buffer fed in pieces yields until the link ends,
// scanned as the live link scans them, or on every read.
TTaken Frames(const std::uint8_t *stream, std::size_t size, const std::vector<std::size_t> &reads,
              bool everyRead) {
    TTaken frames;
    // A heap copy of exactly what is held, so a read past it is caught.
    std::vector<std::uint8_t> buffer;
    std::size_t fed = 0, read = 0, base = 0;
    TLinkScanner scanner;
    bool inStep = true;
    const auto scan = [&](TStreamEnd streamEnd) {
        ++read;
        std::vector<std::uint8_t> held(buffer);
        std::optional<TScanResult> scanned;
        if (everyRead) {
            scanned = ScanServerData(held.data(), held.size(), inStep, streamEnd);
            inStep = scanned->InStep;
        } else {
            scanned = scanner.Scan(held.data(), held.size(), streamEnd);
        }
        if (!scanned)
            return;
        const TScanResult &result = *scanned;
        Require(result.Consumed <= held.size());
        for (const TFrameRef &frame : result.Frames) {
            Require(frame.Offset + frame.Length + kFrameOverhead <= result.Consumed);
            Decode(held.data(), frame);
            frames.push_back({base + frame.Offset,
                              std::string(reinterpret_cast<const char *>(held.data() + frame.Offset),
                                          frame.Length + kFrameOverhead),
                              read});
        }
        buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(result.Consumed));
        base += result.Consumed;
    };
    for (const std::size_t piece : reads) {
        const std::size_t take = std::min(piece, size - fed);
        buffer.insert(buffer.end(), stream + fed, stream + fed + take);
        fed += take;
        scan(TStreamEnd::Open);
    }
    buffer.insert(buffer.end(), stream + fed, stream + size);
    scan(TStreamEnd::Open);
    scan(TStreamEnd::Closed);
    return frames;
}

// A main window that shows nothing: the records are what is checked.
class TQuietSink : public TLiveUpdatesSink {
public:
    quint64 SelectedId() const override { return 1; }
    void RefreshSelectedState(quint64) override {}
    void ShowDriverPhoto(TSMovePoint &) override {}
    void AddEvent(const TEventLogRec &event) override {
        Require(std::isfinite(event.Time) && std::isfinite(event.X) && std::isfinite(event.Y));
    }
    void PlayEventSound() override {}
    int NodeStateImage(QTreeWidgetItem *) const override { return 4; }
    void SetNodeStateImage(QTreeWidgetItem *, int) override {}
    TColor ActiveEditColor() const override { return 0; }
    TColor ActiveEditFontColor() const override { return 0; }
};

// Objects 1 to 3 with sensors of every kind the frames set, an output and
// reactions with both texts, so every frame kind changes something.
TSMovePointSet FixedObjects() {
    TSMovePointSet objects;
    for (quint64 id = 1; id <= 3; ++id) {
        TSMovePoint &object = objects[id];
        object.WaitTime = 10;
        for (const unsigned key : {1u, 2u, 3u, 5u, 1000u, 1001u, 1002u, 1003u, 2000u, 2001u, 2002u, 2003u}) {
            TSensorInfo &sensor = object.Sensors[key];
            sensor.SType = key % 3;
            sensor.MappedIn = int(key % 5);
        }
        object.Outputs[1];
    }
    return objects;
}

void ApplyToRecords(const std::uint8_t *stream, std::size_t size) {
    static const TReactionInfoMap reactions = [] {
        TReactionInfoMap map;
        for (unsigned id = 1; id <= 16; ++id) {
            map[id].DispMsgText = QStringLiteral("event");
            map[id].StateMsgText = QStringLiteral("state");
        }
        return map;
    }();
    TSMovePointSet objects = FixedObjects();
    TQuietSink sink;
    TLiveUpdates updates(objects, reactions, sink, [] { return 46000.5; });
    updates.ShowNotMovingState = true;
    QByteArray buffer(reinterpret_cast<const char *>(stream), qsizetype(size));
    updates.ParseServerData(buffer);
    updates.EndStream(buffer);
    Require(buffer.isEmpty());
    TMemIniFile state(QStringLiteral("/nonexistent/state.st"));
    for (const auto &[id, object] : objects) {
        Require(std::isfinite(object.X) && std::isfinite(object.Y) && std::isfinite(object.LastTime));
        for (const auto &[key, sensor] : object.Sensors)
            Require(std::isfinite(sensor.Value));
        ObjectStateFile::Write(state, qint64(id), object);
    }
}

} // namespace

// The first byte gives the number of cuts (up to 15), the next two bytes per
// cut each read's length; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t cuts = data[0] & 0x0F;
    if (size < 1 + 2 * cuts)
        return 0;
    std::vector<std::size_t> reads;
    for (std::size_t cut = 0; cut < cuts; ++cut)
        reads.push_back(data[1 + 2 * cut] | std::size_t(data[2 + 2 * cut]) << 8);
    const std::uint8_t *stream = data + 1 + 2 * cuts;
    const std::size_t streamSize = size - 1 - 2 * cuts;
    const TTaken cut = Frames(stream, streamSize, reads, false);
    const TTaken whole = Frames(stream, streamSize, {}, false);
    Require(Apart(cut) && Apart(whole));
    if (Clean(whole, streamSize))
        Require(BytesOf(cut) == BytesOf(whole));
    // A scan is skipped only where it would take nothing.
    Require(cut == Frames(stream, streamSize, reads, true));
    ApplyToRecords(stream, streamSize);
    return 0;
}
