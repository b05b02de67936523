#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A frame of the live link: this header, the payload, then ">>". Only the
// first "<" is checked; the ">>" must sit where the length puts it.
#pragma pack(push, 1)
struct TServerFrame {
    char Start[2];
    std::uint16_t Type;
    std::uint16_t Length; // payload bytes
    std::uint64_t ObjectId;
};
#pragma pack(pop)

static_assert(sizeof(TServerFrame) == 14);
static_assert(offsetof(TServerFrame, Type) == 2);
static_assert(offsetof(TServerFrame, Length) == 4);
static_assert(offsetof(TServerFrame, ObjectId) == 6);

constexpr std::size_t kFrameOverhead = sizeof(TServerFrame) + 2;
constexpr std::size_t kFramePayloadOffset = sizeof(TServerFrame);
// Far above any real frame (the largest carries a few dozen sensor items):
// a header announcing more is a stray "<" and must not hold the link while
// up to 64 KiB of later data arrives.
constexpr std::uint16_t kMaxFramePayload = 16 * 1024;

enum TFrameType : std::uint16_t {
    dtPosition = 0,
    dtEvent = 1,
    dtPositionExt = 3,
    dtPositionExt2 = 4,
    dtConnAlive = 6,
    dtPositionExt3 = 7,
};

// One complete frame inside the scanned bytes.
struct TFrameRef {
    std::size_t Offset = 0; // of its "<"
    std::uint16_t Type = 0;
    std::uint16_t Length = 0;
    std::uint64_t ObjectId = 0;
};

struct TScanResult {
    std::vector<TFrameRef> Frames;
    // Bytes at the front that are done with: frames and skipped garbage. A
    // frame or header cut off by the end of the data is not among them.
    std::size_t Consumed = 0;
    // Headers that announced more than kMaxFramePayload, by offset.
    std::vector<std::size_t> OversizedHeaders;
    // Whether the bytes after Consumed follow a whole frame (or the start of
    // the link) rather than garbage: the next scan starts there.
    bool InStep = true;
};

// Whether more bytes may come after the scanned ones, or the link closed or
// was reset after them.
enum class TStreamEnd { Open, Closed };

// Cuts the complete frames out of received bytes. A frame's ">>" sits where
// its length says, and a kind with a layout (positions, events, the empty
// keep-alive answer) has exactly its layout's length: any other header is
// garbage, in step or not.
//
// In step with the stream (`inStep`: the data follows a whole frame or
// starts the link) a frame of any kind is taken whole as soon as its end
// marker is in place, whatever its payload holds and whatever follows, and
// nothing inside it is taken. Until a header's end has come, a whole frame
// of a layout kind inside it followed at once by another whole frame tells
// a header the server never sent: the frames behind one wait for no more
// than the next frame.
//
// After garbage only a layout kind starts a frame. One followed at once by
// a whole frame is the stream; otherwise no frame of a layout kind starting
// inside it may end past its payload (one whose end has not come, or the
// third extended kind's item count, is waited for). A frame refused there
// yields none of the frames inside it but one followed at once by another,
// where the stream goes on.
//
// Once the link has ended, a header whose end has not come never will be a
// frame: the scan goes past it as past garbage, and it tells nothing of the
// frames around it.
//
// Every decision rests on the bytes of one frame's span, of the frames
// starting inside it and of the header after them, and on the step it
// starts in: a stream scanned in pieces, dropping what each scan consumed
// and starting the next in the step the last one ended in, yields the
// frames of the whole, but for a frame holding two whole frames back to
// back that a piece ends inside of: seen before its end, it reads as a
// header the server never sent.
TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep = true,
                           TStreamEnd streamEnd = TStreamEnd::Open);
