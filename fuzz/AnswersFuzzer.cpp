// Answers and bodies that come from outside: the first byte chooses the
// geocoders' answers (reverse address, intersection, search, CSV search),
// an address tile's lines, a message body in rich text, an update's digest
// file, or the address lists of the parking import and of the address
// choice; the rest is the answer. A place found lies on the earth.

#include "fuzz/FuzzInput.h"
#include "platform/richtext/RtfReader.h"
#include "workstation/core/GeocoderAnswer.h"
#include "workstation/core/PlaceRange.h"
#include "workstation/map/addresses/Casher.h"
#include "workstation/map/addresses/GeocoderReplies.h"
#include "workstation/mainwindow/update/UpdateRelease.h"

namespace {

void CheckPlace(const GeocoderReplies::TFoundPlace &place) {
    if (place.State == GeocoderReplies::TFoundPlace::Found)
        FuzzInput::Require(PlaceRange::IsWorldPlace(place.Lon, place.Lat));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray answer = FuzzInput::Bytes(data + 1, size - 1);
    switch (data[0] % 9) {
    case 0:
        GeocoderReplies::NominatimAddress(answer);
        break;
    case 1:
        GeocoderReplies::GeonamesIntersection(answer, true, QStringLiteral("km"));
        break;
    case 2:
        CheckPlace(GeocoderReplies::NominatimPlace(answer));
        break;
    case 3:
        CheckPlace(GeocoderReplies::GooglePlace(answer));
        break;
    case 4: {
        TCacher cacher;
        cacher.QueryLon = 37.6;
        cacher.QueryLat = 55.75;
        for (const QByteArray &line : answer.split('\r'))
            cacher.ParseAddressLine(line);
        cacher.NearestAddressName();
        break;
    }
    case 5:
        RtfReader::toHtml(answer);
        RtfReader::toHtml(answer, 100, QStringLiteral("cut"));
        RtfReader::toPlainText(answer);
        break;
    case 6:
        UpdatePackage::DigestFromSumText(answer, QStringLiteral("01_05_07.zip"));
        break;
    default: {
        const TGeocoderAnswer parsed(answer, data[0] % 9 == 7);
        FuzzInput::Require(parsed.IsValid() || parsed.Addresses().isEmpty());
        break;
    }
    }
    return 0;
}
