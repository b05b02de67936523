/*
 * Checks that geocoding options stored before the start reach the map's address cache and geocoder
 * settings, that the find button places the marker for typed coordinates, and that options applied
 * later replace the folder.
 */
#include "MainWindowFixture.h"
#include "workstation/map/addresses/AddressSearch.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class MainWindowSearch : public MainWindowTest {
protected:
    MainWindowSearch() { WriteSettings("127.0.0.1:None"); }
};

TEST_F(MainWindowSearch, TheFindButtonSearchesAndTheMapReadsTheGeocodingOptions) {
    StoreOptions(0);
    WriteOptions(HKEY_CURRENT_USER, "\\Link", [](TRegistry &r) {
        r.WriteString("RevGecoderInet", "geo.example.org:8088");
        r.WriteString("GeonamesServer", "names.example.org");
        r.WriteString("GeonamesUser", "dispatch");
        r.WriteString("RevGecoderBase", "/srv/address");
    });
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    TIMapShowForm *map = window->MapWindow;
    // The map adds the closing slash itself: "/srv/address" is expected as "/srv/address/".
    EXPECT_EQ(map->AddressCache.Folder, window->OptionsModel().Values().RevGecoderBase + "/");
    const TGeocoderSettings settings = map->CurrentGeocoderOptions();
    EXPECT_EQ(settings.NominatimServer, "geo.example.org:8088");
    EXPECT_EQ(settings.GeonamesUser, "dispatch");
    EXPECT_EQ(settings.Language, window->Interface().Language);
    EXPECT_EQ(settings.SearchNominatimUrl.scheme(), "https");

    map->FindEdit->setText("N55.1 E61.2");
    // Coordinates typed as text give the marker's place directly, with the latitude in Y.
    map->FindButton->click();
    EXPECT_TRUE(map->Marker.Shown);
    EXPECT_DOUBLE_EQ(map->Marker.Y, 55.1);
    // The options applied later reach the address tiles; an empty folder switches them off.
    window->ApplyMapViewOptions({QString(), 14, 16, true, QString()});
    // An empty folder gets no slash, since "/" alone would name the root.
    EXPECT_EQ(map->AddressCache.Folder, "");
}

} // namespace
