#include "workstation/mainwindow/link/ServerFrame.h"

#include "workstation/mainwindow/link/LinkBytes.h"

namespace {

enum class TCandidate { NoFrame, Waits, Frame };

// What the "<" at `at` starts: a whole frame when its end marker sits
// where its length says (whether another lies inside it is not asked).
TCandidate CandidateAt(const std::uint8_t *data, std::size_t size, std::size_t at, std::uint16_t &length) {
    if (size - at < kFrameOverhead)
        return TCandidate::Waits;
    length = ReadLinkValue<std::uint16_t>(data + at + offsetof(TServerFrame, Length));
    if (length > kMaxFramePayload)
        return TCandidate::NoFrame;
    if (size - at < length + kFrameOverhead)
        return TCandidate::Waits;
    const std::uint8_t *end = data + at + kFramePayloadOffset + length;
    return end[0] == '>' && end[1] == '>' ? TCandidate::Frame : TCandidate::NoFrame;
}

// Whether a whole frame starts after `at` and ends by `end`.
bool HoldsWholeFrame(const std::uint8_t *data, std::size_t at, std::size_t end) {
    std::uint16_t length = 0;
    for (std::size_t inner = at + 1; inner + kFrameOverhead <= end; ++inner) {
        if (data[inner] == '<' && CandidateAt(data, end, inner, length) == TCandidate::Frame)
            return true;
    }
    return false;
}

// The first whole frame at or after a position, searched once per stretch:
// positions only grow, and a frame found stays the answer until passed.
class TWholeFrameAhead {
public:
    TWholeFrameAhead(const std::uint8_t *data, std::size_t size) : data_(data), size_(size), found_(size) {}

    bool From(std::size_t from) {
        if (!searched_ || from < searchedFrom_ || (found_ < size_ && found_ < from)) {
            searched_ = true;
            searchedFrom_ = from;
            found_ = size_;
            std::uint16_t length = 0;
            for (std::size_t at = from; at < size_ && found_ == size_; ++at) {
                if (data_[at] == '<' && CandidateAt(data_, size_, at, length) == TCandidate::Frame)
                    found_ = at;
            }
        }
        return found_ < size_;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t found_;
    std::size_t searchedFrom_ = 0;
    bool searched_ = false;
};

} // namespace

TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep) {
    TScanResult result;
    result.InStep = inStep;
    if (size < kFrameOverhead)
        return result;
    TWholeFrameAhead ahead(data, size);
    std::size_t at = 0;
    while (at < size) {
        if (data[at] != '<') {
            inStep = false;
            ++at;
            continue;
        }
        std::uint16_t length = 0;
        const TCandidate candidate = CandidateAt(data, size, at, length);
        // Out of step a false start whose length and end marker happen to
        // agree must not swallow real frames, so a frame holds no whole
        // frame. Since that is judged by the frame's own bytes, a "<" still
        // waiting for its bytes is garbage as soon as a whole frame follows
        // it, and real frames are never held back behind it.
        if (candidate == TCandidate::Waits) {
            if (inStep || !ahead.From(at + 1))
                break;
            ++at;
            continue;
        }
        if (candidate == TCandidate::NoFrame ||
            (!inStep && HoldsWholeFrame(data, at, at + length + kFrameOverhead))) {
            if (length > kMaxFramePayload)
                result.OversizedHeaders.push_back(at);
            inStep = false;
            ++at;
            continue;
        }
        result.Frames.push_back({at, ReadLinkValue<std::uint16_t>(data + at + offsetof(TServerFrame, Type)),
                                 length,
                                 ReadLinkValue<std::uint64_t>(data + at + offsetof(TServerFrame, ObjectId))});
        at += length + kFrameOverhead;
        inStep = true;
    }
    result.Consumed = at;
    result.InStep = inStep;
    return result;
}
