/*
 * Runs the map window's address command over a house of the demo town and checks the marker it
 * leaves. The fixture directs the window to a local geocoder, opens the pop-up over the house and
 * executes the command. With address tiles written beforehand the answer is there as soon as the
 * command returns; otherwise it arrives through AsyncClient, and the test waits until no request
 * is running.
 */
#include "tests/standin/GeocoderServerFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/ScopedDataHome.h"

#include "platform/http/SwinHttp.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "standin/generator/AddressTiles.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/MapWindow2.h"

#include <QTimer>
#include <memory>

namespace {

class TSilentBoxes : public TMessenger {
public:
    void ShowError(const QString &) override {}
    void ShowMessage(const QString &) override {}
    bool Ask(const QString &) override { return false; }
};

// "Find the address" on a house of the demo town, with the stand-in's
// geocoder as the public reverse geocoder.
class MapAddressCommandTest : public ::testing::Test {
protected:
    MapAddressCommandTest() {
        window = std::make_unique<TIMapShowForm>(nullptr, nullptr);
        window->Messenger = &boxes;
        window->TileCacheFolders = {dataHome.FilePath("user")};
        // The lambda reads the settings when the window asks for them, so the geocoder's URL may
        // be filled in further down.
        window->GeocoderOptions = [this] { return settings; };
        window->AddressFormat = QStringLiteral("%ADDR%");
        window->InitMap(2);
        window->MapWindow->Resize(800, 600);
        settings.PublicNominatimUrl = QUrl(QStringLiteral("http://") + geocoder.HostAndPort());
    }
    static const HousePoint &House() {
        // Built once and kept for the whole run, so the returned reference stays valid between
        // tests. An empty list makes at() throw.
        static const std::vector<HousePoint> houses = StreetAddresses::Houses(GeocoderServer::Lines());
        return houses.at(houses.size() / 3);
    }
    // The pop-up was opened over the house.
    void OpenPopupAtHouse() {
        // The map is centred first so that the house's pixel lies inside the 800 x 600 view when
        // the click is sent there.
        window->CenterOnPoint(House().At.Lat, House().At.Lon);
        double x = 0, y = 0;
        ASSERT_TRUE(window->LatLonToPixel(House().At.Lat, House().At.Lon, x, y));
        window->MapWindowMouseDown(2, 0, int(x), int(y));
    }
    // Runs the command and waits for its answer, when one was asked for.
    void FindAddressAndWait() {
        window->ActionAddressExecute(nullptr);
        ASSERT_EVENTUALLY(window->AsyncClient->RunningRequests() == 0);
    }

    TScopedDataHome dataHome;
    TSilentBoxes boxes;
    GeocoderServer geocoder;
    TGeocoderSettings settings;
    // Declared last and so destroyed first, while the boxes and settings it refers to still exist.
    std::unique_ptr<TIMapShowForm> window;
};

TEST_F(MapAddressCommandTest, ACachedAddressIsShownWithoutARequestAndASecondCommandKeepsTheMarker) {
    ASSERT_EQ(AddressTiles::Write(StreetAddresses::Houses(GeocoderServer::Lines()), dataHome.FilePath("address")),
              QString());
    window->SetAddressBaseFolder(dataHome.FilePath("address"));
    OpenPopupAtHouse();
    window->ActionAddressExecute(nullptr);
    EXPECT_TRUE(window->Marker.Shown);
    EXPECT_EQ(window->Marker.Text2, House().Address);
    EXPECT_EQ(geocoder.service.Requests(), 0);
    ASSERT_TRUE(window->Timer1->isActive());
    // Read straight after the first command, as the lower bound for the second: running it again
    // may not shorten the time left or stop the timer.
    const int firstLeft = window->Timer1->remainingTime();
    window->ActionAddressExecute(nullptr);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_GE(window->Timer1->remainingTime(), firstLeft);
    EXPECT_GT(window->Timer1->remainingTime(), 9000);
}

TEST_F(MapAddressCommandTest, WithoutACachedAddressTheGeocoderIsAskedAndItsFirstResultShown) {
    OpenPopupAtHouse();
    FindAddressAndWait();
    EXPECT_EQ(geocoder.service.Requests(), 1);
    EXPECT_TRUE(window->Marker.Shown);
    EXPECT_FALSE(window->Marker.Text2.trimmed().isEmpty());
    // The tolerance of 0.001 degrees of latitude is about 111 metres.
    EXPECT_NEAR(window->Marker.Y, House().At.Lat, 1e-3);
}

TEST_F(MapAddressCommandTest, AFailedRequestShowsNothing) {
    OpenPopupAtHouse();
    for (auto failure : {GeocoderService::Failure::Status500, GeocoderService::Failure::EmptyBody,
                         GeocoderService::Failure::MalformedXml}) {
        geocoder.service.SetFailure(failure);
        FindAddressAndWait();
        EXPECT_FALSE(window->Marker.Shown);
    }
}

} // namespace
