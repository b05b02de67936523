/*
 * Runs ParseRmc over a table of sentences and compares its two answers: whether the line counts as
 * an RMC sentence, and the fix if its fields converted. Every table row becomes a test of its own
 * through the parameterised fixture. A separate test repeats a parse under a locale with a decimal
 * comma. Expected times are days since 1899-12-30 with the time of day as the fraction.
 */
#include "gpsfeed/RmcParser.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"
#include "tests/support/RequiredLocale.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>

namespace gpsfeed {
namespace {

using testing::Sentence;

// Holds just the fields that differ between cases; satellites and reserved are checked against 0
// for every fix.
struct Expected {
    double time, longitude, latitude;
    float speed;
    int course;
    bool valid;
};

// isRmc and fix are separate because there are three outcomes: not an RMC sentence, an RMC
// sentence without a usable fix, and one with a fix. Only false with a fix makes no sense.
struct ParseCase {
    const char *name;
    std::string line;
    bool isRmc;
    std::optional<Expected> fix;
};

// 2026-03-23 12:35:19 as days since 1899-12-30.
constexpr double kMarch23At123519 = 46104.52452546296;
const Expected kMunich{kMarch23At123519, 11 + 31.0 / 60, 48 + 7.038 / 60, 22.4f, 84, true};

// Blank lines part the three outcomes: first lines that give a fix, then lines that do not count
// as RMC, then RMC lines whose fields do not convert. A missing checksum is accepted, but a wrong
// one puts the line in the second group. Eleven fields after the identifier are too few, while
// twelve and thirteen are read. Status V still gives a fix, with valid set to false.
std::vector<ParseCase> Cases() {
    // South and west come out negative, so 3751.6512,S is -(37 + 51.6512 / 60), and course 360.0
    // becomes 0. The literals with \x80 and \xff are split in two because a hex escape would
    // otherwise swallow the digits that follow it.
    return {
        {"NorthEastWithChecksum",
         Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,003.1,W,A"), true,
         kMunich},
        {"SouthWestCourse360IsNorth",
         Sentence("GPRMC,081836.75,A,3751.6512,S,14507.3647,W,000.5,360.0,130926,011.3,E,A"), true,
         Expected{46278.346258680554, -(145 + 7.3647 / 60), -(37 + 51.6512 / 60), 0.5f, 0, true}},
        {"GnrmcAndYear99Is2099",
         Sentence("GNRMC,000000.000,A,0000.0000,N,00000.0000,E,0.0,0.0,010199,,,A"), true,
         Expected{72686.0, 0, 0, 0, 0, true}},
        {"StatusVGivesInvalidFix",
         Sentence("GPRMC,123519.00,V,4807.038,N,01131.000,E,022.4,084.4,230326,003.1,W,N"), true,
         Expected{kMarch23At123519, kMunich.longitude, kMunich.latitude, 22.4f, 84, false}},
        {"NoChecksumIsAccepted",
         "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,003.1,W,A\r\n", true,
         kMunich},
        {"LowerCaseChecksumDigits",
         "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,,,A*5b\r\n", true,
         kMunich},
        {"NavigationStatusFieldOfNewerReceivers",
         Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,,,A,V"), true,
         kMunich},
        {"MinutesKeepAllDecimals",
         Sentence("GPRMC,123519.00,A,4807.038123,N,01131.0004567,E,022.4,084.4,230326,,,A"), true,
         Expected{kMarch23At123519, 11 + 31.0004567 / 60, 48 + 7.038123 / 60, 22.4f, 84, true}},
        {"CourseAbove255ArrivesIntact",
         Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,300.9,230326,,,A"), true,
         Expected{kMarch23At123519, kMunich.longitude, kMunich.latitude, 22.4f, 300, true}},
        {"LeapDayWithMilliseconds",
         Sentence("GPRMC,235959.25,A,4807.038,N,01131.000,E,022.4,084.4,290224,,,A"), true,
         Expected{45351.99999131944, kMunich.longitude, kMunich.latitude, 22.4f, 84, true}},
        {"BlanksControlAndHighBytesAreRemoved",
         "\x01$GP RMC,1235\x80" "19.00,A,4807.038,N,01131.000,E,02\xff" "2.4,084.4,230326,,,A\r\n",
         true, kMunich},

        {"WrongChecksumIsDropped",
         "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,,,A*5C\r\n", false, {}},
        {"ChecksumWithoutHexDigitsIsDropped",
         "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,,,A*G1\r\n", false, {}},
        {"ElevenFieldsAreTooFew",
         Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230326,003.1,W"), false, {}},
        {"LowerCaseIdentifier",
         Sentence("gprmc,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,,,A"), false, {}},
        {"OtherSentenceKind",
         Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), false, {}},
        {"ShorterThanTenBytes", "$GPRMC,,\n", false, {}},

        {"AllFieldsEmpty", Sentence("GPRMC,,V,,,,,,,,,,N"), true, {}},
        {"EmptySpeed", Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,,084.4,230326,,,A"),
         true, {}},
        {"EmptyCourse", Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,,230326,,,A"),
         true, {}},
        {"TimeWithoutFraction",
         Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230326,,,A"), true, {}},
        {"Hour24", Sentence("GPRMC,243519.00,A,4807.038,N,01131.000,E,022.4,084.4,230326,,,A"),
         true, {}},
        {"February31", Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,310294,,,A"),
         true, {}},
        {"February29OutsideLeapYear",
         Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,290223,,,A"), true, {}},
        {"LetterInDegrees",
         Sentence("GPRMC,123519.00,A,4A07.038,N,01131.000,E,022.4,084.4,230326,,,A"), true, {}},
        {"NegativeSpeed",
         Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,-22.4,084.4,230326,,,A"), true, {}},
    };
}

class RmcParserTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RmcParserTest, Parses) {
    const ParseCase &c = GetParam();
    const RmcParse parsed = ParseRmc(c.line);
    EXPECT_EQ(parsed.isRmc, c.isRmc);
    // Fatal on a mismatch, because the code below dereferences both optionals.
    ASSERT_EQ(parsed.fix.has_value(), c.fix.has_value());
    if (!c.fix) return;
    const TSendedData &fix = *parsed.fix;
    // The tolerance is in days: 1e-9 is about 0.09 ms, far finer than the hundredths of a second
    // in the sentences.
    EXPECT_NEAR(fix.time, c.fix->time, 1e-9);
    EXPECT_DOUBLE_EQ(fix.longitude, c.fix->longitude);
    EXPECT_DOUBLE_EQ(fix.latitude, c.fix->latitude);
    EXPECT_FLOAT_EQ(fix.speed, c.fix->speed);
    EXPECT_EQ(fix.course, c.fix->course);
    EXPECT_EQ(fix.valid, c.fix->valid);
    EXPECT_EQ(fix.satellites, 0);
    EXPECT_EQ(fix.reserved, 0);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, which
// binds the name of any new case.
INSTANTIATE_TEST_SUITE_P(Sentences, RmcParserTest, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A host program may run under a decimal comma, in the C library's locale and
// in C++'s global one alike: the sentences still read with their points.
TEST(RmcParserLocaleTest, AHostUnderACommaLocaleGetsTheSameFix) {
    const TScopedCLocale comma("ru_RU.UTF-8");
    // setlocale with a null pointer only asks for the current locale's name, from which the C++
    // locale is then built.
    const std::locale saved = std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
    // A conversion that expected a comma would stop at the point and read 31.5 minutes as 31.
    const RmcParse parsed = ParseRmc(Sentence("GPRMC,123519.25,A,4807.038,N,01131.5,E,022.4,084.4,230326,,,A"));
    // Put back before the first ASSERT, since a failing one returns at once and would leave the
    // comma locale to later tests.
    std::locale::global(saved);
    ASSERT_TRUE(parsed.fix.has_value());
    EXPECT_DOUBLE_EQ(parsed.fix->latitude, 48 + 7.038 / 60);
    EXPECT_DOUBLE_EQ(parsed.fix->longitude, 11 + 31.5 / 60);
    EXPECT_FLOAT_EQ(parsed.fix->speed, 22.4f);
}

} // namespace
} // namespace gpsfeed
