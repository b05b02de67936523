/*
 * Compares the texts of longitudes and latitudes with tables of expected strings. Each value goes
 * through both functions, so a row pins the letter or sign, the padding and the rounding of its
 * mode. Mode 1 gives a hemisphere letter and seven decimals, mode 2 a letter, degrees and minutes,
 * and the others a signed number padded to three whole digits.
 */
#include "workstation/core/CoordinateTexts.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    int mode;
    float value;
    const char *longitude, *latitude;
};

} // namespace

// In mode 2 the fraction becomes minutes: -7.25 gives W, 7 degrees and 0.25 * 60 = 15.000.
TEST(CoordinateTexts, ReportAndMapModes) {
    const TextCase cases[] = {
        {1, 37.5f, "E37.5000000", "N37.5000000"},
        {1, -3.5f, "W3.5000000", "S3.5000000"},
        {1, 0.0f, "E0.0000000", "N0.0000000"},
        {1, -0.0000001f, "W0.0000001", "S0.0000001"},
        {1, -179.25f, "W179.2500000", "S179.2500000"},
        {0, 37.6184567f, "037.61846", "037.61846"},
        {0, -5.123456f, "-005.12346", "-005.12346"},
        {0, 0.0f, "000.00000", "000.00000"},
        {0, -0.000001f, "000.00000", "000.00000"}, // rounds to zero: no sign
        {0, 179.999999f, "180.00000", "180.00000"},
        {3, -75.5f, "-075.50000", "-075.50000"}, // every mode but 1 and 2 is the map's
        {2, 54.5f, "E054\u00B0 30.000'", "N054\u00B0 30.000'"},
        {2, -7.25f, "W007\u00B0 15.000'", "S007\u00B0 15.000'"},
        {2, -0.0000001f, "W000\u00B0 00.000'", "S000\u00B0 00.000'"},
    };
    for (const TextCase &c : cases) {
        EXPECT_EQ(LonToText(c.mode, c.value, u'.'), QString::fromUtf8(c.longitude)) << c.mode << " " << c.value;
        EXPECT_EQ(LatToText(c.mode, c.value, u'.'), QString::fromUtf8(c.latitude)) << c.mode << " " << c.value;
    }
}

TEST(CoordinateTexts, DecimalSeparatorIsTheGivenOne) {
    EXPECT_EQ(LonToText(1, 37.5f, u','), QStringLiteral("E37,5000000"));
    EXPECT_EQ(LatToText(0, -5.25f, u','), QStringLiteral("-005,25000"));
    EXPECT_EQ(LatToText(1, -5.25f), QStringLiteral("S5") + SystemDecimalSeparator() + QStringLiteral("2500000"));
}
