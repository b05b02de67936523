#pragma once

// Clean streams as a slow link brings them: frames of every kind, and now
// and then a large frame of a kind the link ignores whose payload holds
// bytes that look like the link's headers, or whole frames at random places,
// or any bytes; read at a steady pace, with pauses inside large frames, or
// with each frame's last segment late.

#include "tests/workstation/mainwindow/link/ScanFeed.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace TestFrames {

// Reads of 1-536 bytes of a stream of `size` bytes at `bytesPerSecond`, and
// a pause of `pause` milliseconds at a random byte inside every frame of
// 1,000 bytes or more.
inline std::vector<TimedRead> PacedReads(std::size_t size, const std::vector<FrameSpan> &frames,
                                         QRandomGenerator &random, int bytesPerSecond, int pause = 0) {
    std::vector<std::size_t> pauses;
    for (const FrameSpan &frame : frames)
        if (pause > 0 && frame.Size >= 1000)
            pauses.push_back(frame.Offset + 1 + random.bounded(quint32(frame.Size - 1)));
    std::vector<TimedRead> reads;
    auto nextPause = pauses.begin();
    double seconds = 0;
    for (std::size_t end = 0; end < size;) {
        std::size_t next = std::min(size, end + 1 + random.bounded(536u));
        const bool pausing = nextPause != pauses.end() && *nextPause <= next;
        if (pausing)
            next = *nextPause++;
        seconds += double(next - end) / bytesPerSecond;
        reads.push_back({next, TLinkScanner::TClock(qint64(seconds * 1000))});
        seconds += pausing ? pause / 1000.0 : 0;
        end = next;
    }
    return reads;
}

// Each frame at once but for its last segment, `late` milliseconds after the
// first, cut at a random byte; what lies between frames comes with the next.
inline std::vector<TimedRead> StalledReads(std::size_t size, const std::vector<FrameSpan> &frames,
                                           QRandomGenerator &random, int late) {
    std::vector<TimedRead> reads;
    TLinkScanner::TClock at{0};
    for (const FrameSpan &frame : frames) {
        if (frame.Size > 1) {
            reads.push_back({frame.Offset + 1 + random.bounded(quint32(frame.Size - 1)), at});
            at += TLinkScanner::TClock(late);
        }
        reads.push_back({frame.Offset + frame.Size, at});
        at += TLinkScanner::TClock(1);
    }
    reads.push_back({size, at});
    return reads;
}

class PacedStream {
public:
    enum class Payloads { Lookalike, CarryingFrames, Binary };

    QByteArray Bytes;
    std::vector<FrameSpan> Frames;

    // `frames` frames, every 20-60th of an ignored kind, `largest` bytes at most.
    std::vector<TimedRead> Paced(int bytesPerSecond, int pause = 0) {
        return PacedReads(std::size_t(Bytes.size()), Frames, random_, bytesPerSecond, pause);
    }
    std::vector<TimedRead> Stalled(int late) { return StalledReads(std::size_t(Bytes.size()), Frames, random_, late); }

    PacedStream(quint32 seed, Payloads payloads, int frames, int largest) : random_(seed), payloads_(payloads) {
        for (int next = Between(20, 60); int(Frames.size()) < frames; --next) {
            if (next > 0) {
                Add(Handled());
                continue;
            }
            next = Between(20, 60);
            // A large frame leaves room for the frames it carries.
            const int room = payloads_ == Payloads::CarryingFrames && largest > 8000 ? 1500 : 0;
            const int size = Between(largest / 2, largest) - room;
            const quint16 kinds[] = {2, 5, 9, 100};
            Add(Frame(kinds[random_.bounded(4u)], random_.generate64(),
                      payloads_ == Payloads::CarryingFrames ? Carrying(size) : Fill(size)));
        }
    }

private:
    int Between(int low, int high) { return low + int(random_.bounded(quint32(high - low + 1))); }

    void Add(const QByteArray &frame) {
        Frames.push_back({std::size_t(Bytes.size()), std::size_t(frame.size())});
        Bytes += frame;
    }

    // An eighth "<", an eighth ">", an eighth small numbers as kinds and
    // lengths have, and now and then a header of a handled kind; or any bytes.
    QByteArray Fill(int size) {
        QByteArray bytes(size, '\0');
        for (char &byte : bytes) {
            const quint32 pick = random_.bounded(8u);
            byte = payloads_ == Payloads::Binary ? char(random_.bounded(256u))
                   : pick == 0                   ? '<'
                   : pick == 1                   ? '>'
                   : pick == 2                   ? char(random_.bounded(9u))
                                                 : char(random_.bounded(256u));
        }
        if (payloads_ == Payloads::Binary)
            return bytes;
        const QByteArray headers[] = {HeaderStart(dtPosition, 41), HeaderStart(dtEvent, 26),
                                      HeaderStart(dtPositionExt, 50), HeaderStart(dtPositionExt2, 62),
                                      HeaderStart(dtConnAlive, 0), HeaderStart(dtPositionExt3, 39)};
        for (int header = 0; header < size / 60 && size > 14; ++header)
            bytes.replace(random_.bounded(size - 14), 6, headers[random_.bounded(6u)].left(6));
        return bytes;
    }

    // 1-3 whole frames at random places apart from one another, none at the
    // payload's start.
    QByteArray Carrying(int size) {
        const int count = Between(1, 3);
        std::vector<int> places;
        for (int frame = 0; frame < count; ++frame)
            places.push_back(Between(1, size / 2));
        std::sort(places.begin(), places.end());
        QByteArray payload;
        int from = 0;
        const QByteArray fill = Fill(size);
        for (const int place : places) {
            payload += fill.mid(from, place - from) + "x" + Handled();
            from = place;
        }
        return payload + fill.mid(from);
    }

    QByteArray Handled() {
        const quint64 id = random_.generate64();
        Fix fix;
        fix.Time = 46000 + random_.generateDouble();
        fix.X = float(random_.generateDouble() * 180);
        switch (random_.bounded(6u)) {
        case 0:
            return Position(id, fix);
        case 1:
            return Event(id, fix.Time, qint32(random_.bounded(20u)), quint16(random_.bounded(3000u)));
        case 2:
            return PositionExt(id, fix);
        case 3:
            return PositionExt2(id, fix);
        case 4:
            return ConnAlive(id);
        default: {
            Ext3Values values;
            for (int item = Between(0, 30); item > 0; --item)
                values.Items.push_back({qint32(random_.bounded(3000u)), float(random_.generateDouble())});
            return PositionExt3(id, fix, values);
        }
        }
    }

    QRandomGenerator random_;
    Payloads payloads_;
};

} // namespace TestFrames
