/*
 * Checks the ChartData functions on small hand-made inputs, with no database, window or loaded
 * track. The path tests put a few points into a TTrackContainer, pass it to BuildPoints with a
 * time conversion and compare the resulting series value by value. Axis limits, titles, overlay
 * boxes, summary lines and the fuel norm are called directly. The tests share no data, but the
 * summary test changes the default locale of the whole program and has to put it back.
 */
#include "workstation/core/ObjectRecord.h"
#include "workstation/paths/ChartData.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using namespace ChartData;

// Navigation is valid unless a test says otherwise, so a point's colour then depends on the time
// gap alone.
TTrackPoint Point(TDateTime time, float speed, quint16 flags = tpNavValid) {
    TTrackPoint p;
    p.REG_TIME = time;
    p.O_VEL = speed;
    p.Flags = flags;
    return p;
}

TDateTime Same(TDateTime t) { return t; }

// The order of the checks matters because flags can be combined: the third case is standing but
// grey, since 60 minutes is a gap, and the fourth has both flags set and is green, so standing is
// tested before navigation.
TEST(ChartData, PointColoursGapFirstThenStandingThenNavigation) {
    struct {
        double gap;
        quint16 flags;
        TColor colour;
    } cases[] = {
        {7.0, tpNavValid, MovingBlue},                  // exactly 7 minutes is no gap
        {7.0 + 1.0 / 60, tpNavValid, GapGrey},          // 7 min 1 s is
        {60, tpStanding, GapGrey},                      // a gap wins over anything
        {1, tpStanding | tpNavValid, StandingGreen},
        {1, 0, InvalidRed},
        {1, tpNavValid, MovingBlue},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PointColour(c.gap, c.flags), c.colour) << c.gap << " " << c.flags;
}

TEST(ChartData, ValueAxesAreClampedBeforeTheFactor) {
    // 100 gives 120, so the factor is 1.2. Hence 45 is first raised to 60 and gives 72, and 700 is
    // first cut to 600 and gives 720. Applying the factor first would end at the bare limits.
    EXPECT_DOUBLE_EQ(SpeedAxisMax(45), 72);
    EXPECT_DOUBLE_EQ(SpeedAxisMax(700), 720);
    EXPECT_DOUBLE_EQ(SpeedAxisMax(100), 120);
    // The same factor with limits of 5 and 15000: 1 becomes 5 and then 6, 20000 becomes 15000 and
    // then 18000.
    EXPECT_DOUBLE_EQ(SendingAxisMax(1), 6);
    EXPECT_DOUBLE_EQ(SendingAxisMax(20000), 18000);
    // A sensor axis has no lower limit, so 0 stays 0.
    EXPECT_DOUBLE_EQ(SensorAxisMax(0), 0);
    EXPECT_DOUBLE_EQ(SensorAxisMax(250), 300);
}

TEST(ChartData, TheFirstPointIsGreyAndGivesNoSendingPoint) {
    TTrackContainer path;
    const TDateTime start = EncodeDate(2024, 3, 5) + EncodeTime(6, 0, 0);
    path.Points = {Point(start, 10), Point(start + OneMinute, 20), Point(start + 20 * 1000 * OneMinute, 45)};
    const TChartPoints charts = BuildPoints(path, {}, false, Same);
    ASSERT_EQ(charts.Speed.Times.size(), 3u);
    EXPECT_EQ(charts.Speed.Colours[0], GapGrey);
    EXPECT_EQ(charts.Speed.Colours[1], MovingBlue);
    // A sending value is the time since the previous point, so the first point has none and
    // sending index i belongs to point i + 1.
    ASSERT_EQ(charts.Sending.Times.size(), 2u);
    EXPECT_DOUBLE_EQ(charts.Sending.Times[0], start + OneMinute);
    EXPECT_NEAR(charts.Sending.Values[0], 1, 1e-6);
    // The last point is 20000 minutes after the start and the second one 1 minute, which leaves
    // 19999. Times are day numbers held as doubles, so the difference is compared with a
    // tolerance.
    EXPECT_NEAR(charts.Sending.Values[1], 20000 - 1, 1e-4);
    EXPECT_EQ(charts.Sending.Colours[1], GapGrey);
    EXPECT_DOUBLE_EQ(SendingAxisMax(*std::max_element(charts.Sending.Values.begin(), charts.Sending.Values.end())),
                     18000);
}

TEST(ChartData, SensorsReadTheirSlotsAndNeverPastThePathsValues) {
    TTrackContainer path;
    // The counts, not the size of the point's arrays, decide which slots may be read: here analog
    // slots 0 and 1 and digital slot 0.
    path.AnalogCount = 2;
    path.DigitalCount = 1;
    TTrackPoint p = Point(45000, 0);
    p.Analog = {11, 22, 33, 44, 55, 66, 77, 88};
    p.Digital = {1, 7, 7, 7};
    p.ExpectedFuel = 123;
    path.Points = {p};
    // In each pair the flag is true for a digital slot and false for an analog one. The series
    // keep this order, and a source out of range leaves an empty series in its place, so indexes
    // still match.
    const std::vector<TSensorSource> sources{{false, 1}, {true, 0}, {false, 2}, {true, 1}, {false, 0}};
    const TChartPoints charts = BuildPoints(path, sources, true, Same);
    ASSERT_EQ(charts.Sensors.size(), 5u);
    EXPECT_EQ(charts.Sensors[0].Values, std::vector<double>{22});
    EXPECT_EQ(charts.Sensors[1].Values, std::vector<double>{1});
    EXPECT_TRUE(charts.Sensors[2].Values.empty()); // analog slot 2 is not the path's
    EXPECT_TRUE(charts.Sensors[3].Values.empty()); // nor digital slot 1
    EXPECT_EQ(charts.Sensors[4].Values, std::vector<double>{11});
    EXPECT_EQ(charts.ExpectedFuel.Values, std::vector<double>{123});
    EXPECT_EQ(charts.ExpectedFuel.Colours, std::vector<TColor>{ExpectedFuelBlack});
}

TEST(ChartData, TimesAreConvertedButGapsMeasuredInUtc) {
    TTrackContainer path;
    path.Points = {Point(45000, 0), Point(45000 + 8 * OneMinute, 0)};
    const TChartPoints charts = BuildPoints(path, {}, false, [](TDateTime t) { return t + 3 * OneHour; });
    EXPECT_DOUBLE_EQ(charts.Speed.Times[0], 45000 + 3 * OneHour);
    // 8 minutes is over the limit of 7, which makes the sending point grey.
    EXPECT_NEAR(charts.Sending.Values[0], 8, 1e-6);
    EXPECT_EQ(charts.Sending.Colours[0], GapGrey);
}

TEST(ChartData, TitlesAndTheUnitSuffix) {
    EXPECT_EQ(SensorChartTitle(QStringLiteral("Fuel sensor"), QStringLiteral("Tank"), QStringLiteral("0.0 l")),
              QStringLiteral("Fuel sensor 'Tank', l"));
    EXPECT_EQ(SensorChartTitle(QStringLiteral("Analog sensor"), QStringLiteral("Temp"), QStringLiteral("0.0")),
              QStringLiteral("Analog sensor 'Temp'"));
    // The unit is all that follows the first space of the format, so a unit may itself contain a
    // space.
    EXPECT_EQ(UnitSuffix(QStringLiteral("0 km h")), QStringLiteral(", km h"));
    EXPECT_EQ(KindText(1, 5), QStringLiteral("Analog sensor"));
    EXPECT_EQ(KindText(2, 5), QStringLiteral("Digital sensor"));
    EXPECT_EQ(KindText(3, 1001), QStringLiteral("Fuel sensor"));
    // Kind 3 is a fuel sensor from id 1001 up to the tested case; id 1000 still reads as analog.
    EXPECT_EQ(KindText(3, 1000), QStringLiteral("Analog sensor"));
    const QString on = QStringLiteral("On"), off = QStringLiteral("Off");
    EXPECT_EQ(DigitalTitle(&on, &off), QStringLiteral("On;Off"));
    // The separator stays when only the first text is missing, so that "Off" is still read as the
    // second part.
    EXPECT_EQ(DigitalTitle(nullptr, &off), QStringLiteral(";Off"));
    EXPECT_EQ(DigitalTitle(&on, nullptr), QStringLiteral("On"));
    EXPECT_EQ(DigitalTitle(nullptr, nullptr), QString());
}

TEST(ChartData, TimeLabelsKeepTheirDateOnlyAtMidnight) {
    EXPECT_EQ(CutTimeLabel(QStringLiteral("13:20\n05.03")), QStringLiteral("13:20"));
    EXPECT_EQ(CutTimeLabel(QStringLiteral("00:00\n06.03")), QStringLiteral("00:00\n06.03"));
    EXPECT_EQ(CutTimeLabel(QStringLiteral("00:01\n06.03")), QStringLiteral("00:01"));
}

TEST(ChartData, OverlayBoxesOrNone) {
    const QRect plot(10, 20, 300, 100); // rows 20..119
    // A fixed text size of 6 pixels a character and 12 in height keeps the boxes independent of
    // installed fonts.
    const auto size = [](const QString &text) { return QSize(int(text.size()) * 6, 12); };
    const auto boxes = OverlayBoxes(QStringLiteral("On;Off"), plot, 40, size);
    ASSERT_TRUE(boxes);
    // "On" is 12 wide and 4 are added, so the right edge is 10 + 16. The height of 14 is centred
    // on the row of value 1: 40 - 7 = 33. Both corners belong to the rectangle.
    EXPECT_EQ(boxes->Upper, QRect(QPoint(11, 33), QPoint(10 + 16, 33 + 14)));
    EXPECT_EQ(boxes->UpperText, QStringLiteral("On"));
    EXPECT_EQ(boxes->Lower, QRect(QPoint(11, 120 - 14 - 1), QPoint(10 + 22, 119)));
    EXPECT_EQ(boxes->LowerText, QStringLiteral("Off"));
    // Value 1 above the plot: the box starts at the plot's top.
    EXPECT_EQ(OverlayBoxes(QStringLiteral("On;Off"), plot, 0, size)->Upper.top(), 20);
    EXPECT_FALSE(OverlayBoxes(QStringLiteral(";Off"), plot, 40, size));
    EXPECT_FALSE(OverlayBoxes(QStringLiteral("On"), plot, 40, size));
    // The upper box reaches the lower one's place.
    EXPECT_FALSE(OverlayBoxes(QStringLiteral("On;Off"), plot, 100, size));
    // At 84 the upper box covers rows 77 to 91 and stays clear of the lower one, which starts at
    // 105. At 100 it would reach row 107.
    EXPECT_TRUE(OverlayBoxes(QStringLiteral("On;Off"), plot, 84, size));
}

TEST(ChartData, SummaryLinesInTheSystemsNumberFormat) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QStringList lines = SummaryLines(87.46, 40.04, 312.6, 55.56, 62.5);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString english = SummaryLines(87.46, 0, 0, 0, 0)[0];
    // Restored before the first assertion, because a failing ASSERT leaves the test at once.
    QLocale::setDefault(saved);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("  Max. speed: 87,5 km/h"));
    EXPECT_EQ(lines[1], QStringLiteral("  Average speed: 40,0 km/h"));
    EXPECT_EQ(lines[2], QStringLiteral("  Passed way: 313 km"));
    EXPECT_EQ(lines[3], QString::fromUtf8("  Остаток топлива: 55,6 л"));
    EXPECT_EQ(lines[4], QString::fromUtf8("  Расход по нормам: 62,5 л"));
    EXPECT_EQ(english, QStringLiteral("  Max. speed: 87.5 km/h"));
}

TEST(ChartData, TheFuelNormIsThatOfTheStartsMonth) {
    TSMovePoint truck;
    truck.Rash = 30;  // winter
    truck.Rash2 = 25; // summer: May to September
    // Two hours before May the winter norm still holds: 30 * 100 = 3000.
    const TDateTime lastOfApril = EncodeDate(2024, 4, 30) + EncodeTime(22, 0, 0);
    EXPECT_DOUBLE_EQ(NormConsumption(truck, lastOfApril, 100), 3000);
    EXPECT_DOUBLE_EQ(NormConsumption(truck, EncodeDate(2024, 5, 1), 100), 2500);
}

} // namespace
