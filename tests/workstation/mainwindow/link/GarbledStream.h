#pragma once

// A long stream of valid frames of every kind, their payloads full of the
// link's markers and of whole frames, with bursts of garbage between them:
// random bytes, false headers of kinds the link does not know, false headers
// announcing the largest payload, frames cut short with their header kept,
// and frames garbled anywhere after their first byte (noise over their bytes
// or pushed in among them). It remembers where every frame and every burst
// lies.

#include "workstation/mainwindow/link/ServerFrame.h"

#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

class GarbledStream {
public:
    struct Sent {
        std::size_t Offset = 0;
        std::size_t Size = 0;
        quint16 Type = 0;
    };
    struct Burst {
        std::size_t Begin = 0;
        std::size_t End = 0;
    };

    QByteArray Bytes;
    std::vector<Sent> Frames;
    std::vector<Burst> Bursts;
    // Whole frames a cut frame carried in the part it kept: they stand whole
    // in the garbage, where a lone whole frame is taken. So does a damaged
    // frame whose end, where its length puts it in the stream, is ">>": after
    // a whole frame, it is a valid frame by every mark the link has.
    std::set<std::size_t> Loose;
    // The longest frame made, cut ones included.
    std::size_t Longest = 0;
    GarbledStream(quint32 seed, int bursts) : random_(seed) {
        for (int burst = 0; burst < bursts; ++burst) {
            // A frame of a kind the link ignores never puts the scan in
            // step, so the first frame after garbage is of a handled kind.
            const int run = 2 + int(random_.bounded(5u));
            for (int frame = 0; frame < run; ++frame)
                AddFrame(frame == 0 ? HandledKind() : AnyKind());
            AddBurst();
        }
        AddFrame(HandledKind());
        while (Bytes.size() < qsizetype(Bursts.back().End + 3 * Longest))
            AddFrame(AnyKind());
        for (const std::size_t at : damaged_)
            MarkLoose(Bytes.mid(qsizetype(at), qsizetype(kMaxFramePayload + kFrameOverhead)), at, 0, 1);
    }

    static bool Handled(quint16 type) { return type != 2 && type != 5 && type <= 7; }

private:
    static constexpr quint16 kHandled[] = {0, 1, 3, 4, 6, 7};
    static constexpr quint16 kIgnored[] = {2, 5, 9};

    quint16 HandledKind() { return kHandled[random_.bounded(quint32(std::size(kHandled)))]; }
    quint16 AnyKind() {
        return random_.bounded(5u) == 0 ? kIgnored[random_.bounded(quint32(std::size(kIgnored)))]
                                        : HandledKind();
    }
    int Between(int low, int high) { return low + int(random_.bounded(quint32(high - low + 1))); }

    // A quarter "<", a quarter ">", the rest any byte.
    QByteArray Markers(int size) {
        QByteArray bytes(size, '\0');
        for (char &byte : bytes) {
            const quint32 pick = random_.bounded(4u);
            byte = pick == 0 ? '<' : pick == 1 ? '>' : char(random_.bounded(256u));
        }
        return bytes;
    }
    QByteArray Noise(int size) {
        QByteArray bytes(size, '\0');
        for (char &byte : bytes)
            byte = char(random_.bounded(256u));
        return bytes;
    }
    quint64 Id() { return random_.generate64(); }

    // A whole frame to lay into a payload.
    QByteArray Inner() {
        switch (random_.bounded(3u)) {
        case 0:
            return TestFrames::ConnAlive(Id());
        case 1:
            return TestFrames::Frame(1, Id(), Markers(26));
        default: {
            QByteArray items = Markers(27);
            items[25] = items[26] = '\0'; // no sensor items
            return TestFrames::Frame(7, Id(), items);
        }
        }
    }
    // Lays whole frames into `payload` from `from` on: up to two of them,
    // back to back now and then, or one in the payload of an ignored kind.
    void LayInner(QByteArray &payload, int from, int most) {
        for (int laid = 0; laid < most && random_.bounded(2u) == 0; ++laid) {
            QByteArray inner = Inner();
            if (most > 1 && random_.bounded(2u) == 0)
                inner += Inner();
            const int room = int(payload.size()) - from - int(inner.size());
            if (room < 0)
                continue;
            const int at = from + Between(0, room);
            std::memcpy(payload.data() + at, inner.constData(), std::size_t(inner.size()));
        }
    }
    int PayloadLength(quint16 type) {
        switch (type) {
        case 0:
            return 41;
        case 1:
            return 26;
        case 3:
            return 50;
        case 4:
            return 62;
        case 6:
            return 0;
        case 7:
            return 27 + 12 * Between(0, 20);
        default:
            return Between(0, 150);
        }
    }
    QByteArray MakeFrame(quint16 type, bool withInner) {
        const int length = PayloadLength(type);
        QByteArray payload = Markers(length);
        if (withInner)
            LayInner(payload, type == 7 ? 27 : 0, Handled(type) ? 2 : 1);
        if (type == 7) {
            const quint16 items = quint16((length - 27) / 12);
            std::memcpy(payload.data() + 25, &items, sizeof items);
        }
        const QByteArray frame = TestFrames::Frame(type, Id(), payload);
        Longest = std::max(Longest, std::size_t(frame.size()));
        return frame;
    }
    void AddFrame(quint16 type) {
        const QByteArray frame = MakeFrame(type, true);
        Frames.push_back({std::size_t(Bytes.size()), std::size_t(frame.size()), type});
        Bytes += frame;
    }
    QByteArray FalseHeader(quint16 type, quint16 length) {
        QByteArray header("<<");
        header.append(reinterpret_cast<const char *>(&type), 2)
            .append(reinterpret_cast<const char *>(&length), 2);
        return header + Noise(8);
    }
    // Every whole frame that stands in a piece of garbage from `from` on
    // (the first `starts` of them) is loose: the scan may take it as it stands.
    void MarkLoose(const QByteArray &piece, std::size_t at, qsizetype from, qsizetype starts = -1) {
        const qsizetype to = starts < 0 ? piece.size() : std::min(piece.size(), from + starts);
        for (qsizetype inner = from; inner < to && inner + qsizetype(kFrameOverhead) <= piece.size(); ++inner) {
            quint16 length = 0;
            std::memcpy(&length, piece.constData() + inner + 4, sizeof length);
            const qsizetype end = inner + length + qsizetype(kFrameOverhead);
            if (piece[inner] == '<' && end <= piece.size() && piece[end - 2] == '>' && piece[end - 1] == '>')
                Loose.insert(at + std::size_t(inner));
        }
    }
    QByteArray DamagedFrame(std::size_t at) {
        damaged_.push_back(at);
        return MakeFrame(random_.bounded(4u) == 0 ? AnyKind() : HandledKind(), true);
    }
    // A frame cut short, its header kept.
    QByteArray Cut(std::size_t at) {
        const QByteArray frame = DamagedFrame(at);
        const QByteArray kept = frame.left(Between(int(sizeof(TServerFrame)), int(frame.size()) - 1));
        MarkLoose(kept, at, 1);
        return kept;
    }
    // A frame whose bytes from anywhere after its first are noise, or have
    // noise pushed in among them, as a line that garbles a frame leaves it.
    QByteArray Garbled(std::size_t at) {
        QByteArray frame = DamagedFrame(at);
        const int from = Between(1, int(frame.size()) - 1);
        if (random_.bounded(2u) == 0) {
            frame.insert(from, Noise(Between(1, 64)));
        } else {
            const int size = std::min(Between(1, 64), int(frame.size()) - from);
            frame.replace(from, size, Noise(size));
        }
        MarkLoose(frame, at, 0);
        return frame;
    }
    void AddBurst() {
        const std::size_t begin = std::size_t(Bytes.size());
        for (int piece = Between(1, 3); piece > 0; --piece) {
            switch (random_.bounded(5u)) {
            case 0:
                Bytes += Noise(Between(1, 400));
                break;
            case 1:
                Bytes += FalseHeader(quint16(Between(8, 0xFFFF)), quint16(Between(0, kMaxFramePayload)));
                break;
            case 2:
                Bytes += FalseHeader(quint16(Between(0, 9)), quint16(kMaxFramePayload - Between(0, 15)));
                break;
            case 3:
                Bytes += Cut(std::size_t(Bytes.size()));
                break;
            default:
                Bytes += Garbled(std::size_t(Bytes.size()));
                break;
            }
        }
        Bursts.push_back({begin, std::size_t(Bytes.size())});
    }

    QRandomGenerator random_;
    std::vector<std::size_t> damaged_; // where each damaged frame starts
};
