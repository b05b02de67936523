/*
 * Checks how TProjector is built from two PROJ definition strings and how it converts points
 * between them. Forward and Inverse overwrite the caller's coordinates and report by return value,
 * zero for success, while a definition that cannot be used throws. Longitudes and latitudes travel
 * in radians, so degrees are multiplied by Radian first. The destination may be absent at
 * construction and set later, but points convert only while one is held.
 */
#include "workstation/core/Projector.h"

#include "platform/debuglog/DebugLog.h"

#include <QStringList>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double Radian = std::numbers::pi / 180;
const QString Geographic = QStringLiteral("+proj=longlat +datum=WGS84 +no_defs");
// The web map's spherical Mercator, as map definitions write it.
const QString WebMercator =
    QStringLiteral("+proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 "
                   "+k=1.0 +units=m +nadgrids=@null +wktext +no_defs");

// Only construction runs inside the try block, so the text returned is that of the refused
// definition.
std::string ErrorOf(const QString &source, const QString &destination) {
    try {
        TProjector projector(source, destination);
    } catch (const std::exception &error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(Projector, RefusesMissingAndUnreadableDefinitions) {
    // A null source is refused outright, unlike a null destination, which the constructor accepts.
    EXPECT_EQ(ErrorOf(QString(), WebMercator), "Not setted projection!");
    EXPECT_EQ(ErrorOf(QStringLiteral("+proj=nosuchthing"), WebMercator),
              "Cannot set projection: +proj=nosuchthing");
    EXPECT_EQ(ErrorOf(Geographic, QStringLiteral("+proj=utm +zone=99")),
              "Cannot set projection: +proj=utm +zone=99");
}

// Geographic radians to spherical Mercator metres, checked against the
// projection's own formulas, and back.
TEST(Projector, ForwardAndInverseRoundTrip) {
    TProjector projector(Geographic, WebMercator);
    const double R = 6378137.0;
    // The first element names std::pair so that the list's type can be deduced; the bare braces
    // after it take that type.
    for (const auto &[lon, lat] :
         {std::pair{37.6184567, 55.7512}, {-122.42, 37.77}, {0.0, 0.0}, {179.5, -60.0}}) {
        double x = lon * Radian, y = lat * Radian, z = 0;
        ASSERT_EQ(projector.Forward(x, y, z), 0) << lon << " " << lat;
        EXPECT_NEAR(x, R * lon * Radian, 1e-6);
        // At latitude 0 the tangent is that of pi/4, which is 1, and its logarithm is 0, so the
        // equator lands on y = 0.
        EXPECT_NEAR(y, R * std::log(std::tan(std::numbers::pi / 4 + lat * Radian / 2)), 1e-6);
        ASSERT_EQ(projector.Inverse(x, y, z), 0);
        EXPECT_NEAR(x, lon * Radian, 1e-12);
        EXPECT_NEAR(y, lat * Radian, 1e-12);
    }
}

TEST(Projector, GeographicAtBothEndsStaysInRadians) {
    TProjector projector(Geographic, QStringLiteral("+proj=longlat +ellps=WGS84"));
    double x = 0.5, y = 0.9, z = 0;
    ASSERT_EQ(projector.Forward(x, y, z), 0);
    EXPECT_NEAR(x, 0.5, 1e-12);
    EXPECT_NEAR(y, 0.9, 1e-12);
}

TEST(Projector, ADestinationCanComeLaterAndBeReplaced) {
    TProjector projector(Geographic, QString());
    EXPECT_NE(projector.Source(), nullptr);
    EXPECT_EQ(projector.Destination(), nullptr);
    double x = 0.5, y = 0.9, z = 0;
    EXPECT_NE(projector.Forward(x, y, z), 0);
    // A failed call must leave its input alone: the next Forward uses this same x and y without
    // setting them again.
    EXPECT_EQ(x, 0.5);

    projector.SetDestination(WebMercator);
    ASSERT_EQ(projector.Forward(x, y, z), 0);
    const double mercatorX = x;
    projector.SetDestination(QStringLiteral("+proj=utm +zone=37 +datum=WGS84"));
    // The previous Forward left metres in x and y, so the radians go in again.
    x = 0.5, y = 0.9, z = 0;
    ASSERT_EQ(projector.Forward(x, y, z), 0);
    EXPECT_GT(std::fabs(x - mercatorX), 1000);

    EXPECT_THROW(projector.SetDestination(QStringLiteral("+proj=nosuchthing")), std::runtime_error);
    // The refused definition also costs the projector its UTM destination, so a caller that
    // catches the error must set another before converting.
    EXPECT_EQ(projector.Destination(), nullptr);
    EXPECT_NE(projector.Forward(x, y, z), 0);
}

// A refused definition leaves PROJ's reason in the debug log; a point that
// cannot be transformed says so by its result only.
TEST(Projector, PointsOutsideTheProjectionFailQuietly) {
    QStringList log;
    const DebugLogSink previous = SetDebugLogSink([&](const QString &line) { log << line; });
    EXPECT_EQ(ErrorOf(Geographic, QStringLiteral("+proj=utm +zone=99")),
              "Cannot set projection: +proj=utm +zone=99");
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(log.join(u' ').contains(u"zone")) << log.join(u' ').toStdString();

    log.clear();
    TProjector projector(Geographic, WebMercator);
    // A latitude of 95 degrees lies beyond the pole, so both definitions load and the point alone
    // fails.
    double x = 0.1, y = 95 * Radian, z = 0;
    EXPECT_NE(projector.Forward(x, y, z), 0);
    EXPECT_TRUE(log.isEmpty()) << log.join(u' ').toStdString();
    // The sink holds a reference to the local log, so it is replaced before log goes out of scope.
    SetDebugLogSink(previous);
}
