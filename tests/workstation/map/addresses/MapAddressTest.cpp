/*
 * Runs a map window and its find box against a geocoder on this machine and address tiles in a
 * temporary folder. The fixture keeps the server, the settings and the window together; the window
 * asks for the settings through a callback, so a test can change them between two lookups. The
 * server's request count shows whether tiles, Geonames or Nominatim gave an address. The search
 * tests add a client whose answers arrive later, so they wait for a marker or a beep before
 * checking the rest.
 */
#include "tests/standin/GeocoderServerFixture.h"
#include "tests/support/Eventually.h"
#include "tests/workstation/map/MapFixture.h"

#include "platform/http/SwinHttp.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "standin/generator/AddressTiles.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/addresses/AddressSearch.h"
#include "workstation/map/addresses/AddressText.h"
#include "workstation/map/MapWindow2.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <memory>

namespace {

// A map window over the demo's address tiles and the stand-in's geocoder.
class MapAddressTest : public MapFixture {
protected:
    // The callback returns a copy of the settings as they are when it is called, which lets a test
    // switch a service on or off after the window is built.
    MapAddressTest() {
        window = MakeWindow({"user"});
        window->GeocoderOptions = [this] { return settings; };
    }
    // Built on first use and then shared by all tests of the process, so callers get a constant
    // reference.
    static const std::vector<HousePoint> &Houses() {
        static const std::vector<HousePoint> houses = StreetAddresses::Houses(GeocoderServer::Lines());
        return houses;
    }
    // Takes a house from the middle of the list; with an empty list at(0) throws instead of
    // reading past the end.
    static const HousePoint &SomeHouse() { return Houses().at(Houses().size() / 2); }
    void UseDemoTiles() {
        // Write returns an error text, empty on success. A failing assertion leaves this helper
        // only, not the test that called it.
        ASSERT_EQ(AddressTiles::Write(Houses(), dataHome.FilePath("address")), QString());
        window->SetAddressBaseFolder(dataHome.FilePath("address"));
    }
    void UseNominatim() { settings.NominatimServer = geocoder.HostAndPort(); }
    // Geonames needs both values; clearing the user is enough to switch it off.
    void UseGeonames() {
        settings.GeonamesServer = geocoder.HostAndPort();
        settings.GeonamesUser = "demo";
    }
    void AddZone(const QString &name, GeoPoint centre) {
        TZone zone;
        zone.Name = name;
        zone.Radius = 500;
        zone.Points = {{centre.Lat, centre.Lon}};
        // The key is fixed, so a second call replaces the first zone.
        window->Zones[3] = zone;
    }

    // The window is declared last and so destroyed first, while the settings its callback reads
    // and the server it asks still exist.
    GeocoderServer geocoder;
    TGeocoderSettings settings;
    std::unique_ptr<TIMapShowForm> window;
};

} // namespace

TEST_F(MapAddressTest, WithoutSettingsNoRequestLeavesAndNothingFoundStaysASpace) {
    const GeoPoint at = SomeHouse().At;
    // The space between the two words makes the text non-empty, so the coordinates do not replace
    // it although the fallback is on. With %ADDR% alone nothing is left and they do.
    EXPECT_EQ(window->GetAddressText("%ZONE% %ADDR%", true, at.Lat, at.Lon), " ");
    EXPECT_EQ(window->GetAddressText("%ADDR%", true, at.Lat, at.Lon), AddressText::CoordinatesText(at.Lat, at.Lon));
    EXPECT_EQ(window->GetAddressText("%ADDR%", false, at.Lat, at.Lon), "");
    EXPECT_EQ(geocoder.service.Requests(), 0);
}

TEST_F(MapAddressTest, TheAddressTilesAnswerFirstWithoutARequest) {
    UseDemoTiles();
    // Both services are ready to answer, so zero requests at the end proves that the tiles were
    // enough.
    UseNominatim();
    UseGeonames();
    const HousePoint &house = SomeHouse();
    AddZone("Depot", house.At);
    EXPECT_EQ(window->GetAddressText("%ZONE% %_ADDR_%", true, house.At.Lat, house.At.Lon), "Depot " + house.Address);
    // A point 0.00001 degrees to the side, about a metre, still gets the address of the same
    // house.
    EXPECT_EQ(window->GetAddressText("%_ZONE_% %ADDR_OR_COORDS% ", false, house.At.Lat + 0.00001, house.At.Lon),
              "Зона 'Depot' " + house.Address + " ");
    EXPECT_EQ(geocoder.service.Requests(), 0);
}

TEST_F(MapAddressTest, WithoutATileAddressGeonamesThenNominatimAreAsked) {
    UseNominatim();
    UseGeonames();
    const GeoPoint at = SomeHouse().At;
    const QString crossing = window->GetAddressText("%ADDR%", true, at.Lat, at.Lon);
    EXPECT_TRUE(crossing.contains(" \\ ")) << crossing.toStdString();
    EXPECT_TRUE(QRegularExpression(", дист. \\d+\\.\\d\\d km$").match(crossing).hasMatch()) << crossing.toStdString();
    // The flag does more than allow the coordinates: without it the distance is left off the
    // crossing too.
    EXPECT_FALSE(window->GetAddressText("%ADDR%", false, at.Lat, at.Lon).contains("дист."));
    // Two lookups made two requests, so Nominatim is not asked when Geonames has found a crossing.
    EXPECT_EQ(geocoder.service.Requests(), 2);

    // Without its user Geonames is skipped, and the third request goes to Nominatim.
    settings.GeonamesUser.clear();
    // The expected house is the one nearest to the point in the server's own street data, so the
    // test does not assume which house that is.
    const std::optional<StreetIndex::Nearest> house = GeocoderServer::Streets().NearestHouse(at);
    ASSERT_TRUE(house);
    EXPECT_EQ(window->GetAddressText("%ADDR%", true, at.Lat, at.Lon),
              house->HouseNumber + ", " + house->Street + ", Демоград");
    EXPECT_EQ(geocoder.service.Requests(), 3);
}

TEST_F(MapAddressTest, FailingServicesGiveTheCoordinates) {
    UseNominatim();
    const GeoPoint at = SomeHouse().At;
    AddZone("Depot", at);
    const QString coordinates = AddressText::CoordinatesText(at.Lat, at.Lon);
    // With each of these failures the service gives no address but raises no error to the text:
    // the fallback works for an empty result, and "Depot " is kept because the zone was found.
    for (auto failure : {GeocoderService::Failure::Status500, GeocoderService::Failure::EmptyBody,
                         GeocoderService::Failure::MalformedXml}) {
        geocoder.service.SetFailure(failure);
        EXPECT_EQ(window->GetAddressText("%ADDR%", true, at.Lat, at.Lon), coordinates);
        EXPECT_EQ(window->GetAddressText("%ZONE% %ADDR%", true, at.Lat, at.Lon), "Depot ");
    }
    // No answer in time is an error: the whole text is the coordinates.
    geocoder.service.SetFailure(GeocoderService::Failure::Slow);
    // The answer takes 1000 ms while the client waits 200 ms, which leaves a wide margin on a busy
    // machine.
    geocoder.service.SetSlowDelayMs(1000);
    settings.TimeoutMs = 200;
    // Unlike an empty answer, a timeout discards the zone already found and ignores that the
    // fallback is off.
    EXPECT_EQ(window->GetAddressText("%ZONE% %ADDR%", false, at.Lat, at.Lon), coordinates);
    // A server setting that is not a host sends nothing.
    geocoder.service.SetFailure(GeocoderService::Failure::None);
    // The failed requests above were counted too, so the check compares with this number and not
    // with zero.
    const int before = geocoder.service.Requests();
    settings.NominatimServer = geocoder.HostAndPort() + "/reverse?x=";
    EXPECT_EQ(window->GetAddressText("%ADDR%", false, at.Lat, at.Lon), "");
    EXPECT_EQ(geocoder.service.Requests(), before);
}

namespace {

// The find box of a working map, with the main window's kind of client.
class AddressSearchTest : public MapAddressTest {
protected:
    AddressSearchTest() {
        window->InitMap(2);
        window->MapWindow->Resize(800, 600);
        window->MapWindow->ZoomToTileLevel(12);
        client.InThread = true;
        search.Beep = [this] { ++beeps; };
        // Both searches go to the same server; LastSearch, which stays empty for the Google one,
        // tells them apart.
        settings.SearchNominatimUrl = QUrl("http://" + geocoder.HostAndPort());
        settings.GoogleGeocoderUrl = QUrl("http://" + geocoder.HostAndPort());
    }
    void Search(const QString &find, const QString &town = QString()) {
        window->FindEdit->setText(find);
        window->TownEdit->setText(town);
        search.Run();
    }

    TSwinHttp client;
    // Given both the window and the client, so it is declared after the client and destroyed
    // before it.
    TAddressSearch search{*window, client};
    int beeps = 0;
};

} // namespace

TEST_F(AddressSearchTest, TypedCoordinatesAreShownAtOnce) {
    Search("  N55.1 E61.2 ");
    // The text is trimmed in the edit box itself, and the marker takes its name from the trimmed
    // text.
    EXPECT_EQ(window->FindEdit->text(), "N55.1 E61.2");
    EXPECT_TRUE(window->Marker.Shown);
    // Y holds the latitude and X the longitude.
    EXPECT_DOUBLE_EQ(window->Marker.Y, 55.1);
    EXPECT_DOUBLE_EQ(window->Marker.X, 61.2);
    EXPECT_EQ(window->Marker.Name, "N55.1 E61.2");
    EXPECT_EQ(window->Marker.Text2, "Place:");
    EXPECT_NEAR(window->MapWindow->Latitude(), 55.1, 1e-6);
    EXPECT_NEAR(window->MapWindow->Longitude(), 61.2, 1e-6);
    EXPECT_EQ(window->MapWindow->CurrentZoom(), 12);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 10000);
    // A decimal comma works as well as a dot, and S and W make the values negative.
    Search("S33,75 W0,5000");
    EXPECT_DOUBLE_EQ(window->Marker.Y, -33.75);
    EXPECT_DOUBLE_EQ(window->Marker.X, -0.5);

    // This has the form of coordinates, so it is refused on the spot and not passed on to the
    // geocoder as an address.
    Search("N85.1 E461.2"); // beyond -360..360
    EXPECT_FALSE(window->Marker.Shown);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(boxes.boxes, QStringList{"The specified address is not found!"});
    EXPECT_EQ(geocoder.service.Requests(), 0);
}

TEST_F(AddressSearchTest, OtherTextsGoToNominatimWithTheTownIntact) {
    // Near misses of the coordinate form: the first has no decimals in its latitude, the other two
    // have one digit before the separator. They are searched as ordinary addresses.
    for (const QString &text : {QString("N55 E61.2"), QString("S9.1 E61.2000"), QString("N0.5 E61.2000")}) {
        Search(text);
        ASSERT_EVENTUALLY(beeps > 0);
        // The comma and space are sent even when the town is empty.
        EXPECT_EQ(geocoder.service.LastSearch(), text + ", ");
        // Reset so that the next wait is not satisfied by the beep of the previous text.
        beeps = 0;
    }
    EXPECT_EQ(boxes.boxes.size(), 3);

    const HousePoint &house = SomeHouse();
    Search(house.Address, "Demo & #1");
    ASSERT_EVENTUALLY(window->Marker.Shown);
    EXPECT_EQ(geocoder.service.LastSearch(), house.Address + ", Demo & #1");
    EXPECT_NEAR(window->Marker.Y, house.At.Lat, 1e-6);
    EXPECT_NEAR(window->Marker.X, house.At.Lon, 1e-6);
    EXPECT_EQ(window->Marker.Name, house.Address);
    EXPECT_EQ(window->Marker.Text2, "Demo & #1");
    EXPECT_NEAR(window->MapWindow->Latitude(), house.At.Lat, 1e-6);
    Search(house.Address);
    // The marker is still shown from the search before, so waiting for Shown would pass at once.
    // The town text, two spaces when no town was given, is what changes.
    ASSERT_EVENTUALLY(window->Marker.Text2 == "  ");
}

TEST_F(AddressSearchTest, TheGoogleProvidersSearchWithTheGoogleGeocoder) {
    const HousePoint &house = SomeHouse();
    for (int provider : {6, 9}) {
        window->MapWindow->Tiles().SetProviderId(provider);
        // Otherwise the marker of the first provider would end the wait for the second one too
        // early.
        window->HideMarker();
        Search(house.Address, "Демоград");
        ASSERT_EVENTUALLY(window->Marker.Shown);
        EXPECT_NEAR(window->Marker.Y, house.At.Lat, 1e-6);
        EXPECT_EQ(geocoder.service.LastSearch(), "") << "the Nominatim search was asked";
    }
    // Provider 9 is still selected, so this miss comes from the Google search.
    Search("Nowhere street");
    ASSERT_EVENTUALLY(beeps == 1);
    EXPECT_FALSE(window->Marker.Shown);
}

TEST_F(AddressSearchTest, WithoutAServerNothingIsSentAndTheDispatcherIsTold) {
    // NominatimServer is empty as well, so no URL can be built. The failure is reported inside
    // Run, which is why nothing is waited for here.
    settings.SearchNominatimUrl = QUrl();
    Search("Lenina 5");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(geocoder.service.Requests(), 0);
}
