/*
 * Checks how a tile's web address and tile numbers come about. TileUrlPattern fills placeholders
 * in a pattern, TTileProviders holds the built-in and user-added patterns and hands out addresses
 * for a tile, and TileGeometry turns a box in degrees into a range of columns and rows. Addresses
 * depend on state: repeated requests take turns between a pattern's servers, and the map keys live
 * in settings that outlast the object they are set through.
 */
#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/TileKey.h"
#include "platform/mapcontrol/TileProviders.h"
#include "platform/mapcontrol/TileUrlPattern.h"

#include <gtest/gtest.h>

namespace {

// The slash, ampersand and equals sign must come out percent-encoded; a name without a value
// leaves its placeholder in the address as text.
std::optional<QString> Keys(const QString &name) {
    if (name == "key")
        return QStringLiteral("a/b&c=d");
    return std::nullopt;
}

} // namespace

TEST(TileUrlPattern, FillsTheVariables) {
    // The turn picks a server by its remainder: turn 5 of three names is 5 % 3 = 2, which is c.
    struct Case {
        const char *pattern;
        unsigned turn;
        const char *url;
    } cases[] = {
        {"http://h/{zoom}/{x}/{y}.png", 0, "http://h/12/2475/1282.png"},
        {"http://{switch:a,b,c}.h/{zoom}/{x}/{y}", 0, "http://a.h/12/2475/1282"},
        {"http://{switch:a,b,c}.h/{zoom}/{x}/{y}", 1, "http://b.h/12/2475/1282"},
        {"http://{switch:a,b,c}.h/{zoom}/{x}/{y}", 5, "http://c.h/12/2475/1282"},
        {"http://h/t?k={key}&x={x}", 0, "http://h/t?k=a%2Fb%26c%3Dd&x=2475"},
        {"http://h/{unknown}/{y", 0, "http://h/{unknown}/{y"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TileUrlPattern::Expand(c.pattern, 12, 2475, 1282, c.turn, Keys), QString(c.url)) << c.pattern;
    EXPECT_TRUE(TileUrlPattern::IsWebPattern("HTTPS://h/{zoom}"));
    EXPECT_FALSE(TileUrlPattern::IsWebPattern("file:///etc/{zoom}"));
}

TEST(TileProviders, OwnProvidersAndUserProviders) {
    TTileProviders providers;
    // The identifiers skip from 13 to 21, so index and identifier differ from there on: index 14
    // holds 21.
    const int own[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21, 22, 23};
    ASSERT_EQ(providers.Count(), int(std::size(own)));
    for (int i = 0; i < providers.Count(); ++i) {
        EXPECT_EQ(providers.Id(i), own[i]);
        EXPECT_FALSE(providers.IsCustom(i));
    }
    EXPECT_EQ(providers.Name(providers.IndexByProviderId(0)), "OpenStreetMap");
    EXPECT_EQ(providers.Name(providers.IndexByProviderId(22)), "OpenHumanitarianMap");
    EXPECT_EQ(providers.IndexByProviderId(1025), -1);
    EXPECT_EQ(providers.Id(99), -1);

    // Only user identifiers, spherical Mercator, sane levels and web (or no) addresses.
    EXPECT_FALSE(providers.Add(5, "x", "http://h/{zoom}/{x}/{y}", 0, 0, 18, ""));
    EXPECT_FALSE(providers.Add(1024, "x", "http://h/{zoom}/{x}/{y}", 0, 0, 18, ""));
    EXPECT_FALSE(providers.Add(1025, "x", "http://h/{zoom}/{x}/{y}", 1, 0, 18, ""));
    EXPECT_FALSE(providers.Add(1025, "x", "http://h/{zoom}/{x}/{y}", 0, 5, 4, ""));
    EXPECT_FALSE(providers.Add(1025, "x", "file:///etc/passwd", 0, 0, 18, ""));
    EXPECT_TRUE(providers.Add(1025, "Empty", "", 0, 0, 18, "2gis"));
    EXPECT_FALSE(providers.TileUrl(1025, 1, 0, 0));
    // Adding 1025 again replaces the entry that had no address, so the count grows by one and not
    // two.
    EXPECT_TRUE(providers.Add(1025, "City", "http://{switch:a,b}.h/{zoom}/{x}/{y}", 0, 0, 18, "2gis"));
    const int index = providers.IndexByProviderId(1025);
    EXPECT_EQ(providers.Count(), int(std::size(own)) + 1);
    EXPECT_EQ(providers.Name(index), "City");
    EXPECT_TRUE(providers.IsCustom(index));
    // Identical calls give different addresses: a, b, then a again. Another such call in between
    // would shift the turns.
    EXPECT_EQ(providers.TileUrl(1025, 3, 1, 2)->toString(), "http://a.h/3/1/2");
    EXPECT_EQ(providers.TileUrl(1025, 3, 1, 2)->toString(), "http://b.h/3/1/2");
    EXPECT_EQ(providers.TileUrl(1025, 3, 1, 2)->toString(), "http://a.h/3/1/2");
    providers.SetVersion(index, "845");
    providers.SetLanguage(index, "ru");
    EXPECT_EQ(providers.Version(index), "845");
    EXPECT_EQ(providers.Language(index), "ru");
}

TEST(TileProviders, KeysNeverShowInPatterns) {
    // Set through a temporary, yet seen by the providers below, so the Reset at the end is needed
    // to keep these keys from later tests.
    TMapGlobalSettings().SetHereMapsApiKey("ID-SECRET", "CODE-SECRET");
    TTileProviders providers;
    for (int i = 0; i < providers.Count(); ++i) {
        EXPECT_FALSE(providers.UrlPattern(i).contains("SECRET")) << providers.Name(i).toStdString();
    }
    const QString url = providers.TileUrl(10, 5, 1, 2)->toString();
    EXPECT_TRUE(url.contains("app_id=ID-SECRET")) << url.toStdString();
    EXPECT_TRUE(url.contains("app_code=CODE-SECRET"));
    TMapGlobalSettings::Reset();
}

TEST(TileGeometry, RangesOfBoxes) {
    // The whole world is every tile of the level.
    const TTileRange world = TileGeometry::RangeOfGeoBox(-90, 90, -180, 180, 3);
    EXPECT_EQ(world.xMin, 0);
    EXPECT_EQ(world.yMin, 0);
    // Level 3 has 2^3 = 8 columns and rows; the edge at 180 degrees would be column 8 and is held
    // to 7.
    EXPECT_EQ(world.xMax, 7);
    EXPECT_EQ(world.yMax, 7);
    // A point lies in one tile; the north-east quarter at level 1 is tile (1, 0).
    EXPECT_EQ(TileGeometry::RangeOfGeoBox(55.75, 55.75, 37.62, 37.62, 14).Count(), 1);
    const TTileRange quarter = TileGeometry::RangeOfGeoBox(0, 80, 0, 180, 1);
    EXPECT_EQ(quarter.xMin, 1);
    EXPECT_EQ(quarter.xMax, 1);
    EXPECT_EQ(quarter.yMin, 0);
    // The equator is the border of rows 0 and 1, and a box that only touches it stays in row 0.
    EXPECT_EQ(quarter.yMax, 0);
    // Moscow at level 10: column 618, row 320.
    const TTileRange moscow = TileGeometry::RangeOfGeoBox(55.75, 55.75, 37.62, 37.62, 10);
    // (37.62 + 180) / 360 * 1024 is about 619.01, which gives column 619.
    EXPECT_EQ(moscow.xMin, 619);
    EXPECT_EQ(moscow.yMin, 320);
    EXPECT_EQ(TileGeometry::RangeOfGeoBox(std::nan(""), 1, 0, 1, 5).Count(), 0);
}
