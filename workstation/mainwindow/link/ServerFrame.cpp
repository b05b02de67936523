#include "workstation/mainwindow/link/ServerFrame.h"

#include "workstation/mainwindow/link/FrameDecoders.h"
#include "workstation/mainwindow/link/LinkBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kStartMarker = '<';
constexpr std::uint8_t kEndMarker = '>';
constexpr std::size_t kHeaderSize = sizeof(TServerFrame);
constexpr std::size_t kSensorItemCountEnd = kSensorItemCountOffset + 2;

enum class THeaderKind {
    None,   // a length no frame of its kind can have
    Layout, // a kind whose layout fixes its length
    Free,   // a kind the link ignores, whose length nothing fixes
};

// An answer from the bytes at hand, or the bytes it waits for.
enum class TAnswer { No, Yes, Pending };

enum class TVerdict { Wait, Frame, Skip };

struct TJudgement {
    TVerdict Verdict = TVerdict::Wait;
    std::size_t Next = 0; // where the scan goes on after a skip
};

constexpr TJudgement kWait{TVerdict::Wait, 0};
constexpr TJudgement kFrame{TVerdict::Frame, 0};

constexpr TJudgement SkipTo(std::size_t next) {
    return {TVerdict::Skip, next};
}

// Whole frames back to back, by where the last one ends.
class TRuns {
public:
    void Clear() { ends_.clear(); }
    // The frames of the longest run ending at `at`, 0 when none does.
    std::size_t EndingAt(std::size_t at) const {
        std::size_t frames = 0;
        for (const auto &[end, count] : ends_)
            if (end == at)
                frames = std::max(frames, count);
        return frames;
    }
    void Add(std::size_t end, std::size_t frames) { ends_.emplace_back(end, frames); }

private:
    std::vector<std::pair<std::size_t, std::size_t>> ends_;
};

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

    // The fewest bytes at which the last judgement may differ: a wait rests
    // on bytes not yet come, and with fewer of them it waits again.
    std::size_t Awaited() const { return awaited_; }

    // A header is a frame once the bytes that decide it have come: its span,
    // and where a run of whole frames inside it goes on past its end, what
    // follows both. Until then it is waited for, unless the link has ended.
    TJudgement Judge(std::size_t at, bool inStep) {
        awaited_ = std::numeric_limits<std::size_t>::max();
        if (data_[at] != kStartMarker)
            return SkipTo(NextStart(at + 1, size_));
        if (Lacks(at + kFrameOverhead))
            return kWait;
        const THeaderKind kind = KindAt(at);
        const TJudgement garbage = SkipTo(at + 1);
        // After garbage only a kind whose layout fixes its length starts a frame.
        if (kind == THeaderKind::None || (!inStep && kind != THeaderKind::Layout) || !ItemsAgree(at))
            return garbage;
        const TStanding standing{inStep, kind == THeaderKind::Layout, Lacks(EndOf(at))};
        if (standing.Cut && !ended_)
            return !standing.Vouched() && HeaderCrossed(at) == TAnswer::Yes ? garbage : kWait;
        // Once the link has ended, a header whose end has not come is no
        // frame: the frames inside it are the stream's only if they outweigh it.
        if (standing.Cut)
            return Outweighed(at, standing) == TAnswer::Yes ? garbage : SkipTo(size_);
        if (!EndMarkerAt(EndOf(at)))
            return garbage;
        // In step with its length fixed, only a frame of a layout kind ending
        // on its end marker can be part of what outweighs it.
        if (standing.Vouched() && !LayoutFrameMayEndAt(at, EndOf(at)))
            return kFrame;
        switch (Outweighed(at, standing)) {
        case TAnswer::Yes:
            return garbage;
        case TAnswer::Pending:
            return kWait;
        case TAnswer::No:
            break;
        }
        return kFrame;
    }

private:
    // What a header has for it against the whole frames inside it.
    struct TStanding {
        // It follows a whole frame or starts the link: the stream vouches
        // for where it starts.
        bool InStep = true;
        // Its kind's layout fixes its length.
        bool LengthFixed = true;
        // The link ended before its end came.
        bool Cut = false;

        // The step and its layout vouch for where it starts and ends: no
        // frame starts inside its header, and nothing past its end is read.
        bool Vouched() const { return InStep && LengthFixed; }
    };

    // A whole frame of a layout kind starting inside the header at `at`:
    // the header's bytes are that frame's, as a stray "<" before a frame
    // leaves them.
    TAnswer HeaderCrossed(std::size_t at) const {
        bool pending = false;
        const std::size_t to = std::min(at + kHeaderSize, size_);
        for (std::size_t inner = NextStartInHeader(at, to); inner < to;
             inner = NextStartInHeader(inner, to)) {
            if (!KindHasCome(inner)) {
                pending = pending || !ended_;
                continue;
            }
            if (!LayoutKindAt(inner))
                continue;
            switch (Whole(inner)) {
            case TAnswer::Yes:
                return TAnswer::Yes;
            case TAnswer::Pending:
                pending = true;
                break;
            case TAnswer::No:
                break;
            }
        }
        return pending ? TAnswer::Pending : TAnswer::No;
    }

    // The first "<" after `from` before `to`, a few bytes on, else `to`: a
    // plain loop, as every frame's header is searched so.
    std::size_t NextStartInHeader(std::size_t from, std::size_t to) const {
        for (std::size_t at = from + 1; at < to; ++at)
            if (data_[at] == kStartMarker)
                return at;
        return to;
    }

    // Whether the whole frames inside the header at `at` outweigh what it
    // has for it. They come in runs back to back, each starting with one of
    // a layout kind, as the stream resumes after garbage.
    // - One of a layout kind starting inside its header, unless the header
    //   is vouched for: its bytes are that frame's, as a stray "<" leaves them.
    // - A run ending on its end marker takes that marker from it: the end of
    //   a frame being where the next begins is no evidence, the stream's
    //   frames do so everywhere. A vouched header stands against one frame
    //   there, not against two ending with one of a layout kind.
    // - One of a layout kind running on past its end marker outweighs a
    //   header not vouched for, unless the stream goes on at once after the
    //   header; a vouched one reads nothing past its end.
    // - A kind whose length nothing fixes holds at most one run of two or
    //   more, a frame it carries, and only when the stream goes on at once
    //   after it: two are the stream resuming inside it.
    // - Cut off by the link's end, it has nothing: a run reaching that end wins.
    TAnswer Outweighed(std::size_t at, const TStanding &standing) {
        const std::size_t end = EndOf(at);
        const bool vouched = standing.Vouched();
        if (const TAnswer header = vouched ? TAnswer::No : HeaderCrossed(at); header != TAnswer::No)
            return header;
        std::optional<TAnswer> goesOn;
        const auto followed = [&] {
            if (!goesOn)
                goesOn = GoesOnAt(end);
            return *goesOn;
        };
        const std::size_t reach = standing.Cut ? size_ : end - 1;
        const std::size_t to = std::min(end - 2, size_);
        bool pending = false;
        std::size_t runsOfTwo = 0;
        runs_.Clear();
        for (std::size_t inner = NextStart(at + kHeaderSize, to); inner < to;
             inner = NextStart(inner + 1, to)) {
            const std::size_t before = runs_.EndingAt(inner);
            // A frame whose kind has not come ends past the header's end.
            const bool unseen = !KindHasCome(inner);
            const bool layout = !unseen && KindAt(inner) == THeaderKind::Layout;
            if (!unseen && !layout && before == 0)
                continue;
            const TAnswer whole = unseen ? NotYetCome() : Whole(inner);
            if (whole == TAnswer::Pending && (unseen || layout) && !vouched && followed() != TAnswer::Yes)
                pending = true;
            if (whole != TAnswer::Yes)
                continue;
            const std::size_t frames = before + 1;
            const std::size_t next = EndOf(inner);
            if (next < reach) {
                runsOfTwo += frames == 2 ? 1 : 0;
                runs_.Add(next, frames);
            } else if (standing.Cut || (next == end && (!vouched || (frames >= 2 && layout)))) {
                return TAnswer::Yes;
            } else if (next != end && layout && !vouched && followed() != TAnswer::Yes) {
                return Negated(followed());
            }
        }
        if (pending)
            return TAnswer::Pending;
        if (runsOfTwo > 0 && !standing.LengthFixed && !standing.Cut)
            return runsOfTwo > 1 ? TAnswer::Yes : Negated(followed());
        return TAnswer::No;
    }

    static TAnswer Negated(TAnswer answer) {
        return answer == TAnswer::Pending ? answer : answer == TAnswer::Yes ? TAnswer::No : TAnswer::Yes;
    }

    // Whether the stream goes on at `at`: a whole frame of a layout kind
    // starts there, or the link ended there. A whole frame of a kind whose
    // length nothing fixes is passed over: the stream goes on there only if
    // it does after it.
    TAnswer GoesOnAt(std::size_t at) const {
        for (;;) {
            if (at == size_ && ended_)
                return TAnswer::Yes;
            if (Lacks(at + 1))
                return NotYetCome();
            const TAnswer whole = Whole(at);
            if (whole != TAnswer::Yes || KindAt(at) == THeaderKind::Layout)
                return whole;
            at = EndOf(at);
        }
    }

    // Whether a frame of any legal kind and length lies whole at `at`.
    TAnswer Whole(std::size_t at) const {
        if (data_[at] != kStartMarker)
            return TAnswer::No;
        if (Lacks(at + kFrameOverhead))
            return NotYetCome();
        if (KindAt(at) == THeaderKind::None)
            return TAnswer::No;
        if (Type(at) == dtPositionExt3 && Lacks(at + kSensorItemCountEnd))
            return NotYetCome();
        if (!ItemsAgree(at))
            return TAnswer::No;
        const std::size_t end = EndOf(at);
        if (Lacks(end))
            return NotYetCome();
        return EndMarkerAt(end) ? TAnswer::Yes : TAnswer::No;
    }

    // Whether the header at `at`, whose kind has come, is of a layout kind
    // and length.
    bool LayoutKindAt(std::size_t at) const {
        return data_[at + offsetof(TServerFrame, Type) + 1] == 0 &&
               data_[at + offsetof(TServerFrame, Type)] <= dtPositionExt3 &&
               KindAt(at) == THeaderKind::Layout;
    }

    // Whether a frame of a layout kind starting after the header at `at`
    // may end at `end`: a "<" where one of the layouts' lengths puts its start.
    bool LayoutFrameMayEndAt(std::size_t at, std::size_t end) const {
        const std::size_t first = at + kHeaderSize;
        const auto startsAt = [&](std::size_t length) {
            return end >= first + length + kFrameOverhead &&
                   data_[end - length - kFrameOverhead] == kStartMarker;
        };
        for (const std::size_t length :
             {kPositionPayload, kEventPayload, kPositionExtPayload, kPositionExt2Payload, std::uint16_t(0)})
            if (startsAt(length))
                return true;
        for (std::size_t length = kPositionExt3Payload; first + length + kFrameOverhead <= end;
             length += kSensorItemSize)
            if (startsAt(length))
                return true;
        return false;
    }

    // Bytes that have not come decide: they are waited for, unless the link
    // has ended and they never will.
    TAnswer NotYetCome() const { return ended_ ? TAnswer::No : TAnswer::Pending; }

    // The first "<" from `from` on before `to`, else `to`.
    std::size_t NextStart(std::size_t from, std::size_t to) const {
        if (from >= to)
            return to;
        const void *found = std::memchr(data_ + from, kStartMarker, to - from);
        return found != nullptr ? std::size_t(static_cast<const std::uint8_t *>(found) - data_) : to;
    }

    bool KindHasCome(std::size_t at) const { return !Lacks(at + offsetof(TServerFrame, ObjectId)); }

    // Whether the bytes before `end` have not all come. Every answer that
    // rests on bytes not yet come asks so, and the fewest it waits for are
    // kept: while fewer bytes are held, every answer stays as it is.
    bool Lacks(std::size_t end) const {
        if (end <= size_)
            return false;
        awaited_ = std::min(awaited_, end);
        return true;
    }

    std::uint16_t Type(std::size_t at) const {
        return ReadLinkValue<std::uint16_t>(data_ + at + offsetof(TServerFrame, Type));
    }

    std::uint16_t Length(std::size_t at) const {
        return ReadLinkValue<std::uint16_t>(data_ + at + offsetof(TServerFrame, Length));
    }

    // The header at `at`, whose bytes are there. No frame of any kind holds
    // more than kMaxFramePayload; a kind with a layout holds exactly it.
    THeaderKind KindAt(std::size_t at) const {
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
            return fixed(0);
        case dtPositionExt3:
            return length >= kPositionExt3Payload && (length - kPositionExt3Payload) % kSensorItemSize == 0
                       ? THeaderKind::Layout
                       : THeaderKind::None;
        default:
            return THeaderKind::Free;
        }
    }

    bool EndMarkerAt(std::size_t end) const {
        return data_[end - 2] == kEndMarker && data_[end - 1] == kEndMarker;
    }

    // The third extended kind's item count, once it has come, must give its length.
    bool ItemsAgree(std::size_t at) const {
        if (Type(at) != dtPositionExt3 || Lacks(at + kSensorItemCountEnd))
            return true;
        const std::uint16_t items = ReadLinkValue<std::uint16_t>(data_ + at + kSensorItemCountOffset);
        return kPositionExt3Payload + std::size_t(kSensorItemSize) * items == Length(at);
    }

    const std::uint8_t *data_;
    std::size_t size_;
    // No byte comes after these: the link closed or was reset.
    bool ended_;
    TRuns runs_;
    mutable std::size_t awaited_ = std::numeric_limits<std::size_t>::max();
};

} // namespace

TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep, TStreamEnd streamEnd) {
    TScanResult result;
    result.InStep = inStep;
    if (size < kFrameOverhead) {
        result.WaitsFor = kFrameOverhead;
        return result;
    }
    TFrameScan scan(data, size, streamEnd);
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
    if (waiting)
        result.WaitsFor = scan.Awaited() - at;
    return result;
}

std::optional<TScanResult> TLinkScanner::Scan(const std::uint8_t *data, std::size_t size,
                                              TStreamEnd streamEnd) {
    if (streamEnd == TStreamEnd::Open && size < waitsFor_)
        return std::nullopt;
    TScanResult result = ScanServerData(data, size, inStep_, streamEnd);
    inStep_ = result.InStep;
    waitsFor_ = result.WaitsFor;
    return result;
}
