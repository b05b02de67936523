/*
 * Holds tables of patterns with the texts they must produce for dates and numbers, and checks that
 * the matching readers take such texts back. The readers report success by their return value and
 * write through a pointer only when they succeed, which the tests show by filling the variable
 * with 42 beforehand. Month names depend on a language set for the whole program, so the test that
 * changes it puts English back.
 */
#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/Translation.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Single-digit parts and 32 milliseconds make padding visible: `dd` gives 07 where `d` gives 7.
const TDateTime Sample = EncodeDateTime(QDate(2026, 3, 7), QTime(9, 5, 4, 32));

} // namespace

TEST(FormatDateTime, PatternsOfTheProgram) {
    struct Case {
        // Letters work in either case, quoted text and plain digits are copied as they stand, and
        // a slash comes out as the date separator, a dot.
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"dd.mm.yy hh:nn:ss", "07.03.26 09:05:04"},
        {"dd_mm_yy_hh", "07_03_26_09"},
        {"dd.mm hh:nn", "07.03 09:05"},
        {"hh:nn dd.mm", "09:05 07.03"},
        {"yyyy-mm-dd", "2026-03-07"},
        {"dd.mm.yyyy", "07.03.2026"},
        {"dd_mm_hh_nn_ss", "07_03_09_05_04"},
        // "mm" right after an hour is minutes, elsewhere the month.
        {"hh:mm dd.mm", "09:05 07.03"},
        {"d mmm hh:nn", "7 Mar 09:05"},
        {"dd.mm.yy 0:00", "07.03.26 0:00"},
        {"h:n:s.zzz", "9:5:4.032"},
        {"DD/MM/YYYY", "07.03.2026"},
        {"'mm' \"dd\" mm", "mm dd 03"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), Sample), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(FormatDateTime, BeforeTheEpochAndAtMidnight) {
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -1.25), "29.12.1899 06:00");
    // Half a millisecond short of midnight rounds up, and the date must move along with the time.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", EncodeDate(2026, 1, 1) - OneSecond / 2000), "01.01.2026 00:00:00");
    // At exact midnight the time part is left out, so the text is the date alone.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 1, 1)), "01.01.2026");
    EXPECT_EQ(DateTimeToStr(Sample), "07.03.2026 09:05:04");
    EXPECT_EQ(DateToStr(Sample), "07.03.2026");
}

TEST(DateTimeText, ReadsBackWhatIsWritten) {
    for (TDateTime value : {EncodeDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)), EncodeDate(2026, 12, 31), -1.25,
                            EncodeTime(23, 59, 59)}) {
        TDateTime read = 1e9;
        ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(value), &read)) << qPrintable(DateTimeToStr(value));
        EXPECT_DOUBLE_EQ(read, value) << qPrintable(DateTimeToStr(value));
    }
    TDateTime read = 0;
    // Outer and doubled spaces, single-digit day and month and a time without seconds are all
    // accepted.
    ASSERT_TRUE(TryStrToDateTime(" 7.3.2026  9:05 ", &read));
    EXPECT_EQ(ToQDateTime(read), QDateTime(QDate(2026, 3, 7), QTime(9, 5), Qt::UTC));
    ASSERT_TRUE(TryStrToDateTime("12:30:00", &read));
    // A time without a date falls on day zero, so 12:30 is just the fraction: half a day and
    // thirty minutes.
    EXPECT_DOUBLE_EQ(read, 0.5 + OneMinute * 30);
}

TEST(DateTimeText, RejectsWhatIsNoDateTime) {
    // The year needs four digits and the fields must come in day, month, year order; 24:00:00,
    // fractions of a second and trailing text are refused too.
    for (const char *text : {"", "  ", "31.02.2026", "07.03.26", "2026-03-07", "24:00:00", "12:60", "07.03.2026 x",
                             "07.03.2026 12:00:00.5", "abc"}) {
        TDateTime read = 42;
        EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(text), &read)) << text;
        EXPECT_EQ(read, 42);
    }
}

TEST(FormatFloat, PatternsOfTheProgram) {
    struct Case {
        // `0` forces a digit and `#` shows one only where needed, so zero under `###%` leaves just
        // the percent sign. Other characters, such as a leading `E` or the dot in ` l.`, are
        // copied.
        const char *pattern;
        // Halves round away from zero, 2.5 to 3 and -2.5 to -3, and a result of zero loses its
        // minus sign. 1e20 is there because it exceeds a 64-bit integer.
        double value;
        // Replaces only the decimal point of the number: with a comma, 35 under `0.0 l.` becomes
        // `35,0 l.` and the final dot stays.
        QChar separator;
        const char *expected;
    } cases[] = {
        {"0", 33.3, u'.', "33"},
        {"0", 2.5, u'.', "3"},
        {"0", -2.5, u'.', "-3"},
        {"0", -0.4, u'.', "0"},
        {"0.0", 87.46, u'.', "87.5"},
        {"0.0", 87.46, u',', "87,5"},
        {"0.0", 0.05, u'.', "0.1"},
        {"00", 7, u'.', "07"},
        {"00", 123, u'.', "123"},
        {"000.00000", 37.6, u'.', "037.60000"},
        {"0.0000000", 55.75, u'.', "55.7500000"},
        {"E0.0000000", 37.5, u'.', "E37.5000000"},
        {"0.0 l.", 35, u',', "35,0 l."},
        {"0%", 33.3, u'.', "33%"},
        {"###%", 0, u'.', "%"},
        {"0.##", 1.5, u'.', "1.5"},
        {"0.##", 2, u'.', "2"},
        {"#.00", 0.25, u'.', ".25"},
        {"0.00", 1.005, u'.', "1.00"}, // the double lies below the half
        {"0.000000000000000", 0.1, u'.', "0.100000000000000"},
        {"0", 1e20, u'.', "100000000000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, c.separator), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
}

TEST(FloatText, ReadsWithTheGivenSeparatorOnly) {
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(" 12.5 ", u'.', &value));
    EXPECT_EQ(value, 12.5);
    EXPECT_TRUE(TryStrToFloat("-12,5", u',', &value));
    EXPECT_EQ(value, -12.5);
    EXPECT_TRUE(TryStrToFloat("1e-05", u'.', &value));
    EXPECT_EQ(value, 1e-05);
    // No grouping marks are allowed, and the infinities, NaN and hexadecimal forms that C's own
    // number parser takes are refused.
    for (const char *bad : {"12,5", "1,000", "", "inf", "nan", "1.5x", "0x10"}) {
        value = 42;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(bad), u'.', &value)) << bad;
        EXPECT_EQ(value, 42);
    }
    EXPECT_FALSE(TryStrToFloat("12.5", u',', &value));
}

TEST(FormatDateTime, MonthNamesFollowTheLanguage) {
    ASSERT_TRUE(Translation::SetLanguage("ru"));
    EXPECT_EQ(FormatDateTime("d mmm hh:nn", Sample), "7 мар 09:05");
    // Other tests here expect `Mar`, so the language must not stay Russian after this one.
    ASSERT_TRUE(Translation::SetLanguage("en"));
    EXPECT_EQ(FormatDateTime("d mmm", Sample), "7 Mar");
}
