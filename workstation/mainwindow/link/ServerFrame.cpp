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
    TFrameScan(const std::uint8_t *data, std::size_t size, TStreamEnd streamEnd)
        : data_(data), size_(size), ended_(streamEnd == TStreamEnd::Closed) {}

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
        return inStep ? JudgeInStep(at) : JudgeAfterGarbage(at, kind);
    }

private:
    // The header the server sent: its frame is what its end marker says,
    // whatever its payload holds and whatever its kind. Before that marker's
    // place has come, the stream running on inside the frame tells a header
    // the server never sent.
    TJudgement JudgeInStep(std::size_t at) const {
        const std::size_t end = EndOf(at);
        if (end <= size_)
            return EndMarkerAt(end) ? kFrame : SkipTo(at + 1);
        return StreamRunsOnInside(at) ? SkipTo(at + 1) : Unfinished(at);
    }

    // A header whose end has not come is waited for, unless the link has
    // ended and it never will be a frame.
    TJudgement Unfinished(std::size_t at) const { return ended_ ? SkipTo(at + 1) : kWait; }

    // A false start may agree by chance: the frames around it tell. A frame
    // cut short is known by the next frame inside it, unless a whole frame
    // follows it at once: then it is the stream.
    TJudgement JudgeAfterGarbage(std::size_t at, THeaderKind kind) const {
        if (kind == THeaderKind::Free)
            return SkipTo(at + 1);
        const std::size_t end = EndOf(at);
        const TEvidence crossed = Crossed(at, end);
        if (crossed != TEvidence::None) {
            switch (end <= size_ && EndMarkerAt(end) ? FrameEvidenceAt(end) : TEvidence::None) {
            case TEvidence::Found:
                return kFrame;
            case TEvidence::Pending:
                return kWait;
            case TEvidence::None:
                break;
            }
            if (crossed == TEvidence::Found)
                return Refuse(at);
        }
        if (end > size_)
            return Unfinished(at);
        if (crossed == TEvidence::Pending)
            return kWait;
        return EndMarkerAt(end) ? kFrame : SkipTo(at + 1);
    }

    // A refused span yields none of the frames inside it but one that is
    // followed at once by another: there the stream goes on. Without one,
    // the span is garbage whole when its end marker is in place.
    TJudgement Refuse(std::size_t at) const {
        const std::size_t end = EndOf(at);
        const std::size_t held = std::min(end, size_);
        for (std::size_t inner = NextStart(at + 1, held); inner < held; inner = NextStart(inner + 1, held)) {
            switch (StreamGoesOnAfter(inner)) {
            case TEvidence::Found:
                return SkipTo(inner);
            case TEvidence::Pending:
                return kWait;
            case TEvidence::None:
                break;
            }
        }
        if (end > size_)
            return Unfinished(at);
        return SkipTo(EndMarkerAt(end) ? end : at + 1);
    }

    // A whole frame of a layout kind at `inner` is followed at once by a header.
    TEvidence StreamGoesOnAfter(std::size_t inner) const {
        if (const TEvidence whole = FrameEvidenceAt(inner); whole != TEvidence::Found)
            return whole;
        const std::size_t next = EndOf(inner);
        if (next + kHeaderSize > size_)
            return NotYetCome();
        return KindAt(next) != THeaderKind::None ? TEvidence::Found : TEvidence::None;
    }

    // Bytes that have not come decide: they are waited for, unless the link
    // has ended and they never will.
    TEvidence NotYetCome() const { return ended_ ? TEvidence::None : TEvidence::Pending; }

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

    // A frame of any kind lies whole before `limit`.
    bool WholeFrameAt(std::size_t at, std::size_t limit) const {
        if (at + kFrameOverhead > limit || KindAt(at) == THeaderKind::None || !ItemsAgree(at, limit))
            return false;
        const std::size_t end = EndOf(at);
        return end <= limit && EndMarkerAt(end);
    }

    // A frame of a layout kind lies whole before `limit`.
    bool WholeLayoutFrameAt(std::size_t at, std::size_t limit) const {
        if (!LayoutHeaderAt(at, limit))
            return false;
        const std::size_t end = EndOf(at);
        return end <= limit && EndMarkerAt(end);
    }

    // A frame of a layout kind starting inside the span and ending past its
    // payload: the span is not one frame. A header whose frame has not come
    // whole yet is waited for (its item count, for the third extended kind,
    // too), unless the link has ended; one whose end came without its end
    // marker tells nothing.
    TEvidence Crossed(std::size_t at, std::size_t end) const {
        const std::size_t held = std::min(end, size_);
        TEvidence evidence = TEvidence::None;
        const std::size_t to = StartsFitting(held, kHeaderSize);
        for (std::size_t inner = NextStart(at + 1, to); inner < to; inner = NextStart(inner + 1, to)) {
            if (KindAt(inner) != THeaderKind::Layout || EndOf(inner) <= end - 2)
                continue;
            switch (FrameEvidence(inner)) {
            case TEvidence::Found:
                return TEvidence::Found;
            case TEvidence::Pending:
                evidence = TEvidence::Pending;
                break;
            case TEvidence::None:
                break;
            }
        }
        return evidence;
    }

    // Whether a whole frame of a layout kind starts at `at`.
    TEvidence FrameEvidenceAt(std::size_t at) const {
        if (at + kHeaderSize > size_)
            return NotYetCome();
        return KindAt(at) == THeaderKind::Layout ? FrameEvidence(at) : TEvidence::None;
    }

    // Whether the header of a layout kind at `at` starts a whole frame.
    TEvidence FrameEvidence(std::size_t at) const {
        if (Type(at) == dtPositionExt3 && at + kSensorItemCountEnd > size_)
            return NotYetCome();
        if (!ItemsAgree(at, size_))
            return TEvidence::None;
        if (EndOf(at) > size_)
            return NotYetCome();
        return EndMarkerAt(EndOf(at)) ? TEvidence::Found : TEvidence::None;
    }

    // A whole frame of a layout kind in the part of the span that has come,
    // followed at once by another whole frame: the stream run on past a
    // header the server never sent, whose frames wait for no more than the
    // next one.
    bool StreamRunsOnInside(std::size_t at) const {
        return AnyStart(at + 1, size_, [&](std::size_t inner) {
            return WholeLayoutFrameAt(inner, size_) && WholeFrameAt(EndOf(inner), size_);
        });
    }

    const std::uint8_t *data_;
    std::size_t size_;
    // No byte comes after these: the link closed or was reset.
    bool ended_;
};

} // namespace

TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep, TStreamEnd streamEnd) {
    TScanResult result;
    result.InStep = inStep;
    if (size < kFrameOverhead)
        return result;
    const TFrameScan scan(data, size, streamEnd);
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
