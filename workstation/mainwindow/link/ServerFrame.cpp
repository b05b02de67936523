#include "workstation/mainwindow/link/ServerFrame.h"

#include "workstation/mainwindow/link/FrameDecoders.h"
#include "workstation/mainwindow/link/LinkBytes.h"

#include <algorithm>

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

enum class TVerdict { Wait, Frame, SkipByte, SkipSpan };

enum class TEvidence { None, Found, Pending };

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

    TVerdict Judge(std::size_t at, bool inStep) const {
        if (data_[at] != kStartMarker)
            return TVerdict::SkipByte;
        if (size_ - at < kFrameOverhead)
            return TVerdict::Wait;
        const THeaderKind kind = KindAt(at);
        if (kind == THeaderKind::None || (kind == THeaderKind::Free && !inStep))
            return TVerdict::SkipByte;
        const std::size_t end = EndOf(at);
        const bool whole = end <= size_;
        if (whole && !EndMarkerAt(end))
            return TVerdict::SkipByte;
        // What has come of the span already can tell a false start; a
        // frame cut short is known by the next frame's header inside it.
        const std::size_t held = std::min(end, size_);
        const TEvidence crossed = Crossed(at, end);
        if (!ItemsAgree(at, held) || crossed == TEvidence::Found ||
            (kind == THeaderKind::Free && HoldsLinkedFrames(at, end)))
            return TVerdict::SkipByte;
        if (!whole || crossed == TEvidence::Pending)
            return TVerdict::Wait;
        if (inStep || !HoldsWholeFrame(at, end))
            return TVerdict::Frame;
        if (size_ - end < kHeaderSize)
            return TVerdict::Wait;
        return KindAt(end) != THeaderKind::None ? TVerdict::Frame : TVerdict::SkipSpan;
    }

private:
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
        for (std::size_t inner = at + 1; inner + kHeaderSize <= held; ++inner) {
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
        for (std::size_t inner = at + 1; inner + kFrameOverhead <= end - 2; ++inner) {
            if (WholeLayoutFrameAt(inner, end - 2))
                return true;
        }
        return false;
    }

    // A whole frame of a layout kind in the payload and, where it ends, the
    // header of another of a layout kind or a whole frame of any kind (which
    // may end with the span).
    bool HoldsLinkedFrames(std::size_t at, std::size_t end) const {
        const std::size_t held = std::min(end, size_);
        const std::size_t payload = std::min(end - 2, held);
        for (std::size_t inner = at + 1; inner + kFrameOverhead <= payload; ++inner) {
            if (!WholeLayoutFrameAt(inner, payload))
                continue;
            const std::size_t next = EndOf(inner);
            if (LayoutHeaderAt(next, payload) ||
                (next + kFrameOverhead <= held && KindAt(next) == THeaderKind::Free && EndOf(next) <= held &&
                 EndMarkerAt(EndOf(next))))
                return true;
        }
        return false;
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
        switch (scan.Judge(at, inStep)) {
        case TVerdict::Wait:
            waiting = true;
            break;
        case TVerdict::Frame:
            result.Frames.push_back(scan.FrameAt(at));
            at = scan.EndOf(at);
            inStep = true;
            break;
        case TVerdict::SkipSpan:
            at = scan.EndOf(at);
            inStep = false;
            break;
        case TVerdict::SkipByte:
            if (scan.Oversized(at))
                result.OversizedHeaders.push_back(at);
            ++at;
            inStep = false;
            break;
        }
    }
    result.Consumed = at;
    result.InStep = inStep;
    return result;
}
