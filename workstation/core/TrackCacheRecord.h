#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/TrackRecords.h"

#include <QtGlobal>

#include <array>
#include <bit>
#include <cstddef>

// The files hold the record as it lies in memory; every machine we build for
// is little-endian, as the files must be.
static_assert(std::endian::native == std::endian::little, "hour cache records are little-endian");

// One track point in an hour cache file or a raw track export: 140 bytes, no
// padding. The universal array keeps O_UNIV_IN1 and O_UNIV_IN2 in elements 0
// and 1, O_RASH and O_RASH_2 in elements 10 and 11; the rest stay 0.
#pragma pack(push, 1)
struct TTrackCacheRec {
    TDateTime REG_TIME; // UTC
    float O_X;
    float O_Y;
    float O_VEL; // 0 when navigation is not valid
    float O_CUR;
    float O_POW;
    float O_POW2;
    float O_FUEL1;
    float O_FUEL2;
    float O_FUEL1_2;
    float O_FUEL2_2;
    std::array<float, 20> Univ;
    qint32 O_SWITCHS;
    quint8 NavValid; // bit 0 of O_NAV
    quint8 Reserved;
    qint16 O_PTYPE;
    float O_H;
};
#pragma pack(pop)

constexpr int UnivIn1Element = 0;
constexpr int UnivIn2Element = 1;
constexpr int RashElement = 10;
constexpr int Rash2Element = 11;

static_assert(sizeof(TTrackCacheRec) == 140);
static_assert(offsetof(TTrackCacheRec, REG_TIME) == 0);
static_assert(offsetof(TTrackCacheRec, O_X) == 8);
static_assert(offsetof(TTrackCacheRec, O_Y) == 12);
static_assert(offsetof(TTrackCacheRec, O_VEL) == 16);
static_assert(offsetof(TTrackCacheRec, O_CUR) == 20);
static_assert(offsetof(TTrackCacheRec, O_POW) == 24);
static_assert(offsetof(TTrackCacheRec, O_POW2) == 28);
static_assert(offsetof(TTrackCacheRec, O_FUEL1) == 32);
static_assert(offsetof(TTrackCacheRec, O_FUEL2) == 36);
static_assert(offsetof(TTrackCacheRec, O_FUEL1_2) == 40);
static_assert(offsetof(TTrackCacheRec, O_FUEL2_2) == 44);
static_assert(offsetof(TTrackCacheRec, Univ) == 48);
static_assert(offsetof(TTrackCacheRec, O_SWITCHS) == 128);
static_assert(offsetof(TTrackCacheRec, NavValid) == 132);
static_assert(offsetof(TTrackCacheRec, Reserved) == 133);
static_assert(offsetof(TTrackCacheRec, O_PTYPE) == 134);
static_assert(offsetof(TTrackCacheRec, O_H) == 136);

// The columns of the track query, numbered from 1 as a path's analog slots
// name them.
enum TTrackColumn {
    tcREG_TIME = 1, tcO_X, tcO_Y, tcO_VEL, tcO_CUR, tcO_NAV, tcO_POW, tcO_FUEL1, tcO_FUEL2, tcFUEL,
    tcO_UNIV_IN1, tcO_UNIV_IN2, tcO_SWITCHS, tcO_RASH, tcO_POW2, tcO_FUEL1_2, tcO_FUEL2_2, tcFUEL_2,
    tcO_RASH_2, tcO_PTYPE, tcO_H,
    TrackColumnCount = tcO_H
};

// The sensor slots of one path, copied from its container when a load starts
// so the loader never reads the container's request fields again.
struct TTrackSlots {
    int AnalogCount = 0;
    std::array<int, TTrackContainer::MaxAnalogSlots> AnalogColumns{};
    int DigitalCount = 0;
    std::array<int, TTrackContainer::MaxDigitalSlots> DigitalBits{};

    // Counts beyond what a point can carry are cut to it.
    static TTrackSlots Of(const TTrackContainer &path);
};

// The value of a query column as the record keeps it: the sums FUEL and
// FUEL_2 from their raw levels, O_NAV as its bit 0, O_VEL 0 without valid
// navigation. 0 for a number outside 1 to 21.
float TrackColumnValue(const TTrackCacheRec &record, int column);

// The point fields that the record stores; no slot is touched.
inline void RecordToPoint(const TTrackCacheRec &r, TTrackPoint &p) {
    p.REG_TIME = r.REG_TIME;
    p.O_X = r.O_X;
    p.O_Y = r.O_Y;
    p.O_H = r.O_H;
    p.O_VEL = r.O_VEL;
    p.O_CUR = r.O_CUR;
    p.O_FUEL1 = r.O_FUEL1;
    p.O_FUEL2 = r.O_FUEL2;
    p.FUEL = r.O_FUEL1 + r.O_FUEL2;
    p.O_FUEL1_2 = r.O_FUEL1_2;
    p.O_FUEL2_2 = r.O_FUEL2_2;
    p.FUEL_2 = r.O_FUEL1_2 + r.O_FUEL2_2;
    p.O_POW = r.O_POW;
    p.O_POW2 = r.O_POW2;
    p.O_RASH = r.Univ[RashElement];
    p.O_RASH_2 = r.Univ[Rash2Element];
    p.O_PTYPE = r.O_PTYPE;
    p.Flags = quint16((p.Flags & ~tpNavValid) | (r.NavValid & tpNavValid));
}

// Fills the point's analog and digital slots from the record. Points from the
// server and from the cache go through this one routine, so they agree.
void FillSlots(const TTrackCacheRec &record, const TTrackSlots &pathSlots, TTrackPoint &point);
