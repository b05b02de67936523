/*
 * Turns one text line into a fix record, or reports that it is no usable RMC sentence. The line
 * passes a length check, a checksum check over its raw bytes and a split into cleaned fields, and
 * then the sentence name decides whether it counts as RMC. Only after that are the fields
 * converted, so a bad number leaves the sentence counted but without a fix. The helpers report bad
 * input through their return values.
 */
#include "gpsfeed/RmcParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace gpsfeed {
namespace {

constexpr std::size_t kMinLineLength = 10;
// A field is counted when its closing comma is met, so this asks for twelve commas ahead of the
// checksum.
constexpr std::size_t kMinFields = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Whole number of exactly the given width, digits only.
std::optional<int> ParseDigits(std::string_view text, std::size_t width) {
    if (text.size() != width) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Unsigned decimal text with "." as separator, whatever the locale.
std::optional<double> ParseDecimal(std::string_view text) {
    // The scan lets through digits and at most one point, so a sign, an exponent or "nan" never
    // reaches from_chars. "5." and ".5" pass, "." alone does not.
    bool digit = false, point = false;
    for (char c : text) {
        if (IsDigit(c)) digit = true;
        else if (c == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (!digit) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Without "*" the sentence has no checksum, which NMEA allows. With it, the
// two hex digits must match the XOR of everything between "$" and "*".
bool ChecksumHolds(std::string_view line, std::size_t star) {
    std::size_t dollar = line.find('$');
    if (dollar == std::string_view::npos || dollar > star || star + 2 >= line.size()) return false;
    int high = HexValue(line[star + 1]), low = HexValue(line[star + 2]);
    if (high < 0 || low < 0) return false;
    unsigned char sum = 0;
    for (std::size_t i = dollar + 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    // The first digit is the high half: "4A" stands for 4 * 16 + 10 = 74.
    return sum == high * 16 + low;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1899-12-30 (proleptic Gregorian).
double DaysSinceEpoch(int year, int month, int day) {
    auto daysFromCivil = [](int y, int m, int d) {
        // Years are counted from March, which puts the leap day at the end: 1 March is day 0, and
        // 1 January, with the year lowered by one, is day 306.
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yearOfEra = y - era * 400;
        const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra;
    };
    // Both dates go through the same count, so its own starting point cancels out: 2000-01-01
    // gives 730425 - 693899 = 36526.
    return daysFromCivil(year, month, day) - daysFromCivil(1899, 12, 30);
}

// hhmmss followed by a fraction: the fraction is required.
std::optional<double> ParseTimeOfDay(std::string_view field) {
    if (field.size() < 7) return std::nullopt;
    auto hours = ParseDigits(field.substr(0, 2), 2);
    auto minutes = ParseDigits(field.substr(2, 2), 2);
    auto seconds = ParseDigits(field.substr(4, 2), 2);
    auto fraction = ParseDecimal(field.substr(6));
    // A digit from 1 to 9 where the point belongs reads as a fraction of 1 or more and is refused
    // here.
    if (!hours || !minutes || !seconds || !fraction || *fraction >= 1) return std::nullopt;
    // The cast to int cuts off decimals. Going through float first lifts a product that fell a
    // hair short of a whole number back onto it, so no millisecond is lost.
    const int milliseconds = static_cast<int>(static_cast<float>(*fraction * 1000));
    // The same rounding turns .99999999 into 1000 milliseconds, which is refused, not carried into
    // the next second.
    if (*hours >= 24 || *minutes >= 60 || *seconds >= 60 || milliseconds >= 1000)
        return std::nullopt;
    // "123519.00" is 45319 seconds into the day, about 0.5245.
    return ((*hours * 60 + *minutes) * 60 + *seconds + milliseconds / 1000.0) / 86400.0;
}

// ddmmyy; years are 2000 + yy.
std::optional<double> ParseDate(std::string_view field) {
    if (field.size() < 6) return std::nullopt;
    auto day = ParseDigits(field.substr(0, 2), 2);
    auto month = ParseDigits(field.substr(2, 2), 2);
    auto year = ParseDigits(field.substr(4, 2), 2);
    if (!day || !month || !year) return std::nullopt;
    const int fullYear = 2000 + *year;
    // The month is checked before the day because DaysInMonth uses month - 1 as a table index.
    if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(fullYear, *month))
        return std::nullopt;
    return DaysSinceEpoch(fullYear, *month, *day);
}

// Degrees in the first degreeDigits characters, minutes with all their
// decimals after them.
std::optional<double> ParseAngle(std::string_view field, std::size_t degreeDigits,
                                 std::string_view hemisphere, std::string_view negative) {
    if (field.size() <= degreeDigits) return std::nullopt;
    auto degrees = ParseDigits(field.substr(0, degreeDigits), degreeDigits);
    auto minutes = ParseDecimal(field.substr(degreeDigits));
    if (!degrees || !minutes) return std::nullopt;
    // With two degree digits "4807.038" is 48 + 7.038 / 60, about 48.1173.
    const double angle = *degrees + *minutes / 60.0;
    return hemisphere == negative ? -angle : angle;
}

std::optional<float> ParseSpeed(std::string_view field) {
    auto knots = ParseDecimal(field);
    // Converting a double beyond the range of float has no defined result.
    if (!knots || *knots > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*knots);
}

std::optional<std::uint16_t> ParseCourse(std::string_view field) {
    auto course = ParseDecimal(field);
    if (!course) return std::nullopt;
    // 359.9 becomes 359 and 360 becomes 0. Reducing before the cast keeps any large value within
    // 16 bits.
    return static_cast<std::uint16_t>(std::fmod(std::trunc(*course), 360.0));
}

// The fields of one sentence. Control bytes, spaces and bytes with the high
// bit set are dropped, so the characters around them join. The text after
// the last comma (and the checksum) is never a field.
class FieldList {
public:
    explicit FieldList(std::string_view body) {
        text_.reserve(body.size());
        std::size_t start = 0;
        for (char c : body) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte <= 0x20 || byte >= 0x80) continue;
            if (c == ',') {
                // Kept as offsets into text_, the cleaned copy. Fields past the twelfth are
                // counted but not stored.
                if (count_ < fields_.size()) fields_[count_] = {start, text_.size() - start};
                ++count_;
                start = text_.size();
            } else {
                text_.push_back(c);
            }
        }
    }
    std::size_t Count() const { return count_; }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(text_).substr(fields_[i].first, fields_[i].second);
    }

private:
    std::string text_;
    std::array<std::pair<std::size_t, std::size_t>, kMinFields> fields_{};
    std::size_t count_ = 0;
};

// Needs at least kMinFields fields, which ParseRmc checks first. One number that fails to convert,
// an empty one included, drops the whole fix.
std::optional<TSendedData> ConvertFields(const FieldList &f) {
    auto timeOfDay = ParseTimeOfDay(f[1]);
    auto latitude = ParseAngle(f[3], 2, f[4], "S");
    auto longitude = ParseAngle(f[5], 3, f[6], "W");
    auto speed = ParseSpeed(f[7]);
    auto course = ParseCourse(f[8]);
    auto date = ParseDate(f[9]);
    if (!timeOfDay || !latitude || !longitude || !speed || !course || !date) return std::nullopt;

    TSendedData fix{};
    fix.time = *date + *timeOfDay;
    fix.longitude = *longitude;
    fix.latitude = *latitude;
    fix.speed = *speed;
    fix.course = *course;
    fix.satellites = 0;
    // Any other status still yields a fix, with the bit clear.
    fix.valid = f[2] == "A";
    return fix;
}

} // namespace

RmcParse ParseRmc(std::string_view line) {
    RmcParse result;
    if (line.size() < kMinLineLength) return result;

    std::string_view body = line;
    if (std::size_t star = line.find('*'); star != std::string_view::npos) {
        if (!ChecksumHolds(line, star)) return result;
        body = line.substr(0, star);
    }

    FieldList fields(body);
    if (fields.Count() < kMinFields) return result;
    if (fields[0] != "$GPRMC" && fields[0] != "$GNRMC") return result;

    result.isRmc = true;
    result.fix = ConvertFields(fields);
    return result;
}

} // namespace gpsfeed
