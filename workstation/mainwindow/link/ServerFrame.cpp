#include "workstation/mainwindow/link/ServerFrame.h"

#include "workstation/mainwindow/link/FrameDecoders.h"
#include "workstation/mainwindow/link/LinkBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <queue>
#include <vector>

namespace {

constexpr std::uint8_t kStartMarker = '<';
constexpr std::uint8_t kEndMarker = '>';
constexpr std::size_t kHeaderSize = sizeof(TServerFrame);
constexpr std::size_t kKindEnd = offsetof(TServerFrame, ObjectId);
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

class TFrameScan {
public:
    TFrameScan(const std::uint8_t *data, std::size_t size, TStreamEnd streamEnd, const TWaitBound &bound)
        : data_(data), size_(size), closed_(streamEnd == TStreamEnd::Closed),
          stalledBefore_(bound.StalledBefore), resumed_(bound.Resumed) {}

    std::size_t EndOf(std::size_t at) const { return at + Length(at) + kFrameOverhead; }

    TFrameRef FrameAt(std::size_t at) const {
        return {at, Type(at), Length(at),
                ReadLinkValue<std::uint64_t>(data_ + at + offsetof(TServerFrame, ObjectId))};
    }

    bool Oversized(std::size_t at) const {
        return data_[at] == kStartMarker && size_ - at >= kFrameOverhead && Length(at) > kMaxFramePayload;
    }

    // Takes the frames from `at` on, in step, that go the way of every frame
    // of a clean stream: whole, each followed by the next one whole or by
    // nothing yet; returns where they stop. What is left is judged one
    // header at a time.
    std::size_t TakeInStep(std::size_t at, std::vector<TFrameRef> &frames) const {
        for (THeaderKind kind = WholeKindAt(at, size_); kind != THeaderKind::None;) {
            const std::size_t end = EndOf(at);
            const THeaderKind next = WholeKindAt(end, size_);
            if ((end < size_ && next == THeaderKind::None) ||
                (SpanUnfixed(at, kind) && StreamRunsOnInside(at)))
                return at;
            frames.push_back(FrameAt(at));
            at = end;
            kind = next;
        }
        return at;
    }

    // The fewest bytes at which the last judgement may differ: a wait rests
    // on bytes not yet come, and with fewer of them it waits again.
    std::size_t Awaited() const { return awaited_; }

    TJudgement Judge(std::size_t at, bool inStep) {
        awaited_ = std::numeric_limits<std::size_t>::max();
        // A header that has waited too long is decided as if the link had
        // ended after the bytes at hand.
        ended_ = closed_ || at < stalledBefore_;
        if (data_[at] != kStartMarker)
            return SkipTo(NextStart(at + 1, size_));
        if (Lacks(at + kFrameOverhead))
            return kWait;
        const THeaderKind kind = KindAt(at);
        const TJudgement garbage = SkipTo(at + 1);
        // After garbage only a kind whose layout fixes its length starts a frame.
        if (kind == THeaderKind::None || (!inStep && kind != THeaderKind::Layout) || !ItemsAgree(at))
            return garbage;
        // The step vouches for where a header starts; after garbage it is no
        // frame where a frame of a layout kind starts inside its bytes, as a
        // stray "<" before a frame leaves them.
        if (!inStep) {
            if (const TAnswer crossed = HeaderCrossed(at); crossed != TAnswer::No)
                return Refused(crossed, at);
        }
        const std::size_t end = EndOf(at);
        if (Lacks(end)) {
            if (!ended_)
                return kWait;
            if (!closed_ && inStep)
                return StreamWentOnFromItsEnd(at) ? garbage : kWait;
            // A stray "<" before a frame reads as a header of a kind the link
            // ignores, crossed by that frame.
            if ((kind == THeaderKind::Free && HeaderCrossed(at) == TAnswer::Yes) || StreamGoesOnInside(at))
                return garbage;
            return closed_ ? SkipTo(size_) : kWait;
        }
        if (!EndMarkerAt(end))
            return garbage;
        if (!inStep)
            return Refused(Outweighed(at), at);
        return Refused(SpanUnfixed(at, kind) && StreamRunsOnInside(at) ? TAnswer::Yes : RunsIntoGarbage(at),
                       at);
    }

private:
    // Garbage when refused, a frame when not, a wait while it depends on
    // bytes not yet come.
    static TJudgement Refused(TAnswer refused, std::size_t at) {
        return refused == TAnswer::Yes ? SkipTo(at + 1) : refused == TAnswer::Pending ? kWait : kFrame;
    }

    // In step, a frame whose end marker is in place is the stream's whatever
    // its payload holds. Only where a whole frame of a layout kind starting
    // inside it runs on past that marker and what has come after the marker
    // cannot begin a frame was the header false: the stream runs on through
    // it. Where the frame after it has not all come, a whole frame running
    // past the marker waits for it; a frame inside it still coming does not.
    TAnswer RunsIntoGarbage(std::size_t at) const {
        const std::size_t end = EndOf(at);
        const TAnswer garbageAfter = CannotBeginAFrame(end);
        if (garbageAfter == TAnswer::No)
            return TAnswer::No;
        const TAnswer crossed = WholeLayoutFrameIn(at + 1, end, end);
        if (garbageAfter == TAnswer::Yes)
            return crossed;
        return crossed == TAnswer::Yes ? TAnswer::Pending : TAnswer::No;
    }

    // Whether the header's own bytes alone give its length: a kind the link
    // ignores, or the third extended kind by its item count.
    bool SpanUnfixed(std::size_t at, THeaderKind kind) const {
        return kind == THeaderKind::Free || Type(at) == dtPositionExt3;
    }

    // A frame whose length its own bytes give holding more whole frames back
    // to back than such a frame carries: the stream running on through a
    // false header, whose end may land on the end of one of its frames.
    bool StreamRunsOnInside(std::size_t at) const {
        constexpr int kLongRun = 4;
        const std::size_t first = at + kHeaderSize;
        const std::size_t end = EndOf(at);
        if (end - first < kLongRun * kFrameOverhead)
            return false;
        for (std::size_t inner = NextStart(first, end); inner < end;
             inner = NextStart(inner + 1, end)) {
            std::size_t next = inner;
            int frames = 0;
            while (frames < kLongRun && RunGoesOnAt(next, end)) {
                next = EndOf(next);
                ++frames;
            }
            if (frames == kLongRun)
                return true;
        }
        return false;
    }

    // Whether a run of the stream goes on at `at` with a whole frame ending
    // by `end`. A header of a kind the link ignores with a whole frame of a
    // layout kind starting in its bytes is what marker bytes before a frame
    // make: it adds nothing to a run.
    bool RunGoesOnAt(std::size_t at, std::size_t end) const {
        const THeaderKind kind = WholeKindAt(at, end);
        return kind == THeaderKind::Layout ||
               (kind == THeaderKind::Free && HeaderCrossed(at) != TAnswer::Yes);
    }

    // The kind of the frame lying whole at `at` and ending by `to` (the
    // bytes up to `to` have come), else None.
    THeaderKind WholeKindAt(std::size_t at, std::size_t to) const {
        if (at + kFrameOverhead > to || data_[at] != kStartMarker)
            return THeaderKind::None;
        const THeaderKind kind = KindAt(at);
        const std::size_t end = EndOf(at);
        return kind != THeaderKind::None && end <= to && ItemsAgree(at) && EndMarkerAt(end) ? kind
                                                                                           : THeaderKind::None;
    }

    // Whether the bytes at `at` cannot begin a frame: no "<", a kind and
    // length no frame has, or a frame that has come without its end marker.
    // Bytes that never come (the link ended) begin one.
    TAnswer CannotBeginAFrame(std::size_t at) const {
        if (at >= size_)
            return TAnswer::No;
        if (data_[at] != kStartMarker)
            return TAnswer::Yes;
        const TAnswer whole = Whole(at);
        if (whole == TAnswer::Yes || (whole == TAnswer::No && ended_ && StillComing(at)))
            return TAnswer::No;
        return whole == TAnswer::No ? TAnswer::Yes : TAnswer::Pending;
    }

    // A whole frame of a layout kind starting from `from` on before `to` and
    // ending past `after`.
    TAnswer WholeLayoutFrameIn(std::size_t from, std::size_t to, std::size_t after) const {
        bool pending = false;
        for (std::size_t inner = NextStart(from, to); inner < to; inner = NextStart(inner + 1, to)) {
            if (!KindHasCome(inner)) {
                pending = pending || !ended_;
                continue;
            }
            if (!LayoutKindAt(inner) || EndOf(inner) <= after)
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

    // A whole frame of a layout kind starting inside the header at `at`.
    TAnswer HeaderCrossed(std::size_t at) const {
        return WholeLayoutFrameIn(at + 1, std::min(at + kHeaderSize, size_), 0);
    }

    // A header whose end never came, judged on the bytes at hand: the
    // stream goes on inside it where a whole frame of a layout kind follows
    // its header at once, or whole frames back to back inside it run to the
    // end of what has come (on an open link, or to a frame still coming).
    bool StreamGoesOnInside(std::size_t at) {
        const std::size_t first = at + kHeaderSize;
        if (LayoutKindHasComeAt(first) && Whole(first) == TAnswer::Yes)
            return true;
        runs_.clear();
        for (std::size_t inner = NextStart(first, size_); inner < size_;
             inner = NextStart(inner + 1, size_)) {
            const bool continues = std::find(runs_.begin(), runs_.end(), inner) != runs_.end();
            if (!continues && !LayoutKindHasComeAt(inner))
                continue;
            if (Whole(inner) != TAnswer::Yes)
                continue;
            const std::size_t next = EndOf(inner);
            if (next == size_ || (!closed_ && StillComing(next)))
                return true;
            runs_.push_back(next);
        }
        return false;
    }

    // In step, a header whose span is still coming is a frame on its way,
    // whatever its bytes look like so far, but where the stream plainly went
    // on from its end: whole frames of layout kinds back to back up to what
    // has come or to a header of a kind the link ignores waiting for its
    // span (a frame of a layout kind still coming is waited for), the first
    // starting, for a kind the link ignores, in its header bytes (a stray "<"
    // before a frame) or right after them, or the first bytes to come after
    // a silence of the bound (the link going on after a frame cut short), or
    // four or more of them anywhere in it (the same without the silence).
    bool StreamWentOnFromItsEnd(std::size_t at) const {
        constexpr int kLongRun = 4;
        const std::size_t payload = KindAt(at) == THeaderKind::Free ? at + kHeaderSize : at;
        // The later frames of runs already tried: a run from them is theirs.
        std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> tried;
        for (std::size_t first = NextStart(at + 1, size_); first < size_; first = NextStart(first + 1, size_)) {
            while (!tried.empty() && tried.top() < first)
                tried.pop();
            if (!tried.empty() && tried.top() == first)
                continue;
            std::size_t next = first;
            int frames = 0;
            bool resumed = false;
            for (; WholeKindAt(next, size_) == THeaderKind::Layout; ++frames) {
                resumed = resumed || std::binary_search(resumed_.begin(), resumed_.end(), next);
                next = EndOf(next);
                tried.push(next);
            }
            if (frames > 0 && (next == size_ || WaitingHeaderOfAnIgnoredKind(next)) &&
                (first <= payload || resumed || frames >= kLongRun))
                return true;
        }
        return false;
    }

    // A whole header of a kind the link ignores at `at` whose span has not come.
    bool WaitingHeaderOfAnIgnoredKind(std::size_t at) const {
        return data_[at] == kStartMarker && at + kHeaderSize <= size_ && KindAt(at) == THeaderKind::Free &&
               EndOf(at) > size_;
    }

    // A header at `at` whose frame has not all come.
    bool StillComing(std::size_t at) const {
        if (data_[at] != kStartMarker)
            return false;
        if (at + kFrameOverhead > size_)
            return true;
        return KindAt(at) != THeaderKind::None && EndOf(at) > size_;
    }

    // After garbage, nothing vouches for where a header starts: the whole
    // frames of layout kinds inside its span weigh against it.
    // - One ending on its end marker, alone or last of frames back to back,
    //   takes that marker from it: the end of a frame being where the next
    //   begins is no evidence, the stream's frames do so everywhere.
    // - One running on past its end marker outweighs it, unless the stream
    //   goes on at once after the header.
    TAnswer Outweighed(std::size_t at) {
        const std::size_t end = EndOf(at);
        std::optional<TAnswer> goesOn;
        const auto followed = [&] {
            if (!goesOn)
                goesOn = GoesOnAt(end);
            return *goesOn;
        };
        const std::size_t to = end - 2;
        bool pending = false;
        runs_.clear();
        for (std::size_t inner = NextStart(at + kHeaderSize, to); inner < to;
             inner = NextStart(inner + 1, to)) {
            const bool continues = std::find(runs_.begin(), runs_.end(), inner) != runs_.end();
            // A frame whose kind has not come ends past the header's end.
            const bool unseen = !KindHasCome(inner);
            const bool layout = !unseen && KindAt(inner) == THeaderKind::Layout;
            if (!unseen && !layout && !continues)
                continue;
            const TAnswer whole = unseen ? NotYetCome() : Whole(inner);
            if (whole == TAnswer::Pending && (unseen || layout) && followed() != TAnswer::Yes)
                pending = true;
            if (whole != TAnswer::Yes)
                continue;
            const std::size_t next = EndOf(inner);
            if (next < end - 1)
                runs_.push_back(next);
            else if (next == end)
                return TAnswer::Yes;
            else if (layout && followed() != TAnswer::Yes)
                return followed() == TAnswer::Pending ? TAnswer::Pending : TAnswer::Yes;
        }
        return pending ? TAnswer::Pending : TAnswer::No;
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

    bool LayoutKindHasComeAt(std::size_t at) const {
        return at < size_ && data_[at] == kStartMarker && KindHasCome(at) && LayoutKindAt(at);
    }

    // Whether the header at `at`, whose kind has come, is of a layout kind
    // and length.
    bool LayoutKindAt(std::size_t at) const {
        return data_[at + offsetof(TServerFrame, Type) + 1] == 0 &&
               data_[at + offsetof(TServerFrame, Type)] <= dtPositionExt3 &&
               KindAt(at) == THeaderKind::Layout;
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

    bool KindHasCome(std::size_t at) const { return !Lacks(at + kKindEnd); }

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

    // The header at `at`, whose kind and length are there. No frame of any
    // kind holds more than kMaxFramePayload; a kind with a layout holds
    // exactly it.
    THeaderKind KindAt(std::size_t at) const {
        // The payload of each kind up to the third extended one, 0xFFFF for
        // the kinds the link ignores.
        static constexpr std::uint16_t kLayouts[] = {
            kPositionPayload, kEventPayload, 0xFFFF, kPositionExtPayload, kPositionExt2Payload, 0xFFFF, 0};
        const std::uint16_t length = Length(at);
        const std::uint16_t type = Type(at);
        if (length > kMaxFramePayload)
            return THeaderKind::None;
        if (type == dtPositionExt3)
            return length >= kPositionExt3Payload && (length - kPositionExt3Payload) % kSensorItemSize == 0
                       ? THeaderKind::Layout
                       : THeaderKind::None;
        if (type >= std::size(kLayouts) || kLayouts[type] == 0xFFFF)
            return THeaderKind::Free;
        return length == kLayouts[type] ? THeaderKind::Layout : THeaderKind::None;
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
    bool closed_;
    // Headers starting before this have waited longer than a frame takes to come.
    std::size_t stalledBefore_;
    // Where bytes came after a silence of the bound.
    const std::vector<std::size_t> &resumed_;
    // Bytes past the held ones are never to come for the judgement under way.
    bool ended_ = false;
    // Where whole frames back to back inside a span would go on.
    std::vector<std::size_t> runs_;
    mutable std::size_t awaited_ = std::numeric_limits<std::size_t>::max();
};

} // namespace

TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep, TStreamEnd streamEnd,
                           const TWaitBound &bound) {
    TScanResult result;
    result.InStep = inStep;
    if (size < kFrameOverhead) {
        result.WaitsFor = kFrameOverhead;
        return result;
    }
    TFrameScan scan(data, size, streamEnd, bound);
    std::size_t at = 0;
    bool waiting = false;
    while (at < size && !waiting) {
        if (inStep && (at = scan.TakeInStep(at, result.Frames)) == size)
            break;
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
        result.WaitsFor = std::max(scan.Awaited(), at + 1) - at;
    return result;
}

void TLinkScanner::Arrived(std::size_t size, TClock now) {
    const std::size_t end = consumed_ + size;
    if (!arrivals_.empty() && end <= arrivals_.back().End)
        return;
    if (!arrivals_.empty() && arrivals_.back().At == now) {
        arrivals_.back().End = end;
        return;
    }
    if (!arrivals_.empty() && now - arrivals_.back().At >= kLongestWait)
        resumed_.push_back(arrivals_.back().End);
    arrivals_.push_back({end, now});
}

TWaitBound TLinkScanner::Bound(TClock now) {
    TWaitBound bound;
    while (old_ < arrivals_.size() && now - arrivals_[old_].At >= kLongestWait)
        ++old_;
    if (old_ > 0)
        bound.StalledBefore = arrivals_[old_ - 1].End - consumed_;
    for (const std::size_t at : resumed_)
        bound.Resumed.push_back(at - consumed_);
    return bound;
}

std::optional<TScanResult> TLinkScanner::Scan(const std::uint8_t *data, std::size_t size,
                                              TStreamEnd streamEnd, TClock now) {
    Arrived(size, now);
    TWaitBound bound;
    if (streamEnd == TStreamEnd::Open)
        bound = Bound(now);
    const bool newlyStalled = bound.StalledBefore > 0 && !stallJudged_;
    if (streamEnd == TStreamEnd::Open && size < waitsFor_ && !newlyStalled)
        return std::nullopt;
    TScanResult result = ScanServerData(data, size, inStep_, streamEnd, bound);
    inStep_ = result.InStep;
    waiting_ = result.Consumed < size && streamEnd != TStreamEnd::Closed;
    // The header now at the front has been judged without its span and
    // waits on: only bytes can change it now, and it is judged again at
    // every read.
    stallJudged_ = waiting_ && result.Consumed < bound.StalledBefore;
    waitsFor_ = stallJudged_ ? size - result.Consumed + 1 : result.WaitsFor;
    consumed_ += result.Consumed;
    for (; !arrivals_.empty() && arrivals_.front().End <= consumed_; arrivals_.pop_front())
        old_ -= old_ > 0 ? 1 : 0;
    while (!resumed_.empty() && resumed_.front() <= consumed_)
        resumed_.pop_front();
    return result;
}

std::optional<TLinkScanner::TClock> TLinkScanner::StallsIn(TClock now) const {
    if (!waiting_ || stallJudged_ || arrivals_.empty())
        return std::nullopt;
    return std::max(TClock::zero(), arrivals_.front().At + kLongestWait - now);
}
