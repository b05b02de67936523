#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
// The most any frame may hold, far above any real frame (the largest carries
// a few dozen sensor items): a header announcing more is a stray "<" and
// must not hold the link while up to 64 KiB of later data arrives. Kinds
// with a layout hold exactly it.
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
    // How many bytes from Consumed on the next scan must hold before its
    // answer can differ: with fewer, while the link is open, it takes and
    // consumes nothing, as a header waits for bytes that have not come.
    std::size_t WaitsFor = 1;
};

// Whether more bytes may come after the scanned ones, or the link closed or
// was reset after them.
enum class TStreamEnd { Open, Closed };

// Cuts the complete frames out of received bytes. A frame's ">>" sits where
// its length puts it, and no frame is longer than its kind can hold: a kind
// with a layout (positions, events, the empty keep-alive answer, the third
// extended kind by its item count) exactly its layout, any other kind up to
// kMaxFramePayload. Any other header is garbage at once.
//
// A header is decided only once the bytes that decide it have come: its
// whole announced span and, where a frame inside it runs on past its end,
// that frame and what follows the header; or the link's end. The decision
// rests on those bytes and on whether the scan is in step with the stream
// (`inStep`: the bytes follow a whole frame or start the link) and on
// nothing else, so a stream scanned in pieces, each scan dropping what the
// last consumed and starting in the step it ended in, yields exactly the
// frames of the whole. The wait is bounded by the largest frame a header
// may announce.
//
// What decides is the whole frames inside a header's span, against what the
// header has for it (see TFrameScan::Outweighed): in step, a kind whose
// layout fixes its length is the stream's unless two frames or more back to
// back take its end marker; after garbage only a layout kind starts a
// frame, and one whole frame taking its end marker or running on past it
// refuses it unless the stream goes on at once after the header; a kind
// whose length nothing fixes stands against frames back to back inside it
// only when the stream goes on at once after it, and never against the
// stream resuming inside it twice. A header whose end the link's end cut
// off is garbage when whole frames inside it run to that end, else a frame
// cut short whose bytes are dropped.
TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep = true,
                           TStreamEnd streamEnd = TStreamEnd::Open);

// Scans a receive buffer as its bytes come. Between scans the buffer drops
// what the last one consumed and grows only by what is read, until it is
// emptied. A scan whose answer cannot differ from the last one's is not run:
// while a header waits for its span, every small read would scan that span
// again.
class TLinkScanner {
public:
    // The buffer was emptied; `inStep` tells whether its next byte starts a
    // frame, as at a connection's start.
    void Emptied(bool inStep = true) {
        inStep_ = inStep;
        waitsFor_ = 0;
    }
    // The frames among the `size` bytes held; nothing, the scan not run,
    // while the link is open and fewer bytes are held than the last scan
    // waits for. Once the link has ended the scan always runs.
    std::optional<TScanResult> Scan(const std::uint8_t *data, std::size_t size, TStreamEnd streamEnd);

private:
    bool inStep_ = true;
    // The bytes held, counted from the last scan's Consumed, that the next
    // scan waits for.
    std::size_t waitsFor_ = 0;
};
