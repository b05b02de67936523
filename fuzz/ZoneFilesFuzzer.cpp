// The geofence files: the first byte chooses the reader (list file, control
// points, point file), the rest is the file. A reader gives zones whose
// points lie on the earth, or its error; nothing else may come out.

#include "fuzz/FuzzInput.h"
#include "workstation/core/PlaceRange.h"
#include "workstation/map/geofences/ZoneFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    using Reader = std::vector<TZone> (*)(const QString &);
    static const Reader readers[] = {ZoneFiles::ReadZoneList, ZoneFiles::ReadCplFile, ZoneFiles::ReadChpFile};
    static const char *const names[] = {"input.zlt", "input.cpl", "input.chp"};
    const int which = data[0] % 3;
    const QString path = FuzzInput::AsFile(data + 1, size - 1, QString::fromLatin1(names[which]));
    try {
        std::size_t points = 0;
        for (const TZone &zone : readers[which](path)) {
            for (const TZonePoint &point : zone.Points)
                FuzzInput::Require(PlaceRange::IsWorldPlace(point.Lon, point.Lat));
            points += zone.Points.size();
        }
        // Memory in proportion to the file: no more points than characters.
        FuzzInput::Require(points <= size);
    } catch (const EZoneFileError &) {
    }
    return 0;
}
