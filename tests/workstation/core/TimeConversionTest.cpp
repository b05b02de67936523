#include "workstation/core/TimeConversion.h"

#include <gtest/gtest.h>

namespace {

TDateTime At(int year, int month, int day, int hour, int minute) {
    return EncodeDateTime(QDate(year, month, day), QTime(hour, minute));
}

QString Text(TDateTime value) {
    return ToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

const QTimeZone Berlin("Europe/Berlin");
const QTimeZone NewYork("America/New_York");
const QTimeZone Moscow("Europe/Moscow");

// A time in a zone and what it converts to.
struct ZoneCase {
    const QTimeZone &zone;
    TDateTime from;
    const char *to;
};

} // namespace

TEST(TimeConversion, ZoneWithoutDaylightTime) {
    ASSERT_TRUE(Moscow.isValid());
    EXPECT_EQ(Text(UTCToLocal(At(2026, 5, 10, 12, 0), Moscow)), "2026-05-10 15:00");
    EXPECT_EQ(Text(LocalToUTC(At(2026, 5, 10, 15, 0), Moscow)), "2026-05-10 12:00");
    // The last three hours of a UTC day are the next local day.
    EXPECT_EQ(Text(UTCToLocal(At(2026, 12, 31, 22, 30), Moscow)), "2027-01-01 01:30");
    EXPECT_EQ(Text(LocalToUTC(At(2027, 1, 1, 1, 30), Moscow)), "2026-12-31 22:30");
}

// Each time takes the offset of its own season, whatever the season of today.
TEST(TimeConversion, EachSeasonKeepsItsOwnOffset) {
    const ZoneCase cases[] = {
        {Berlin, At(2026, 1, 15, 12, 0), "2026-01-15 13:00"},
        {Berlin, At(2026, 7, 15, 12, 0), "2026-07-15 14:00"},
        {NewYork, At(2026, 1, 15, 12, 0), "2026-01-15 07:00"},
        {NewYork, At(2026, 7, 15, 12, 0), "2026-07-15 08:00"},
        {Berlin, At(2005, 12, 1, 23, 30), "2005-12-02 00:30"},
        {Berlin, At(2005, 6, 1, 23, 30), "2005-06-02 01:30"},
    };
    for (const ZoneCase &c : cases) {
        SCOPED_TRACE(c.zone.id().toStdString() + " " + c.to);
        EXPECT_EQ(Text(UTCToLocal(c.from, c.zone)), c.to);
        EXPECT_EQ(Text(LocalToUTC(UTCToLocal(c.from, c.zone), c.zone)), Text(c.from));
    }
}

// Local readings next to a change of the clocks, including the hour that is
// skipped (read with the offset before the change) and the hour that happens
// twice (read as the later one).
TEST(TimeConversion, LocalReadingsAroundClockChanges) {
    const ZoneCase cases[] = {
        {Berlin, At(2026, 3, 29, 1, 30), "2026-03-29 00:30"},
        {Berlin, At(2026, 3, 29, 2, 30), "2026-03-29 01:30"},
        {Berlin, At(2026, 3, 29, 3, 30), "2026-03-29 01:30"},
        {Berlin, At(2026, 10, 25, 1, 30), "2026-10-24 23:30"},
        {Berlin, At(2026, 10, 25, 2, 30), "2026-10-25 01:30"},
        {Berlin, At(2026, 10, 25, 3, 30), "2026-10-25 02:30"},
        {NewYork, At(2026, 3, 8, 1, 30), "2026-03-08 06:30"},
        {NewYork, At(2026, 3, 8, 2, 30), "2026-03-08 07:30"},
        {NewYork, At(2026, 3, 8, 3, 30), "2026-03-08 07:30"},
        {NewYork, At(2026, 11, 1, 1, 30), "2026-11-01 06:30"},
    };
    for (const ZoneCase &c : cases)
        EXPECT_EQ(Text(LocalToUTC(c.from, c.zone)), c.to)
            << c.zone.id().toStdString() << " " << Text(c.from).toStdString();
}

// Over a whole year, every UTC time comes back from its local reading, except
// inside the repeated hour, which is read as its later occurrence.
TEST(TimeConversion, RoundTripOverAYear) {
    for (const QTimeZone *zone : {&Berlin, &NewYork}) {
        int repeated = 0;
        for (TDateTime utc = At(2026, 1, 1, 0, 10); utc < At(2027, 1, 1, 0, 0); utc += 20 * OneMinute) {
            const TDateTime back = LocalToUTC(UTCToLocal(utc, *zone), *zone);
            if (Text(back) == Text(utc))
                continue;
            ++repeated;
            EXPECT_EQ(Text(back), Text(utc + OneHour))
                << zone->id().toStdString() << " " << Text(utc).toStdString();
        }
        EXPECT_EQ(repeated, 3) << zone->id().toStdString();
    }
}

TEST(TimeConversion, OneArgumentFormsUseTheSetZone) {
    const QTimeZone previous = LocalTimeZone();
    SetLocalTimeZone(Berlin);
    EXPECT_EQ(Text(UTCToLocal(At(2026, 7, 15, 12, 0))), "2026-07-15 14:00");
    EXPECT_EQ(Text(LocalToUTC(At(2026, 1, 15, 13, 0))), "2026-01-15 12:00");
    SetLocalTimeZone(previous);
}
