#include "workstation/mainwindow/link/ServerFrame.h"

#include "workstation/mainwindow/link/FrameDecoders.h"
#include "workstation/mainwindow/link/LinkBytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kStartMarker = '<';
constexpr std::uint8_t kEndMarker = '>';
constexpr std::size_t kHeaderSize = sizeof(TServerFrame);
constexpr std::size_t kSensorItemCountEnd = kSensorItemCountOffset + 2;
constexpr std::size_t kLongestFixedFrame =
    std::max({kPositionPayload, kEventPayload, kPositionExtPayload, kPositionExt2Payload}) + kFrameOverhead;

enum class THeaderKind {
    None,   // no frame: its length exceeds the largest or its kind's layout
    Layout, // a kind whose layout fixes its length
    Free,   // a kind the link ignores, or a keep-alive answer with a payload
};

enum class TVerdict { Wait, Frame, Skip };

struct TJudgement {
    TVerdict Verdict = TVerdict::Wait;
    std::size_t Next = 0; // where the scan goes on after a skip
};

enum class TEvidence { None, Found, Pending };

constexpr TJudgement kWait{TVerdict::Wait, 0};
constexpr TJudgement kFrame{TVerdict::Frame, 0};

constexpr TJudgement SkipTo(std::size_t next) {
    return {TVerdict::Skip, next};
}

class TFrameScan {
public:
    TFrameScan(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::size_t EndOf(std::size_t at) const { return at + Length(at) + kFrameOverhead; }

    TFrameRef FrameAt(std::size_t at) const {
        return {at, Type(at), Length(at),
                ReadLinkValue<std::uint64_t>(data_ + at + offsetof(TServerFrame, ObjectId))};
    }

    bool Oversized(std::size_t at) const {
        return data_[at] == kStartMarker && size_ - at >= kFrameOverhead && Length(at) > kMaxFramePayload;
    }

    TJudgement Judge(std::size_t at, bool inStep) const {
        if (data_[at] != kStartMarker)
            return SkipTo(at + 1);
        if (size_ - at < kFrameOverhead)
            return kWait;
        const THeaderKind kind = KindAt(at);
        if (kind == THeaderKind::None || !ItemsAgree(at, std::min(EndOf(at), size_)))
            return SkipTo(at + 1);
        return inStep ? JudgeInStep(at, kind) : JudgeAfterGarbage(at, kind);
    }

private:
    // The header the server sent: its frame is what its end marker says,
    // whatever its payload holds, unless the stream runs on through that
    // end. A kind whose length nothing fixes may announce far more than
    // comes, and is known at once by the stream running on inside it.
    TJudgement JudgeInStep(std::size_t at, THeaderKind kind) const {
        if (kind == THeaderKind::Free && CarriesStream(at))
            return SkipTo(at + 1);
        const std::size_t end = EndOf(at);
        if (end > size_)
            return kWait;
        if (!EndMarkerAt(end))
            return SkipTo(at + 1);
        switch (StreamRunsThroughEnd(at)) {
        case TEvidence::None:
            return kFrame;
        case TEvidence::Pending:
            return kWait;
        case TEvidence::Found:
            break;
        }
        return SkipTo(at + 1);
    }

    // A false start may agree by chance: the frames around it tell. A frame
    // cut short is known by the next frame's header inside it.
    TJudgement JudgeAfterGarbage(std::size_t at, THeaderKind kind) const {
        if (kind == THeaderKind::Free)
            return SkipTo(at + 1);
        const std::size_t end = EndOf(at);
        const TEvidence crossed = Crossed(at, end);
        if (crossed == TEvidence::Found)
            return Refuse(at);
        if (end > size_ || crossed == TEvidence::Pending)
            return kWait;
        if (!EndMarkerAt(end))
            return SkipTo(at + 1);
        if (!HoldsWholeFrame(at, end))
            return kFrame;
        if (size_ - end < kHeaderSize)
            return kWait;
        return KindAt(end) != THeaderKind::None ? kFrame : Refuse(at);
    }

    // A refused span yields none of the frames inside it but one that is
    // followed at once by another: there the stream goes on. Without one,
    // the span is garbage whole when its end marker is in place.
    TJudgement Refuse(std::size_t at) const {
        const std::size_t end = EndOf(at);
        const std::size_t held = std::min(end, size_);
        for (std::size_t inner = NextStart(at + 1, held); inner < held; inner = NextStart(inner + 1, held)) {
            if (inner + kHeaderSize > size_)
                return kWait;
            if (KindAt(inner) != THeaderKind::Layout)
                continue;
            if (Type(inner) == dtPositionExt3 && inner + kSensorItemCountEnd > size_)
                return kWait;
            const std::size_t next = EndOf(inner);
            if (!ItemsAgree(inner, size_))
                continue;
            if (next > size_)
                return kWait;
            if (!EndMarkerAt(next))
                continue;
            if (next + kHeaderSize > size_)
                return kWait;
            if (KindAt(next) != THeaderKind::None)
                return SkipTo(inner);
        }
        if (end > size_)
            return kWait;
        return SkipTo(EndMarkerAt(end) ? end : at + 1);
    }

    // The first "<" from `from` on before `to`, else `to`.
    std::size_t NextStart(std::size_t from, std::size_t to) const {
        if (from >= to)
            return to;
        const void *found = std::memchr(data_ + from, kStartMarker, to - from);
        return found != nullptr ? std::size_t(static_cast<const std::uint8_t *>(found) - data_) : to;
    }

    // Whether `found` holds for a "<" from `from` on before `to`.
    template <class Found>
    bool AnyStart(std::size_t from, std::size_t to, Found found) const {
        for (std::size_t inner = NextStart(from, to); inner < to; inner = NextStart(inner + 1, to))
            if (found(inner))
                return true;
        return false;
    }

    // Where the starts of `span` bytes that end by `limit` stop.
    static std::size_t StartsFitting(std::size_t limit, std::size_t span) {
        return limit >= span ? limit - span + 1 : 0;
    }

    std::uint16_t Type(std::size_t at) const {
        return ReadLinkValue<std::uint16_t>(data_ + at + offsetof(TServerFrame, Type));
    }

    std::uint16_t Length(std::size_t at) const {
        return ReadLinkValue<std::uint16_t>(data_ + at + offsetof(TServerFrame, Length));
    }

    // The header at `at`, whose bytes are there.
    THeaderKind KindAt(std::size_t at) const {
        if (data_[at] != kStartMarker)
            return THeaderKind::None;
        const std::uint16_t length = Length(at);
        if (length > kMaxFramePayload)
            return THeaderKind::None;
        const auto fixed = [length](std::uint16_t layout) {
            return length == layout ? THeaderKind::Layout : THeaderKind::None;
        };
        switch (Type(at)) {
        case dtPosition:
            return fixed(kPositionPayload);
        case dtEvent:
            return fixed(kEventPayload);
        case dtPositionExt:
            return fixed(kPositionExtPayload);
        case dtPositionExt2:
            return fixed(kPositionExt2Payload);
        case dtConnAlive:
            return length == 0 ? THeaderKind::Layout : THeaderKind::Free;
        case dtPositionExt3:
            return length >= kPositionExt3Payload && (length - kPositionExt3Payload) % kSensorItemSize == 0
                       ? THeaderKind::Layout
                       : THeaderKind::None;
        default:
            return THeaderKind::Free;
        }
    }

    // A header of a layout kind before `limit`; one of the third extended
    // kind only with its item count there too, as its length alone agrees
    // with one in twelve.
    bool LayoutHeaderAt(std::size_t at, std::size_t limit) const {
        return at + kHeaderSize <= limit && KindAt(at) == THeaderKind::Layout &&
               (Type(at) != dtPositionExt3 || (at + kSensorItemCountEnd <= limit && ItemsAgree(at, limit)));
    }

    bool EndMarkerAt(std::size_t end) const {
        return data_[end - 2] == kEndMarker && data_[end - 1] == kEndMarker;
    }

    // The third extended kind's item count, once it has come, must give its length.
    bool ItemsAgree(std::size_t at, std::size_t held) const {
        if (Type(at) != dtPositionExt3 || at + kSensorItemCountEnd > held)
            return true;
        const std::uint16_t items = ReadLinkValue<std::uint16_t>(data_ + at + kSensorItemCountOffset);
        return kPositionExt3Payload + std::size_t(kSensorItemSize) * items == Length(at);
    }

    // A frame of a layout kind lies whole before `limit`.
    bool WholeLayoutFrameAt(std::size_t at, std::size_t limit) const {
        if (!LayoutHeaderAt(at, limit))
            return false;
        const std::size_t end = EndOf(at);
        return end <= limit && EndMarkerAt(end);
    }

    // A header of a layout kind inside the span announces a frame that does
    // not end inside the payload: the span is not one frame. The item count
    // of the third extended kind may lie past the span, and is waited for.
    TEvidence Crossed(std::size_t at, std::size_t end) const {
        const std::size_t held = std::min(end, size_);
        TEvidence evidence = TEvidence::None;
        const std::size_t to = StartsFitting(held, kHeaderSize);
        for (std::size_t inner = NextStart(at + 1, to); inner < to; inner = NextStart(inner + 1, to)) {
            if (KindAt(inner) != THeaderKind::Layout || EndOf(inner) <= end - 2)
                continue;
            if (Type(inner) != dtPositionExt3)
                return TEvidence::Found;
            if (inner + kSensorItemCountEnd > size_)
                evidence = TEvidence::Pending;
            else if (ItemsAgree(inner, size_))
                return TEvidence::Found;
        }
        return evidence;
    }

    bool HoldsWholeFrame(std::size_t at, std::size_t end) const {
        return AnyStart(at + 1, StartsFitting(end - 2, kFrameOverhead),
                        [&](std::size_t inner) { return WholeLayoutFrameAt(inner, end - 2); });
    }

    // A frame of any kind lies whole before `limit`.
    bool WholeFrameAt(std::size_t at, std::size_t limit) const {
        if (at + kFrameOverhead > limit || KindAt(at) == THeaderKind::None || !ItemsAgree(at, limit))
            return false;
        const std::size_t end = EndOf(at);
        return end <= limit && EndMarkerAt(end);
    }

    // A frame cut short is known in step by the stream running on through
    // its end: a header whose frame that end would cut, where a whole frame
    // in the payload ends, or across the end marker unless the next frame's
    // header starts at the end. Up to the end, a payload that ends in the
    // first bytes of a header reads as a frame cut there: such a frame waits
    // for the header after it. A lone header in a payload is payload. Only
    // kinds whose header gives their whole layout count: the third extended
    // kind's item count may lie past the end. The frame at `at` lies whole.
    TEvidence StreamRunsThroughEnd(std::size_t at) const {
        const std::size_t end = EndOf(at);
        const std::size_t from = std::max(at + 1, StartsFitting(end - 2, kLongestFixedFrame));
        const std::size_t to = StartsFitting(end, offsetof(TServerFrame, ObjectId));
        bool crossed = false;
        const bool found = AnyStart(from, to, [&](std::size_t inner) {
            if (KindAt(inner) != THeaderKind::Layout || Type(inner) == dtPositionExt3 || EndOf(inner) <= end - 2)
                return false;
            if (inner + kHeaderSize <= end - 2)
                return WholeFrameEndsAt(at, inner);
            crossed = true;
            return false;
        });
        if (found)
            return TEvidence::Found;
        if (!crossed)
            return TEvidence::None;
        if (end + kHeaderSize > size_)
            return TEvidence::Pending;
        return KindAt(end) == THeaderKind::None ? TEvidence::Found : TEvidence::None;
    }

    // A whole frame after `at` ends at `end`.
    bool WholeFrameEndsAt(std::size_t at, std::size_t end) const {
        return AnyStart(at + 1, StartsFitting(end, kFrameOverhead),
                        [&](std::size_t inner) { return WholeFrameAt(inner, end) && EndOf(inner) == end; });
    }

    // Three frames back to back in the span, the first of a layout kind: the
    // stream itself run on past a header the server never sent. A payload
    // may well carry a frame or two.
    bool CarriesStream(std::size_t at) const {
        const std::size_t limit = std::min(EndOf(at), size_);
        return AnyStart(at + 1, StartsFitting(limit, kFrameOverhead), [&](std::size_t inner) {
            if (!WholeLayoutFrameAt(inner, limit))
                return false;
            const std::size_t second = EndOf(inner);
            if (!WholeFrameAt(second, limit))
                return false;
            const std::size_t third = EndOf(second);
            return LayoutHeaderAt(third, limit) || WholeFrameAt(third, limit);
        });
    }

    const std::uint8_t *data_;
    std::size_t size_;
};

} // namespace

TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep) {
    TScanResult result;
    result.InStep = inStep;
    if (size < kFrameOverhead)
        return result;
    const TFrameScan scan(data, size);
    std::size_t at = 0;
    bool waiting = false;
    while (at < size && !waiting) {
        const TJudgement judgement = scan.Judge(at, inStep);
        switch (judgement.Verdict) {
        case TVerdict::Wait:
            waiting = true;
            break;
        case TVerdict::Frame:
            result.Frames.push_back(scan.FrameAt(at));
            at = scan.EndOf(at);
            inStep = true;
            break;
        case TVerdict::Skip:
            if (scan.Oversized(at))
                result.OversizedHeaders.push_back(at);
            at = judgement.Next;
            inStep = false;
            break;
        }
    }
    result.Consumed = at;
    result.InStep = inStep;
    return result;
}
