#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The record the workstation sends first on every connection of the live link.
#pragma pack(push, 1)
struct TLoginPacket {
    char Marker[2] = {'<', '<'};
    char User[32] = {};     // zero-terminated
    char Password[24] = {}; // zero-terminated
    std::int32_t ConnectionNumber = 0;
    std::uint8_t Version[4] = {};
    std::int16_t GroupId = 0; // low 16 bits of the dispatcher's group
};
#pragma pack(pop)

static_assert(sizeof(TLoginPacket) == 68);
static_assert(offsetof(TLoginPacket, Marker) == 0);
static_assert(offsetof(TLoginPacket, User) == 2);
static_assert(offsetof(TLoginPacket, Password) == 34);
static_assert(offsetof(TLoginPacket, ConnectionNumber) == 58);
static_assert(offsetof(TLoginPacket, Version) == 62);
static_assert(offsetof(TLoginPacket, GroupId) == 66);

struct TLoginFields {
    std::string_view User;
    std::string_view Password;
    std::int32_t ConnectionNumber = 0;
    std::string_view Version; // four numbers joined by dots
    std::int32_t GroupId = 0;
};

// Texts longer than their field are cut so that the terminating zero fits.
TLoginPacket BuildLoginPacket(const TLoginFields &fields);

// The version text split at dots from the left, at most three times: the
// pieces before the dots fill the first bytes, what follows the last dot
// taken goes to the fourth, and bytes that get no piece stay 0. Every piece
// is read as a whole decimal number (0 when it is not one) and keeps its low
// byte.
std::array<std::uint8_t, 4> VersionBytes(std::string_view version);

// The random draw (0 to 999) plus 1 plus the workstation's value, wrapping
// as 32-bit numbers do.
std::int32_t ConnectionNumber(std::uint32_t randomDraw, std::int32_t workstationValue);
