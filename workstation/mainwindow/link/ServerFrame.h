#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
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

// What a clock tells of the bytes to scan: a header's wait for its span is
// bounded from when its own bytes came.
struct TWaitBound {
    // Headers starting before this have waited the bound.
    std::size_t StalledBefore = 0;
    // Where bytes came after a silence of the bound, ascending.
    std::vector<std::size_t> Resumed;
};

// Cuts the complete frames out of received bytes. A frame's ">>" sits where
// its length puts it, and no frame is longer than its kind can hold: a kind
// with a layout (positions, events, the empty keep-alive answer, the third
// extended kind by its item count) exactly its layout, any other kind up to
// kMaxFramePayload. Any other header is garbage at once.
//
// In step with the stream (`inStep`: the bytes follow a whole frame or
// start the link), a frame whose ">>" is in place is the stream's whatever
// its header bytes and payload hold: a clean stream gives its frames however
// it is read. It is refused only where a whole frame of a layout kind
// starting inside it runs on past its ">>" and the bytes after that ">>"
// have come and cannot begin a frame (no "<", a kind and length no frame
// has, or a frame that has all come without its ">>"; such a frame is waited
// for then), or, for a kind whose own bytes alone give its length (one the
// link ignores, or the third extended kind), where more whole frames back to
// back lie inside it than such a frame carries (four): the stream running on
// through a false header. A header of an ignored kind with a whole frame of a
// layout kind starting in its bytes, as marker bytes before a carried frame
// make, is not counted among them. A false header ending right on a real
// frame's end over fewer frames cannot be told from one carrying them.
//
// After garbage only a layout kind starts a frame, refused where a whole
// frame of a layout kind starts inside its header, where whole frames
// inside it take its ">>", or where one runs on past it and the stream does
// not go on at once after the header; it waits for the bytes that decide.
//
// A header whose span has not come waits for it. At the link's end it is
// garbage where the stream goes on inside it (a whole frame of a layout
// kind right after its header, or inside the header of a kind the link
// ignores, or whole frames back to back running to the end of what has
// come), else a frame cut short, dropped whole. A header that has waited
// the bound (`bound`) is judged on the bytes at hand: in step it is garbage
// only where the stream plainly went on from its end (whole frames of
// layout kinds back to back up to what has come or to a waiting header of a
// kind the link ignores, the first starting, for such a kind, in its header
// bytes or right after them, or the first bytes to come after a silence of
// the bound, or four or more anywhere), after garbage as at the link's end;
// else it waits on.
TScanResult ScanServerData(const std::uint8_t *data, std::size_t size, bool inStep = true,
                           TStreamEnd streamEnd = TStreamEnd::Open, const TWaitBound &bound = {});

// Scans a receive buffer as its bytes come. Between scans the buffer drops
// what the last one consumed and grows only by what is read, until it is
// emptied. A scan whose answer cannot differ from the last one's is not run:
// while a header waits for its span, every small read would scan that span
// again. A header never holds what follows it longer than kLongestWait from
// when its own bytes came, however many wait before it: a small fleet sends
// too few bytes to fill a false header's span.
class TLinkScanner {
public:
    // A steady clock's reading.
    using TClock = std::chrono::milliseconds;
    static constexpr TClock kLongestWait{2000};

    // The buffer was emptied; `inStep` tells whether its next byte starts a
    // frame, as at a connection's start.
    void Emptied(bool inStep = true) {
        inStep_ = inStep;
        waitsFor_ = 0;
        consumed_ = 0;
        arrivals_.clear();
        old_ = 0;
        resumed_.clear();
        waiting_ = false;
        stallJudged_ = false;
    }
    // The frames among the `size` bytes held at `now`, the bytes past those
    // held at the last call having come at `now`; nothing, the scan not run,
    // while the link is open, fewer bytes are held than the last scan waits
    // for and no waiting header's bound has run out. Once the link has ended
    // the scan always runs.
    std::optional<TScanResult> Scan(const std::uint8_t *data, std::size_t size, TStreamEnd streamEnd,
                                    TClock now = {});
    // How long until the header waiting at the front is judged without its
    // span, when one waits and has not been judged so.
    std::optional<TClock> StallsIn(TClock now) const;

private:
    // The bytes up to `End`, counted since the buffer was emptied, had come by `At`.
    struct TArrival {
        std::size_t End = 0;
        TClock At{};
    };

    void Arrived(std::size_t size, TClock now);
    TWaitBound Bound(TClock now);

    bool inStep_ = true;
    // The bytes held, counted from the last scan's Consumed, that the next
    // scan waits for.
    std::size_t waitsFor_ = 0;
    // The bytes consumed since the buffer was emptied.
    std::size_t consumed_ = 0;
    // When the bytes held came, oldest first.
    std::deque<TArrival> arrivals_;
    // How many of them came the bound ago or earlier.
    std::size_t old_ = 0;
    // Where bytes came after a silence of the bound, counted as `End`.
    std::deque<std::size_t> resumed_;
    // A header at the front waits for bytes.
    bool waiting_ = false;
    // The front has been judged without its span and waits on: only bytes
    // can change it now.
    bool stallJudged_ = false;
};
