/*
 * Renders pie charts into images and judges them by their pixels. Slices builds the same three
 * labelled, coloured slices for each test, and ChartPie::TopFace tells where the pie's upper
 * ellipse lies in picture units, so the helpers can turn an angle or an ellipse test into device
 * pixels. Colours are matched exactly, which works because the three slice colours and the white
 * background all differ. The last test looks at the legend's line breaking instead of pixels.
 */
#include "platform/chart/ChartPie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QSize Size(380, 140);
constexpr qreal Scale = 2;

// The label texts are fixed, so the legend takes the same room whatever the values are; only the
// third argument order, green, blue, red, matters to the callers.
std::vector<TPieSlice> Slices(double green, double blue, double red) {
    return {{QStringLiteral("First slice"), green, Green},
            {QStringLiteral("Second slice"), blue, Blue},
            {QStringLiteral("Third slice"), red, Red}};
}

// The device pixel at an angle (degrees, counter-clockwise from three
// o'clock) and relative radius of the top face, `down` picture pixels lower.
QColor At(const QImage &image, const QRectF &face, double degrees, double radius, double down = 0) {
    const double a = degrees * std::numbers::pi / 180;
    // Picture y grows downwards, hence the minus before the sine: 90 degrees at radius 1 is the
    // topmost point of the ellipse, its back edge.
    const QPointF p(face.center().x() + radius * face.width() / 2 * std::cos(a),
                    face.center().y() + down - radius * face.height() / 2 * std::sin(a));
    // The face is measured in picture units, while the image has Scale times as many pixels each
    // way.
    return image.pixelColor((p * Scale).toPoint());
}

// How many device pixels of each colour lie well inside the top face.
std::map<QRgb, int> CountInsideFace(const QImage &image, const QRectF &face) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Distances are divided by the half axes, so the ellipse's edge lies where the squares
            // add up to 1. The limit of 0.8 stops at about 0.89 of the radius and keeps the
            // blended edge pixels out.
            const double dx = (x / Scale - face.center().x()) / (face.width() / 2);
            const double dy = (y / Scale - face.center().y()) / (face.height() / 2);
            if (dx * dx + dy * dy < 0.8)
                ++counts[image.pixel(x, y) & 0xFFFFFF];
        }
    return counts;
}

std::map<QRgb, int> CountAll(const QImage &image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    return counts;
}

// The map can't be const, since operator[] adds a zero entry for a colour that was not seen. The
// mask drops the alpha byte, as the counting loops do with their keys.
int Count(std::map<QRgb, int> &counts, const QColor &colour) { return counts[colour.rgb() & 0xFFFFFF]; }

TEST(ChartPie, ThePictureHasItsSizeTimesTheScale) {
    EXPECT_EQ(ChartPie::Image(Slices(1, 1, 1), Size, 2).size(), QSize(760, 280));
    EXPECT_EQ(ChartPie::Image(Slices(1, 1, 1), QSize(100, 50), 1).size(), QSize(100, 50));
}

struct Shares {
    double green, blue, red;
    // The fraction of the face each slice should fill, such as 1 / 6 for the value 1 of 1, 2 and
    // 3.
    double greenShare, blueShare, redShare;
};

class PieShares : public testing::TestWithParam<Shares> {};

TEST_P(PieShares, SlicesCoverTheFaceInProportionToTheirValues) {
    const Shares s = GetParam();
    const std::vector<TPieSlice> slices = Slices(s.green, s.blue, s.red);
    const QImage image = ChartPie::Image(slices, Size, Scale);
    const QRectF face = ChartPie::TopFace(QSizeF(Size), slices);
    auto counts = CountInsideFace(image, face);
    // Only the three slice colours make up the total, so blended pixels along the slice borders
    // drop out of both sides of the ratio. A flattened circle keeps its area ratios, so the pixel
    // shares equal the value shares.
    const double inside = Count(counts, Green) + Count(counts, Blue) + Count(counts, Red);
    ASSERT_GT(inside, 0);
    EXPECT_NEAR(Count(counts, Green) / inside, s.greenShare, 0.02);
    EXPECT_NEAR(Count(counts, Blue) / inside, s.blueShare, 0.02);
    EXPECT_NEAR(Count(counts, Red) / inside, s.redShare, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Values, PieShares,
                         testing::Values(Shares{1, 2, 3, 1 / 6.0, 2 / 6.0, 3 / 6.0},
                                         Shares{0.25, 0, 0.75, 0.25, 0, 0.75},
                                         Shares{5, -3, 5, 0.5, 0, 0.5}, // a negative value counts as 0
                                         Shares{0, 0, 2, 0, 0, 1}));

TEST(ChartPie, SlicesRunCounterClockwiseFromThreeOClockWithTheRimBelowTheFront) {
    const std::vector<TPieSlice> slices = Slices(1, 2, 3); // 0..60, 60..180, 180..360 degrees
    const QImage image = ChartPie::Image(slices, Size, Scale);
    const QRectF face = ChartPie::TopFace(QSizeF(Size), slices);
    EXPECT_EQ(At(image, face, 30, 0.6), Green);
    EXPECT_EQ(At(image, face, 120, 0.6), Blue);
    EXPECT_EQ(At(image, face, 270, 0.6), Red);
    // Angle 300 at radius 1 is on the front edge; a tenth of the face's width further down is the
    // rim, drawn in the slice's own colour.
    EXPECT_EQ(At(image, face, 300, 1.0, face.width() * 0.1), Red);
    EXPECT_EQ(At(image, face, 90, 1.0, -3), Qt::white); // nothing above the back edge
}

TEST(ChartPie, AllValuesZeroLeaveTheFaceEmptyAndKeepTheLegend) {
    const std::vector<TPieSlice> slices = Slices(0, 0, 0);
    const QImage image = ChartPie::Image(slices, Size, Scale);
    auto inside = CountInsideFace(image, ChartPie::TopFace(QSizeF(Size), slices));
    EXPECT_EQ(Count(inside, Green) + Count(inside, Blue) + Count(inside, Red), 0);
    EXPECT_GT(Count(inside, Qt::white), 0);
    // The legend's colour keys stay.
    auto all = CountAll(image);
    // The face held none of these colours, so what is found now lies outside its inner part.
    EXPECT_GT(Count(all, Green), 0);
    EXPECT_GT(Count(all, Blue), 0);
    EXPECT_GT(Count(all, Red), 0);
}


TEST(ChartPie, ALabelTooLongForTheLegendGoesOnFurtherLinesWhole) {
    std::vector<TPieSlice> slices = Slices(1, 2, 3);
    slices[1].Label = QStringLiteral("Parking with the engine running 123 h. 45 min. 12.3 %");
    const std::vector<QStringList> lines = ChartPie::LegendLines(QSizeF(Size), slices);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], QStringList{"First slice"});
    EXPECT_GT(lines[1].size(), 1) << "broken between words";
    // Joining with single spaces gives back the label only if each break replaced exactly one
    // space.
    EXPECT_EQ(lines[1].join(u' '), slices[1].Label) << "nothing cut";
    // For a picture 380 wide the legend text may take at most 266.
    EXPECT_LE(ChartPie::LegendTextWidth(QSizeF(Size), slices), 0.7 * Size.width());
    // The pie moves aside for the legend; its face stays whole in the picture.
    const QRectF face = ChartPie::TopFace(QSizeF(Size), slices);
    EXPECT_GT(face.width(), 40);
    EXPECT_GE(face.left(), 0);
}

} // namespace
