/*
 * Checks three parts of the address lookup without a network: building request URLs from settings,
 * reading the answers of the services, and composing an address text from a template. The request
 * and reply functions take plain values, so the tests pass literals and compare URLs, texts or
 * states. An invalid URL means that there is nothing to ask, and an empty text or a state says why
 * an answer gave no place. The composing tests use a probe that counts how often each source was
 * asked.
 */
#include "platform/datetime/FloatFormat.h"
#include "workstation/map/addresses/AddressText.h"
#include "workstation/map/addresses/GeocoderReplies.h"
#include "workstation/map/addresses/GeocoderRequests.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace GeocoderReplies;
using GeocoderRequests::ServerBase;

TEST(GeocoderRequestsTest, ServerSettingsMustBeAHostWithAnOptionalPort) {
    // Spaces around the host are tolerated, and an IPv6 address needs its brackets so that its
    // colons are not taken for the port's.
    for (const char *good : {"nominatim.example.org", "127.0.0.1:8081", "localhost", "[::1]:80", " geo.example.com "})
        EXPECT_TRUE(ServerBase(good).isValid()) << good;
    // A scheme, path, query, fragment or user part makes the whole setting invalid, as does port
    // 99999, which is above 65535, or a colon with no port after it.
    for (const char *bad : {"", "http://geo.example.com", "geo.example.com/path", "geo.example.com:99999",
                            "geo.example.com:", "a b", "host?x=1", "host#frag", "user@host", "-host"})
        EXPECT_FALSE(ServerBase(bad).isValid()) << bad;
    // The setting carries no scheme, so http is put in front of it.
    EXPECT_EQ(ServerBase("127.0.0.1:8081").toString(), "http://127.0.0.1:8081");
}

TEST(GeocoderRequestsTest, ReverseLookupsAskWithEncodedValuesAndDotDecimals) {
    TGeocoderSettings s;
    s.NominatimServer = "127.0.0.1:8081";
    // The value holds characters with a meaning in a query. Unencoded, "&x=1" would become a
    // parameter of its own and "+" could be read as a space, so they must come out as %26, %3D and
    // %2B.
    s.NominatimEmail = "ops+geo@example.org&x=1";
    s.Language = "en";
    // Coordinates are written with six decimals: 55.1234567 is rounded to 55.123457 and -61.5 is
    // padded to -61.500000.
    const QUrl reverse = GeocoderRequests::NominatimReverse(s, 55.1234567, -61.5);
    EXPECT_EQ(reverse.toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8081/reverse?format=xml&zoom=18&addressdetails=1&accept-language=en"
              "&lat=55.123457&lon=-61.500000&email=ops%2Bgeo%40example.org%26x%3D1");
    // Geonames has no server yet at this point; a server alone is not enough either, as the next
    // check shows, because the user name is part of the request.
    EXPECT_FALSE(GeocoderRequests::GeonamesIntersection(s, 1, 2).isValid());
    s.GeonamesServer = "api.geonames.example";
    EXPECT_FALSE(GeocoderRequests::GeonamesIntersection(s, 1, 2).isValid()); // no user
    s.GeonamesUser = "demo user";
    EXPECT_EQ(GeocoderRequests::GeonamesIntersection(s, 1, 2).toString(QUrl::FullyEncoded),
              "http://api.geonames.example/findNearestIntersectionOSM?username=demo%20user&lat=1.000000&lng=2.000000");
    s.NominatimServer.clear();
    EXPECT_FALSE(GeocoderRequests::NominatimReverse(s, 1, 2).isValid());
    // A setting with its own path and query makes the URL invalid, so the request's parameters are
    // never appended to it.
    s.NominatimServer = "evil.example/x?y=";
    EXPECT_FALSE(GeocoderRequests::NominatimReverse(s, 1, 2).isValid());
}

TEST(GeocoderRequestsTest, SearchesKeepTheDispatchersTextInItsParameter) {
    TGeocoderSettings s;
    s.SearchNominatimUrl = QUrl("https://nominatim.example.org/");
    s.GoogleGeocoderUrl = QUrl("http://127.0.0.1:9/google");
    s.GoogleKey = "k&y";
    // Left raw, "&" would begin another parameter and "#" would turn the rest of the text and the
    // town into a fragment. The typed text comes first, then a comma and the town.
    const QUrl search = GeocoderRequests::NominatimSearch(s, "Lenina 5 & #2", "Tor+gov");
    EXPECT_EQ(search.host(), "nominatim.example.org");
    EXPECT_EQ(search.path(), "/search");
    EXPECT_EQ(QUrlQuery(search).queryItemValue("q", QUrl::FullyDecoded), "Lenina 5 & #2, Tor+gov");
    EXPECT_EQ(search.fragment(), "");
    // Once NominatimServer is set it takes precedence over SearchNominatimUrl for searches too.
    s.NominatimServer = "127.0.0.1:8081";
    EXPECT_EQ(GeocoderRequests::NominatimSearch(s, "a", "b").host(), "127.0.0.1");
    // Here the town comes before the typed text, with a space between them, the reverse of the
    // Nominatim order. The path is added to the one already in the base URL: "/google" becomes
    // "/google/maps/geo".
    const QUrl google = GeocoderRequests::GoogleSearch(s, "Lenina 5", "Town #1");
    EXPECT_EQ(google.path(), "/google/maps/geo");
    EXPECT_EQ(QUrlQuery(google).queryItemValue("key", QUrl::FullyDecoded), "k&y");
    EXPECT_EQ(QUrlQuery(google).queryItemValue("q", QUrl::FullyDecoded), "Town #1 Lenina 5");
    // Default settings hold no Google URL, so there is nothing to build on.
    EXPECT_FALSE(GeocoderRequests::GoogleSearch(TGeocoderSettings{}, "a", "b").isValid());
}

TEST(GeocoderRepliesTest, NominatimReverseJoinsTheStreetLevelParts) {
    // Of the eleven parts only house_number, road and city are kept, joined in the order in which
    // they stand in the answer.
    EXPECT_EQ(NominatimAddress("<reversegeocode><result>x</result><addressparts><house_number>5</house_number>"
                               "<road>улица Ленина</road><suburb>S</suburb><city>Город</city><county>C</county>"
                               "<state>St</state><postcode>454</postcode><country>R</country>"
                               "<country_code>ru</country_code><administrative>A</administrative>"
                               "<city_district>D</city_district></addressparts></reversegeocode>"),
              "5, улица Ленина, Город");
    // An answer made of nothing but ignored parts is the same as no address.
    EXPECT_EQ(NominatimAddress("<r><addressparts><country>R</country><state>S</state><postcode>1</postcode>"
                               "</addressparts></r>"),
              "");
    // An empty value after a non-empty one still adds its separator; the first addressparts counts.
    EXPECT_EQ(NominatimAddress("<r><addressparts><road>A</road><house></house></addressparts>"
                               "<addressparts><road>B</road></addressparts></r>"),
              "A, ");
    // A cut answer gives nothing even though its road was complete, and addressparts counts only
    // directly under the root: one level deeper, inside x, it is not found.
    for (const char *nothing : {"", "<r><result>only</result></r>", "<r><addressparts><road>A</road></r>",
                                "<r><x><addressparts><road>A</road></addressparts></x></r>"})
        EXPECT_EQ(NominatimAddress(nothing), "") << nothing;
}

TEST(GeocoderRepliesTest, GeonamesJoinsTheStreetsAndTheDistanceWhenAsked) {
    const QByteArray answer = "<geonames><intersection><street1>A</street1><street2>B</street2><lat>1</lat>"
                              "<distance>0.05</distance></intersection></geonames>";
    // The distance is copied as the service wrote it and gets the unit passed by the caller; lat
    // stands between the streets and the distance and is left out.
    EXPECT_EQ(GeonamesIntersection(answer, true, "км"), "A \\ B, дист. 0.05 км");
    EXPECT_EQ(GeonamesIntersection(answer, false, "км"), "A \\ B");
    // The order of the elements matters: a street2 that stands before street1 is not joined to it,
    // so only C is returned.
    EXPECT_EQ(GeonamesIntersection("<g><intersection><street2>B</street2><street1>C</street1></intersection></g>",
                                   false, "km"),
              "C");
    // A refusal from the service has no intersection element and reads as no address, as does an
    // answer cut off in the middle.
    EXPECT_EQ(GeonamesIntersection("<g><status message='limit'/></g>", true, "km"), "");
    EXPECT_EQ(GeonamesIntersection("<g><intersection><street1>A</street1>", true, "km"), "");
}

TEST(GeocoderRepliesTest, SearchAnswersGiveThePlaceOrSayWhy) {
    // The root echoes the query, which may hold "lat=": only the place counts.
    const TFoundPlace place =
        NominatimPlace("<searchresults querystring=\"lat='1' lon='2'\"><place place_id='1' lat='55.1' lon='61.25'/>"
                       "<place lat='9' lon='9'/></searchresults>");
    // The first place wins: 55.1 and 61.25 come from it, not the 9 and 9 of the second.
    EXPECT_EQ(place.State, TFoundPlace::Found);
    EXPECT_DOUBLE_EQ(place.Lat, 55.1);
    EXPECT_DOUBLE_EQ(place.Lon, 61.25);
    EXPECT_EQ(NominatimPlace("<searchresults querystring='x'></searchresults>").State, TFoundPlace::NotFound);
    EXPECT_EQ(NominatimPlace("").State, TFoundPlace::NotFound);
    // NotFound means that the answer holds no place; Unreadable means that there is one but its
    // coordinates cannot be used.
    EXPECT_EQ(NominatimPlace("<s><place lat='x' lon='2'/></s>").State, TFoundPlace::Unreadable);

    // The fields are status, a number that does not affect the result here, latitude and
    // longitude. The line end after the last number does no harm.
    const TFoundPlace google = GooglePlace("200,6,55.5,61.75\n");
    EXPECT_EQ(google.State, TFoundPlace::Found);
    EXPECT_DOUBLE_EQ(google.Lat, 55.5);
    EXPECT_DOUBLE_EQ(google.Lon, 61.75);
    EXPECT_EQ(GooglePlace("602,0,0,0").State, TFoundPlace::NotFound);
    EXPECT_EQ(GooglePlace("").State, TFoundPlace::NotFound);
    // The status reports success but the longitude is missing, so this is Unreadable and not
    // NotFound.
    EXPECT_EQ(GooglePlace("200,6,55.5").State, TFoundPlace::Unreadable);
}

// Numbers that are no place on the earth make an answer unreadable, never
// a place found that would move the map to nowhere.
TEST(GeocoderRepliesTest, AnswersWithoutAPlaceOnTheEarthAreUnreadable) {
    // Every status here is 200, so the numbers alone decide. A latitude of 91 and a longitude of
    // 180.5 are just out of range, and 1e400 is too large for a double.
    for (const char *answer : {"200,6,nan,inf", "200,6,55.5,inf", "200,6,-inf,37", "200,6,91,37", "200,6,55,180.5",
                               "200,6,1e400,37"})
        EXPECT_EQ(GooglePlace(answer).State, TFoundPlace::Unreadable) << answer;
    // The same limits hold for the XML answers, on the negative side as well: -90.5 and -181 are
    // refused.
    for (const char *answer : {"<s><place lat='nan' lon='2'/></s>", "<s><place lat='1' lon='inf'/></s>",
                               "<s><place lat='-90.5' lon='2'/></s>", "<s><place lat='1' lon='-181'/></s>"})
        EXPECT_EQ(NominatimPlace(answer).State, TFoundPlace::Unreadable) << answer;
    // The limits themselves belong to the range: exactly -90 and 180 is still a place.
    EXPECT_EQ(GooglePlace("200,6,-90,180").State, TFoundPlace::Found);
}

namespace {

// Gives fixed answers for the zone and the address and counts the questions. The order of the
// fields matters because the tests fill them by position.
struct TSourcesProbe {
    QString zone, address;
    int zoneAsked = 0, addressAsked = 0;
    bool fail = false;
    // Both functions hold a pointer to this probe, so it must outlive the sources it returns.
    AddressText::TSources Sources() {
        return {[this](float, float) {
                    ++zoneAsked;
                    return zone;
                },
                [this](double, double) -> QString {
                    // Counted before the throw, so a failed question counts as asked too.
                    ++addressAsked;
                    if (fail)
                        throw std::runtime_error("no answer");
                    return address;
                }};
    }
};

} // namespace

// With the separator of the program's texts: the desktop's, while the language sets none.
TEST(AddressTextTest, CoordinatesAreLongitudeThenLatitudeInDegreesAndMinutes) {
    // The expected texts are written with a dot and then changed to the separator in use, which
    // works because their only dots are decimal ones.
    const auto expected = [](const char *text) { return QString::fromUtf8(text).replace(u'.', TextDecimalSeparator()); };
    // The fraction of a degree becomes minutes: 0.5 * 60 = 30.000 and 0.25 * 60 = 15.000.
    // Longitude degrees are padded to three digits.
    EXPECT_EQ(AddressText::CoordinatesText(55.25, 61.5), expected("E061° 30.000' N055° 15.000'"));
    // The sign turns into the letter, and the degrees are taken from the absolute value: -33.75 is
    // S033° and 0.75 * 60 = 45 minutes.
    EXPECT_EQ(AddressText::CoordinatesText(-33.75, -0.5), expected("W000° 30.000' S033° 45.000'"));
}

TEST(AddressTextTest, TheTemplateAsksOnlyTheSourcesItNeeds) {
    const QString coords = AddressText::CoordinatesText(55.25, 61.5);
    // The counts show that a source is asked just when its word is in the template. Falling back
    // to the coordinates needs a completely empty result: "%ZONE% %ADDR%" with nothing found
    // leaves one space and so stays. %_ADDR_% gives the address only beside a zone that was found,
    // hence the empty texts where the zone is empty or not in the template. Unknown words such as
    // %WORD% are copied as they are.
    struct Case {
        const char *pattern;
        bool fallBack;
        QString zone, address, expected;
        int zoneAsked, addressAsked;
    } cases[] = {
        {"%ZONE% %ADDR%", true, "", "", " ", 1, 1},
        {"%COORDS%", false, "Z", "A", coords, 0, 0},
        {"%_ADDR_%", false, "Z", "A", "", 0, 1},
        {"%_ADDR_%", true, "Z", "A", coords, 0, 1},
        {"%ZONE% %_ADDR_%", false, "Depot", "Lenina 5", "Depot Lenina 5", 1, 1},
        {"%ZONE% %_ADDR_%", false, "", "Lenina 5", " ", 1, 1},
        {"%_ZONE_% %ADDR_OR_COORDS% ", false, "Depot", "", "Зона 'Depot' " + coords + " ", 1, 1},
        {"%_ZONE_%|%ADDR_OR_COORDS%", false, "", "Lenina 5", "|Lenina 5", 1, 1},
        {"%WORD% %ZONE%%COORDS%", false, "Z", "", "%WORD% Z" + coords, 1, 0},
        {"plain", true, "Z", "A", "plain", 0, 0},
        {"", true, "Z", "A", coords, 0, 0},
    };
    for (const Case &c : cases) {
        // A new probe for each case starts the counters at zero.
        TSourcesProbe probe{c.zone, c.address};
        EXPECT_EQ(AddressText::Compose(c.pattern, c.fallBack, 55.25, 61.5, probe.Sources()), c.expected) << c.pattern;
        EXPECT_EQ(probe.zoneAsked, c.zoneAsked) << c.pattern;
        EXPECT_EQ(probe.addressAsked, c.addressAsked) << c.pattern;
    }
}

TEST(AddressTextTest, AFailingSourceGivesTheCoordinates) {
    // The last value makes the address source throw. The zone "Depot" was available, yet the whole
    // text becomes the coordinates, even with the fallback switched off.
    TSourcesProbe probe{"Depot", "", 0, 0, true};
    EXPECT_EQ(AddressText::Compose("%ZONE% %ADDR%", false, 55.25, 61.5, probe.Sources()),
              AddressText::CoordinatesText(55.25, 61.5));
}
