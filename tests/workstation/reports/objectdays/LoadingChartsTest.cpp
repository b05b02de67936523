/*
 * Checks the charts of the loading report by measuring pixels of the drawn images and comparing
 * label texts. For the minute chart, the silver back wall is located in a picture without data,
 * and the green bars of a second picture of the same size are then measured against it. The pie's
 * labels are compared for times given in days, with a point and with a comma, and its legend is
 * wrapped at many widths to see where lines break.
 */
#include "workstation/reports/objectdays/LoadingCharts.h"

#include "platform/chart/ChartPie.h"
#include "platform/datetime/FloatFormat.h"

#include <QPoint>
#include <gtest/gtest.h>

namespace {

// Pixels for each unit of the chart in the default picture: a bar 3 units wide is 6 pixels.
constexpr int Scale = 2;
const QRgb Silver = qRgb(192, 192, 192);

// Greys, silver and white have equal channels and fail the margin of 60, while lighter and darker
// greens still pass.
bool IsGreen(QRgb pixel) { return qGreen(pixel) > qRed(pixel) + 60 && qGreen(pixel) > qBlue(pixel) + 60; }

// The mask leaves out the alpha byte, so only the colour is compared.
bool IsSilver(QRgb pixel) { return (pixel & 0xFFFFFF) == (Silver & 0xFFFFFF); }

// The longest run of silver pixels along a line from `from` in steps of `step`.
std::pair<QPoint, QPoint> LongestSilverRun(const QImage &image, QPoint from, QPoint step) {
    // Without a silver pixel both ends stay at (0, 0), which gives a wall one pixel in size and
    // fails the size checks of the bar test.
    std::pair<QPoint, QPoint> best;
    int bestLength = 0;
    int length = 0;
    for (QPoint p = from; image.valid(p); p += step) {
        length = IsSilver(image.pixel(p)) ? length + 1 : 0;
        if (length > bestLength) {
            bestLength = length;
            // The run ends at p and began length - 1 steps earlier: five pixels ending at x = 9
            // start at 9 - 4 = 5.
            best = {p - step * (length - 1), p};
        }
    }
    return best;
}

// The plot's back wall in a picture without bars, from the longest silver
// runs across and down its middle.
QRect Wall(const QImage &image) {
    const auto across = LongestSilverRun(image, QPoint(0, image.height() / 2), QPoint(1, 0));
    const int middle = (across.first.x() + across.second.x()) / 2;
    const auto down = LongestSilverRun(image, QPoint(middle, 0), QPoint(0, 1));
    // A QRect made of two points includes both, so bottom() is the last silver row, the one
    // BarNear scans.
    return QRect(QPoint(across.first.x(), down.first.y()), QPoint(across.second.x(), down.second.y()));
}

struct Bar {
    // Stays -1 when no green run was found, so the comparison of centres fails.
    double centre = -1;
    int width = 0;
    int height = 0;
};

// The green run on the wall's foot row nearest to x, and its height.
Bar BarNear(const QImage &image, const QRect &wall, double x) {
    const int row = wall.bottom();
    Bar best;
    for (int left = wall.left(); left <= wall.right(); ++left) {
        // Only the left end of a run passes: a green pixel whose left neighbour is not green, or
        // one in the wall's first column.
        if (!IsGreen(image.pixel(left, row)) || (left > wall.left() && IsGreen(image.pixel(left - 1, row))))
            continue;
        int right = left;
        while (right + 1 <= wall.right() && IsGreen(image.pixel(right + 1, row)))
            ++right;
        const double centre = (left + right) / 2.0;
        if (best.centre < 0 || std::abs(centre - x) < std::abs(best.centre - x)) {
            best = {centre, right - left + 1, 0};
            const int column = (left + right) / 2;
            // Counts upwards in the run's middle column and may go past the wall's top, so a bar
            // that is too high is measured in full.
            for (int y = row; y >= 0 && IsGreen(image.pixel(column, y)); --y)
                ++best.height;
        }
    }
    return best;
}

TEST(LoadingMinuteChart, ThePictureHasItsSizeTimesTheScale) {
    EXPECT_EQ(LoadingMinuteChartImage({}).size(), QSize(1252, 260));
    EXPECT_EQ(LoadingMinuteChartImage({{600, 20}}, QSize(1005, 156), 1).size(), QSize(1005, 156));
}

TEST(LoadingMinuteChart, AMinuteStandsAtItsHourOfTheDayAsHighAsItsPercent) {
    const std::vector<TLoadingMinuteRow> minutes{{90, 110}, {360, 100}, {700, 25}, {1080, 50}};
    const QImage image = LoadingMinuteChartImage(minutes);
    // The axes alone place the wall; the bars stand on it.
    const QRect wall = Wall(LoadingMinuteChartImage({}));
    ASSERT_GT(wall.width(), 1000);
    ASSERT_GT(wall.height(), 100);
    for (const TLoadingMinuteRow &minute : minutes) {
        SCOPED_TRACE(minute.OHOUR);
        // OHOUR counts minutes from midnight across a wall of 24 hours: 90 stands at 0.0625 of the
        // width, 1080 at 0.75.
        const double x = wall.left() + minute.OHOUR / 60.0 / 24 * wall.width();
        const Bar bar = BarNear(image, wall, x);
        EXPECT_NEAR(bar.centre, x, 2);
        EXPECT_NEAR(bar.width, 3 * Scale, 1);
        // The full height of the wall is 110 per cent, so the bar of 110 fills it and the one of
        // 25 takes 0.227 of it.
        EXPECT_NEAR(bar.height, minute.PERCENT / 110 * wall.height(), 3);
    }
}

struct LabelCase {
    char16_t separator; // the page language's
    // Value and total are in days: 0.25 is 6 hours.
    double value;
    double total;
    const char *expected;
};

class PieLabels : public testing::TestWithParam<LabelCase> {
protected:
    // The separator outlives a test, so each case resets it with a null QChar.
    void TearDown() override { SetLanguageDecimalSeparator(QChar()); }
};

TEST_P(PieLabels, NameWholeHoursMinutesAndShare) {
    const LabelCase c = GetParam();
    SetLanguageDecimalSeparator(QChar(c.separator));
    EXPECT_EQ(LoadingPieLabel(QStringLiteral("Moving time"), c.value, c.total), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PieLabels,
    testing::Values(LabelCase{u'.', 0.25, 1, "Moving time 6 h. 0 min. 25.0\u00a0%"},
                    LabelCase{u'.', 1 + 2 / 24.0 + 5 / 1440.0, 2 + 4 / 24.0 + 10 / 1440.0,
                              "Moving time 26 h. 5 min. 50.0\u00a0%"},
                    LabelCase{u'.', 1 / 1440.0, 3 / 1440.0, "Moving time 0 h. 1 min. 33.3\u00a0%"},
                    LabelCase{u'.', 59.6 / 86400, 100, "Moving time 0 h. 0 min. 0.0\u00a0%"},
                    LabelCase{u'.', 0, 0, "Moving time 0 h. 0 min. 0.0\u00a0%"}, // nothing to divide by
                    LabelCase{u'.', 0.5, 0.5, "Moving time 12 h. 0 min. 100.0\u00a0%"},
                    LabelCase{u'.', 1 + 6 / 24.0 + 20 / 1440.0, 2.5, "Moving time 30 h. 20 min. 50.6\u00a0%"},
                    LabelCase{u',', 0.125, 1, "Moving time 3 h. 0 min. 12,5\u00a0%"}));

// The share and its per cent sign stay on one line of the legend, whatever
// width the legend gets.
TEST(LoadingPie, TheShareKeepsItsPercentSignOnItsLine) {
    const std::vector<TPieSlice> slices{
        {LoadingPieLabel(QStringLiteral("Parking (engine on)"), 0.3, 1.4), 1, Qt::blue},
        {LoadingPieLabel(QStringLiteral("Moving time"), 0.2, 1.4), 1, Qt::green}};
    // The changing width moves the point where a label wraps. The labels have a no-break space
    // before the sign, and a line starting with the sign would mean that the wrapping broke there.
    for (int width = 120; width <= 420; width += 4)
        for (const QStringList &lines : ChartPie::LegendLines(QSizeF(width, 140), slices))
            for (const QString &line : lines)
                EXPECT_FALSE(line.startsWith(u'%')) << width << ' ' << lines.join(u'|').toStdString();
}

TEST(LoadingPie, AllTimesZeroStillDrawsThePicture) {
    const QImage image = LoadingPieImage(0, 0, 0);
    EXPECT_EQ(image.size(), QSize(760, 280));
    // allGray() holds only if every pixel is grey, so a single coloured one is enough.
    EXPECT_FALSE(image.allGray()); // the legend's colour keys
}

} // namespace
