#pragma once

#include "workstation/mainwindow/link/LinkBytes.h"

#include <cstddef>
#include <cstdint>

// One received event, as passed to the event log and stored, 32 bytes each,
// in its day files.
#pragma pack(push, 1)
struct TEventLogRec {
    std::uint64_t ObjectId = 0;
    std::uint32_t EventCode = 0;
    double Time = 0; // UTC, as received
    std::int32_t ReactionId = 0;
    float X = 0; // longitude of the event's place
    float Y = 0; // latitude
};
#pragma pack(pop)

static_assert(sizeof(TEventLogRec) == 32);
static_assert(offsetof(TEventLogRec, ObjectId) == 0);
static_assert(offsetof(TEventLogRec, EventCode) == 8);
static_assert(offsetof(TEventLogRec, Time) == 12);
static_assert(offsetof(TEventLogRec, ReactionId) == 20);
static_assert(offsetof(TEventLogRec, X) == 24);
static_assert(offsetof(TEventLogRec, Y) == 28);
