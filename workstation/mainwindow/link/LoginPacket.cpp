/*
 * Builds the fixed-size login record from text and numbers; BuildLoginPacket takes the connection
 * number ready-made, so a caller computes it beforehand.
 */
#include "workstation/mainwindow/link/LoginPacket.h"

#include <algorithm>
#include <charconv>

namespace {

// Writes no terminator itself: the field must arrive zero-filled, as a new TLoginPacket's is.
template <std::size_t N> void CopyField(char (&field)[N], std::string_view text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, field);
}

std::uint8_t NumberByte(std::string_view piece) {
    std::int32_t value = 0;
    const char *first = piece.data();
    const char *last = first + piece.size();
    // from_chars accepts a minus sign but no plus.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops quietly at the first non-digit, so "12a" is caught only by end != last.
    if (error != std::errc() || end != last || first == last)
        return 0;
    return std::uint8_t(std::uint32_t(value) & 0xFF);
}

} // namespace

std::array<std::uint8_t, 4> VersionBytes(std::string_view version) {
    std::array<std::uint8_t, 4> bytes{};
    // "1.2.3.4.5" leaves "4.5" for the last byte, which reads as 0; "7" gives 0, 0, 0, 7.
    for (std::size_t index = 0; index < 3; ++index) {
        const std::size_t dot = version.find('.');
        if (dot == std::string_view::npos)
            break;
        bytes[index] = NumberByte(version.substr(0, dot));
        version.remove_prefix(dot + 1);
    }
    bytes[3] = NumberByte(version);
    return bytes;
}

std::int32_t ConnectionNumber(std::uint32_t randomDraw, std::int32_t workstationValue) {
    // Added unsigned because signed overflow is undefined.
    return std::int32_t(randomDraw + 1u + std::uint32_t(workstationValue));
}

TLoginPacket BuildLoginPacket(const TLoginFields &fields) {
    TLoginPacket packet;
    CopyField(packet.User, fields.User);
    CopyField(packet.Password, fields.Password);
    packet.ConnectionNumber = fields.ConnectionNumber;
    const auto version = VersionBytes(fields.Version);
    std::copy(version.begin(), version.end(), packet.Version);
    // Group 70000 is sent as 4464, 40000 as -25536.
    packet.GroupId = std::int16_t(std::uint16_t(std::uint32_t(fields.GroupId) & 0xFFFF));
    return packet;
}
