#pragma once

// Bytes handed to the link's scanner in reads, as a receive buffer takes
// them: each scan drops what the last consumed and starts in the step the
// last one ended in, and a scan that could find nothing new is not run.

#include "workstation/mainwindow/link/ServerFrame.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

namespace TestFrames {

// Where a frame lies in a stream.
struct FrameSpan {
    std::size_t Offset = 0;
    std::size_t Size = 0;
    bool operator==(const FrameSpan &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const FrameSpan &frame) {
    return out << frame.Offset << "+" << frame.Size;
}

struct FedFrame {
    std::size_t Offset = 0; // in the whole stream
    std::size_t Size = 0;
    std::uint64_t Id = 0;
    std::size_t FedAt = 0; // the bytes fed when it was taken

    std::size_t End() const { return Offset + Size; }
    bool operator==(const FedFrame &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const FedFrame &frame) {
    return out << frame.Offset << "+" << frame.Size << " taken at " << frame.FedAt;
}

// Where the frames taken lie.
inline std::vector<FrameSpan> SpansOf(const std::vector<FedFrame> &frames) {
    std::vector<FrameSpan> spans;
    for (const FedFrame &frame : frames)
        spans.push_back({frame.Offset, frame.Size});
    return spans;
}

// Reads ending at `cuts` (ascending), then the rest, scanned by `scanner` (a
// TLinkScanner, or one with its Scan); the link ends after them when
// `streamEnd` says so.
template <typename Scanner>
std::vector<FedFrame> FeedReadsThrough(Scanner &scanner, const QByteArray &bytes,
                                       const std::vector<std::size_t> &cuts, TStreamEnd streamEnd) {
    std::vector<FedFrame> taken;
    QByteArray buffer;
    std::size_t base = 0;
    const auto scan = [&](std::size_t fed, TStreamEnd end) {
        const std::optional<TScanResult> result = scanner.Scan(
            reinterpret_cast<const std::uint8_t *>(buffer.constData()), std::size_t(buffer.size()), end);
        if (!result)
            return;
        for (const TFrameRef &frame : result->Frames)
            taken.push_back({base + frame.Offset, frame.Length + kFrameOverhead, frame.ObjectId, fed});
        buffer.remove(0, qsizetype(result->Consumed));
        base += result->Consumed;
    };
    std::size_t fed = 0;
    const auto feedTo = [&](std::size_t to) {
        buffer.append(bytes.constData() + fed, qsizetype(to - fed));
        fed = to;
        scan(fed, TStreamEnd::Open);
    };
    for (const std::size_t cut : cuts)
        if (cut > fed && cut < std::size_t(bytes.size()))
            feedTo(cut);
    feedTo(std::size_t(bytes.size()));
    if (streamEnd == TStreamEnd::Closed)
        scan(fed, TStreamEnd::Closed);
    return taken;
}

// The reads as the live link scans them.
inline std::vector<FedFrame> FeedReads(const QByteArray &bytes, const std::vector<std::size_t> &cuts,
                                       TStreamEnd streamEnd, bool inStep = true) {
    TLinkScanner scanner;
    scanner.Emptied(inStep);
    return FeedReadsThrough(scanner, bytes, cuts, streamEnd);
}

// A read: the stream's bytes up to `End` have come at `At`.
struct TimedRead {
    std::size_t End = 0;
    TLinkScanner::TClock At{0};
};

// Reads coming at their times on a test clock, scanned as the live link
// scans them: at every read, and again whenever the scanner asks to be
// (the link's timer), even if nothing more comes; the link ends after them.
// A frame is taken at the clock's time then (`FedAt` in milliseconds).
inline std::vector<FedFrame> FeedTimedReads(const QByteArray &bytes, const std::vector<TimedRead> &reads) {
    std::vector<FedFrame> taken;
    TLinkScanner scanner;
    QByteArray buffer;
    std::size_t base = 0, fed = 0;
    TLinkScanner::TClock now{0};
    const auto scan = [&](TStreamEnd end) {
        const std::optional<TScanResult> result = scanner.Scan(
            reinterpret_cast<const std::uint8_t *>(buffer.constData()), std::size_t(buffer.size()), end, now);
        if (!result)
            return;
        for (const TFrameRef &frame : result->Frames)
            taken.push_back({base + frame.Offset, frame.Length + kFrameOverhead, frame.ObjectId,
                             std::size_t(now.count())});
        buffer.remove(0, qsizetype(result->Consumed));
        base += result->Consumed;
    };
    const auto rescanUntil = [&](TLinkScanner::TClock until) {
        for (std::optional<TLinkScanner::TClock> in; (in = scanner.StallsIn(now)) && now + *in <= until;) {
            now += *in;
            scan(TStreamEnd::Open);
            if (*in == TLinkScanner::TClock::zero() && scanner.StallsIn(now) == TLinkScanner::TClock::zero())
                break;
        }
    };
    for (const TimedRead &read : reads) {
        rescanUntil(read.At);
        now = std::max(now, read.At);
        buffer.append(bytes.constData() + fed, qsizetype(read.End - fed));
        fed = read.End;
        scan(TStreamEnd::Open);
    }
    rescanUntil(now + TLinkScanner::kLongestWait);
    scan(TStreamEnd::Closed);
    return taken;
}

// Reads of `piece` bytes.
inline std::vector<std::size_t> CutsEvery(std::size_t size, std::size_t piece) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = piece; cut < size; cut += piece)
        cuts.push_back(cut);
    return cuts;
}

} // namespace TestFrames
