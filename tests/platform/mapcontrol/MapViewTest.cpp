/*
 * Checks the arithmetic behind the map without a widget: pixels against projected metres, fitting
 * a box, clamping, zooming between two views, the projection, the scale bar and the unit texts.
 * The views are plain values, so a test can copy one, change the copy and compare the two.
 * Projected y grows northwards while pixel rows grow downwards, which decides the signs
 * throughout. The unit texts rest on settings shared by the process, which their test puts back at
 * its end.
 */
#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/MapDecorations.h"
#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/MercatorProjection.h"
#include "platform/mapcontrol/UnitTexts.h"

#include "platform/datetime/FloatFormat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The default centre is in projected metres: 4187000 / 6378137 radians is about 37.6° east, and
// the y value comes to about 55.75° north.
TMapView MakeView(int level, int width, int height, double cx = 4187000, double cy = 7509000) {
    TMapView view;
    view.SetSize(width, height);
    view.SetLevel(level);
    view.SetCentre(cx, cy);
    return view;
}

} // namespace

TEST(MapView, MetresPerPixelHalveWithEveryLevel) {
    // Each level divides the level-0 figure by 2^level, so level 10 gives 156543.034 / 1024 =
    // 152.874. The table values are rounded, hence the tolerance of 1e-3.
    const struct {
        int level;
        double metres;
    } cases[] = {{0, 156543.03392804097}, {1, 78271.517}, {10, 152.874}, {18, 0.597164}, {20, 0.149291}};
    for (const auto &c : cases) {
        EXPECT_NEAR(TMapView::Resolution(c.level), c.metres, 1e-3) << c.level;
        EXPECT_DOUBLE_EQ(MakeView(c.level, 100, 100).MetresPerPixel(), TMapView::Resolution(c.level));
    }
    // 1048576 is 2^20, and scaling by a power of two is exact in a double, so the level-0 figure
    // must come back.
    EXPECT_DOUBLE_EQ(TMapView::Resolution(20) * 1048576, TMapView::EquatorResolution);
}

// Pixels and projected metres agree with the view box and with each other
// within a pixel, at every level and size.
TEST(MapView, PixelsAndMetresRoundTrip) {
    // The odd size puts the centre on half a pixel, and 1 x 1 is a view in which an offset of one
    // pixel would show at once.
    const QSize sizes[] = {{256, 256}, {800, 600}, {1921, 1079}, {1, 1}};
    for (int level : {1, 10, 18, 20}) {
        for (QSize size : sizes) {
            const TMapView view = MakeView(level, size.width(), size.height());
            const TExtents box = view.Extents();
            double px, py;
            // The top left corner belongs to xMin and yMax, because projected y grows upwards and
            // pixel y downwards.
            view.ProjToPixel(box.xMin, box.yMax, px, py);
            EXPECT_NEAR(px, 0, 1e-6);
            EXPECT_NEAR(py, 0, 1e-6);
            view.ProjToPixel(box.xMax, box.yMin, px, py);
            EXPECT_NEAR(px, size.width(), 1e-6);
            EXPECT_NEAR(py, size.height(), 1e-6);
            EXPECT_NEAR(box.Width() / size.width(), view.MetresPerPixel(), 1e-9);
            for (double fx : {0.0, 0.25, 0.5, 0.999}) {
                for (double fy : {0.0, 0.4, 0.999}) {
                    const double x0 = fx * size.width(), y0 = fy * size.height();
                    double x, y;
                    view.PixelToProj(x0, y0, x, y);
                    view.ProjToPixel(x, y, px, py);
                    EXPECT_NEAR(px, x0, 1e-3) << level << " " << size.width();
                    EXPECT_NEAR(py, y0, 1e-3) << level << " " << size.width();
                    // Compared with the left edge as well, so that two conversions wrong in the
                    // same way can't cancel out in the round trip.
                    EXPECT_LT(std::abs(x - (box.xMin + x0 * view.MetresPerPixel())), view.MetresPerPixel());
                }
            }
        }
    }
}

// A box given to the view is shown whole at the largest level it fits,
// centred on it; the view's own box fits its own level again.
TEST(MapView, FitBoxSnapsToTheLargestLevelThatHoldsTheBox) {
    // The fourth box is limited by its width, the others by their height: 10 km over 600 pixels
    // need 16.7 m per pixel, which level 13 (19.1 m) holds and level 14 (9.6 m) doesn't.
    const struct {
        int width, height;
        TExtents box;
    } cases[] = {
        {800, 600, {4180000, 7500000, 4190000, 7510000}},
        {800, 600, {4180000, 7500000, 4180500, 7520000}},
        {1920, 1080, {-1000, -1000, 1000, 1000}},
        {300, 900, {0, 0, 1e6, 10}},
        {640, 480, {-2e7, -2e7, 2e7, 2e7}},
    };
    for (const auto &c : cases) {
        TMapView view = MakeView(5, c.width, c.height);
        ASSERT_TRUE(view.FitBox(c.box));
        const TExtents shown = view.Extents();
        EXPECT_LE(shown.xMin, c.box.xMin + 1e-6);
        EXPECT_GE(shown.xMax, c.box.xMax - 1e-6);
        EXPECT_LE(shown.yMin, c.box.yMin + 1e-6);
        EXPECT_GE(shown.yMax, c.box.yMax - 1e-6);
        EXPECT_NEAR(view.CentreX(), (c.box.xMin + c.box.xMax) / 2, 1e-6);
        EXPECT_NEAR(view.CentreY(), (c.box.yMin + c.box.yMax) / 2, 1e-6);
        // At the deepest level there is no finer one to compare with; elsewhere one level more
        // must overflow the view in at least one direction.
        if (view.Level() < TMapView::MaxLevel) {
            const double finer = TMapView::Resolution(view.Level() + 1);
            EXPECT_TRUE(c.box.Width() > c.width * finer || c.box.Height() > c.height * finer);
        }
        // The shown box fills the view exactly, so rounding must not push it to the next coarser
        // level; otherwise repeated fits would zoom out step by step.
        TMapView again = view;
        ASSERT_TRUE(again.FitBox(shown));
        EXPECT_EQ(again.Level(), view.Level());
    }
}

// A box smaller than the view at the deepest level asked for is shown at
// that level, centred on it; a larger one as ever.
TEST(MapView, FitBoxGoesNoDeeperThanAsked) {
    // The 3 x 2 m box is only about 5 pixels wide at level 18, so the limit decides its level, and
    // limits outside the range are clamped to it. The 10 km box needs level 13, whatever deeper
    // limit is given.
    const struct {
        TExtents box;
        int deepest, level;
    } cases[] = {
        {{4180000, 7500000, 4180003, 7500002}, 18, 18},
        {{4180000, 7500000, 4180003, 7500002}, 25, TMapView::MaxLevel},
        {{4180000, 7500000, 4180003, 7500002}, -1, TMapView::MinLevel},
        {{4180000, 7500000, 4190000, 7510000}, 18, 13},
    };
    for (const auto &c : cases) {
        TMapView view = MakeView(5, 800, 600);
        ASSERT_TRUE(view.FitBox(c.box, c.deepest));
        EXPECT_EQ(view.Level(), c.level) << c.deepest;
        EXPECT_NEAR(view.CentreX(), (c.box.xMin + c.box.xMax) / 2, 1e-6);
        EXPECT_NEAR(view.CentreY(), (c.box.yMin + c.box.yMax) / 2, 1e-6);
    }
}

TEST(MapView, BoxesWithoutAreaOrWithNonFiniteBoundsChangeNothing) {
    const TExtents bad[] = {
        {0, 0, 0, 0}, {100, 100, 100, 100}, {0, 0, 100, 0}, {NaN, 0, 100, 100}, {0, 0, 100, INFINITY},
    };
    for (const TExtents &box : bad) {
        TMapView view = MakeView(12, 640, 480);
        // The whole view is compared, so a refused box must not have moved the centre or the level
        // on the way.
        const TMapView before = view;
        EXPECT_FALSE(view.FitBox(box));
        EXPECT_TRUE(view == before);
    }
}

// One copy of the world: the centre stays inside the Mercator square.
TEST(MapView, CentreStaysInsideTheWorld) {
    constexpr double half = TMercatorProjection::HalfWorld;
    TMapView view = MakeView(3, 512, 512, 0, 0);
    // 3e7 lies beyond the half world of about 2.004e7 metres, and each coordinate is clamped by
    // itself.
    view.SetCentre(3e7, -3e7);
    EXPECT_DOUBLE_EQ(view.CentreX(), half);
    EXPECT_DOUBLE_EQ(view.CentreY(), -half);
    // Panning right moves the centre west, as a drag does. At level 3 a million pixels are some
    // 2e10 metres, so x goes from one edge to the other, while y, pushed south, stays at its edge.
    view.PanByPixels(1e6, -1e6);
    EXPECT_DOUBLE_EQ(view.CentreX(), -half);
    EXPECT_DOUBLE_EQ(view.CentreY(), -half);
    view.SetLevel(99);
    EXPECT_EQ(view.Level(), TMapView::MaxLevel);
}

// The animation's views keep the shared point in place and end at the target.
TEST(MapView, BetweenZoomsAboutTheSharedPoint) {
    TMapView from = MakeView(10, 800, 600);
    TMapView to = from;
    to.ZoomAbout(200, 150, 12);
    double x0, y0;
    from.PixelToProj(200, 150, x0, y0);
    // 1 is left out here because the end must equal the target exactly, which is checked after the
    // loop.
    for (double t : {0.0, 0.3, 0.7}) {
        const TMapView mid = TMapView::Between(from, to, t);
        double px, py;
        mid.ProjToPixel(x0, y0, px, py);
        EXPECT_NEAR(px, 200, 1e-6);
        EXPECT_NEAR(py, 150, 1e-6);
        // The mapping takes pixels of the first view to pixels of the second as pixel * scale +
        // dx. The shared point has to map to itself, so at scale 2 dx would be -200.
        const TViewMapping m = TMapView::Mapping(from, mid);
        EXPECT_NEAR(200 * m.scale + m.dx, 200, 1e-6);
    }
    EXPECT_TRUE(TMapView::Between(from, to, 1) == to);
    // The views are two levels apart, so halfway is one level: the scale changes by equal factors
    // and gives r / 2, where a linear mean of r and r / 4 would give 0.625 r.
    EXPECT_NEAR(TMapView::Between(from, to, 0.5).MetresPerPixel(), from.MetresPerPixel() / 2, 1e-9);
}

TEST(MercatorProjection, ProjectsOnlyWhatLiesOnTheMap) {
    const TMercatorProjection projection;
    double x = 1, y = 1;
    ASSERT_TRUE(projection.Forward(180, 0, x, y));
    EXPECT_NEAR(x, TMercatorProjection::HalfWorld, 1e-6);
    ASSERT_TRUE(projection.Forward(0, TMercatorProjection::MaxLatitude, x, y));
    EXPECT_NEAR(y, TMercatorProjection::HalfWorld, 1e-3);
    double lon, lat;
    ASSERT_TRUE(projection.Inverse(4187000, 7509000, lon, lat));
    // The spherical formulas with radius R = 6378137: longitude is x / R and latitude atan(sinh(y
    // / R)), both turned into degrees.
    EXPECT_NEAR(lon, 4187000 / 6378137.0 * 180 / M_PI, 1e-9);
    EXPECT_NEAR(lat, std::atan(std::sinh(7509000 / 6378137.0)) * 180 / M_PI, 1e-9);

    // Latitude 85.06 lies just past the limit of about 85.051. Longitude 180.5 is refused, not
    // wrapped round.
    const struct {
        double lon, lat;
    } bad[] = {{NaN, 0}, {0, NaN}, {0, 85.06}, {0, -90}, {180.5, 0}, {INFINITY, 0}};
    for (const auto &b : bad) {
        // The preset value shows that a refused point leaves the output alone.
        x = y = 7;
        EXPECT_FALSE(projection.Forward(b.lon, b.lat, x, y)) << b.lon << " " << b.lat;
        EXPECT_EQ(x, 7);
    }
    EXPECT_FALSE(projection.Inverse(NaN, 0, lon, lat));
    EXPECT_FALSE(projection.Inverse(0, 2.1e7, lon, lat));
    EXPECT_TRUE(projection.ProjDefinition().contains("+proj=merc"));
    EXPECT_EQ(projection.Name(), "WGS 84 / Pseudo-Mercator");
}

TEST(ScaleBar, ChoosesARoundLengthAtTheCentresLatitude) {
    const struct {
        double metresPerPixel;
        int pixels;
        double metres;
    } cases[] = {{1, 100, 100}, {0.5, 100, 50}, {3, 67, 200}, {40, 50, 2000}, {0.01, 100, 1}};
    // The metres are the round figure and the pixels follow from it: at 3 m per pixel, 200 m are
    // 66.7 pixels, given as 67.
    for (const auto &c : cases) {
        const TScaleBar::Length length = TScaleBar::Choose(c.metresPerPixel);
        EXPECT_EQ(length.pixels, c.pixels) << c.metresPerPixel;
        EXPECT_DOUBLE_EQ(length.metres, c.metres) << c.metresPerPixel;
        EXPECT_LE(length.pixels, TScaleBar::MaxPixels);
    }
    // At 60° a Mercator pixel covers half the ground it covers at the equator.
    const TMercatorProjection projection;
    double x, y;
    ASSERT_TRUE(projection.Forward(10, 60, x, y));
    EXPECT_NEAR(TScaleBar::GroundMetresPerPixel(10, y), 5, 1e-9);
    EXPECT_DOUBLE_EQ(TScaleBar::GroundMetresPerPixel(10, 0), 10);
}

TEST(UnitTexts, SwitchUnitsAtAKilometreAndAHectare) {
    // The expected strings are built with the system's decimal separator, so they hold under any
    // locale.
    const QString dot = SystemDecimalSeparator();
    EXPECT_EQ(LengthText(999.4), "999 m");
    // 1.2345 km shows as 1.23, and 5000 m below as a bare 5 without zeros after it.
    EXPECT_EQ(LengthText(1234.5), "1" + dot + "23 km");
    EXPECT_EQ(AreaText(9999), "9999 sq. m");
    EXPECT_EQ(LengthText(5000), "5 km");
    EXPECT_EQ(AreaText(25000), "2" + dot + "5 ha");
    EXPECT_EQ(AreaText(12345678), "12" + dot + "346 sq. km");

    // The owner's unit texts, set through any settings object, replace the defaults.
    TMapGlobalSettings().SetLocalizedString(TMapGlobalSettings::Kilometres, "KM");
    TMapGlobalSettings().SetLocalizedString(TMapGlobalSettings::SquareMetres, "M2");
    EXPECT_EQ(LengthText(5000), "5 KM");
    EXPECT_EQ(AreaText(1), "1 M2");
    // Without this the changed texts would carry over into later tests of the same process.
    TMapGlobalSettings::Reset();
    EXPECT_EQ(LengthText(5000), "5 km");
}
