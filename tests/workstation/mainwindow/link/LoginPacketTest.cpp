/*
 * Checks the login packet byte by byte, as the raw image the link would send. The tests build a
 * packet from plain fields or from the loaded service settings, copy it into a string and compare
 * slices at fixed offsets. The helpers that turn version text and connection numbers into packet
 * values are also tested on their own.
 */
#include "workstation/mainwindow/link/LoginPacket.h"
#include "workstation/mainwindow/link/LinkLogin.h"

#include "platform/db/ServiceSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

std::string Bytes(const TLoginPacket &packet) {
    return std::string(reinterpret_cast<const char *>(&packet), sizeof packet);
}

// Copies the value out because a field may be unaligned, as the 32-bit one at offset 58 is. The
// caller must keep offset plus the size of T within the string.
template <typename T> T At(const std::string &bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(LoginPacket, CarriesEveryFieldAtItsOffset) {
    TLoginFields fields;
    fields.User = "USER";
    fields.Password = "Gravitol";
    fields.ConnectionNumber = 1234;
    fields.Version = "5.0.12.345";
    fields.GroupId = 70000;
    const std::string bytes = Bytes(BuildLoginPacket(fields));
    // 2 + 32 + 24 + 4 + 4 + 2 bytes leave no room for padding; the offsets below depend on it.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes.substr(0, 2), "<<");
    EXPECT_EQ(bytes.substr(2, 32), std::string("USER") + std::string(28, '\0'));
    EXPECT_EQ(bytes.substr(34, 24), std::string("Gravitol") + std::string(16, '\0'));
    EXPECT_EQ(At<std::int32_t>(bytes, 58), 1234);
    EXPECT_EQ(bytes.substr(62, 4), std::string("\x05\x00\x0C\x59", 4)); // 345 keeps its low byte, 89
    EXPECT_EQ(At<std::int16_t>(bytes, 66), 4464);                       // 70000 keeps its low 16 bits
}

TEST(LoginPacket, CutsLongTextsSoTheirZeroFits) {
    const std::string user(40, 'u');
    const std::string password(30, 'p');
    TLoginFields fields;
    fields.User = user;
    fields.Password = password;
    const std::string bytes = Bytes(BuildLoginPacket(fields));
    EXPECT_EQ(bytes.substr(2, 31), std::string(31, 'u'));
    // The user field spans bytes 2 to 33, so 40 characters are cut to 31 and a zero.
    EXPECT_EQ(bytes[33], '\0');
    EXPECT_EQ(bytes.substr(34, 23), std::string(23, 'p'));
    EXPECT_EQ(bytes[57], '\0');
    EXPECT_EQ(At<std::int32_t>(bytes, 58), 0);
}

TEST(LoginPacket, SplitsTheVersionTextAtMostThreeTimes) {
    struct Case {
        const char *text;
        std::array<std::uint8_t, 4> bytes;
    };
    // The last piece goes to the fourth byte and absent middle ones stay zero. Numbers keep their
    // low 8 bits: 300 - 256 = 44.
    const Case cases[] = {
        {"5.0.12.345", {5, 0, 12, 89}},
        {"5.0", {5, 0, 0, 0}},
        {"5.7", {5, 0, 0, 7}},
        {"1.2.3", {1, 2, 0, 3}},
        {"", {0, 0, 0, 0}},
        {"7", {0, 0, 0, 7}},
        {"1.2.3.4.5", {1, 2, 3, 0}}, // "4.5" is no number
        {"x.2.3.4", {0, 2, 3, 4}},
        {"300.-1.+3.4", {44, 255, 3, 4}},
        {"99999999999.1.1.1", {0, 1, 1, 1}}, // beyond a 32-bit number
    };
    for (const Case &c : cases)
        EXPECT_EQ(VersionBytes(c.text), c.bytes) << c.text;
}

TEST(LoginPacket, ConnectionNumberWrapsAsThirtyTwoBits) {
    EXPECT_EQ(ConnectionNumber(0, 0), 1);
    EXPECT_EQ(ConnectionNumber(999, 5), 1005);
    // The result is the sum of both arguments plus one; INT_MAX + 1 wraps to INT_MIN, leaving 999
    // to add.
    EXPECT_EQ(ConnectionNumber(999, INT_MAX), INT_MIN + 999);
    EXPECT_EQ(ConnectionNumber(0, -1), 0);
}

TEST(LinkLogin, TakesTheLinkAccountOfTheDefaultsFile) {
    const ServiceSettings settings = ServiceSettings::Load();
    ASSERT_FALSE(settings.Value(QStringLiteral("LinkUser")).isEmpty()) << "no defaults file";
    const qint32 workstation = 500000;
    const std::string bytes =
        Bytes(LinkLoginPacket(settings, workstation, 70000, QStringLiteral("5.0.12.345")));
    EXPECT_EQ(bytes.substr(2, 5), std::string("USER\0", 5));
    EXPECT_EQ(bytes.substr(34, 9), std::string("Gravitol\0", 9));
    const std::int32_t connection = At<std::int32_t>(bytes, 58);
    // The number may differ between runs, so only its range is checked: 500001 to 501000 here.
    EXPECT_GE(connection, workstation + 1);
    EXPECT_LE(connection, workstation + 1000);
    EXPECT_EQ(bytes.substr(62, 4), std::string("\x05\x00\x0C\x59", 4));
    EXPECT_EQ(At<std::int16_t>(bytes, 66), 4464);

    // Without a group the packet carries zero in its last two bytes.
    const std::string noDataModule = Bytes(LinkLoginPacket(settings, workstation, std::nullopt, {}));
    EXPECT_EQ(At<std::int16_t>(noDataModule, 66), 0);
}

} // namespace
