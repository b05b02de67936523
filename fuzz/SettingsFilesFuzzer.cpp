// The settings-file formats the program reads from outside: the first byte
// chooses the groups file, the object-state file, the report list, the local
// layers list, the map catalogue or a skin; the rest is the file. Each is
// read in full; positions taken from a state file lie on the earth.

#include "fuzz/FuzzInput.h"
#include "platform/inifile/IniFile.h"
#include "platform/theme/Theme.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/PlaceRange.h"
#include "workstation/map/locallayers/LocalMapsFile.h"
#include "workstation/map/catalogue/MapCatalogue.h"
#include "workstation/mainwindow/objecttree/GroupsFile.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"
#include "workstation/mainwindow/reportsmenu/ReportListFile.h"

namespace {

void ReadStates(const QString &path) {
    const TMemIniFile file(path);
    for (const QString &section : file.ReadSections()) {
        const std::optional<qint64> id = GroupsFile::ParseObjectId(section);
        if (!id)
            continue;
        TSMovePoint object;
        object.Sensors[1].StatusText = QStringLiteral("x");
        object.Sensors[2];
        ObjectStateFile::Load(file, *id, object, 46000, {});
        FuzzInput::Require(PlaceRange::IsWorldPlace(object.X, object.Y));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const int which = data[0] % 6;
    const QString path = FuzzInput::AsFile(data + 1, size - 1, QStringLiteral("input.ini"));
    switch (which) {
    case 0:
        try {
            GroupsFile::Read(path);
        } catch (const EGroupsFileError &) {
        }
        break;
    case 1:
        ReadStates(path);
        break;
    case 2:
        FuzzInput::Require(!ReportListFile::Read(path).empty());
        break;
    case 3:
        LocalMapsFile::Read(path);
        break;
    case 4: {
        const TMemIniFile catalogue(path);
        MapCatalogue::ReadMenu(catalogue);
        MapCatalogue::IsProviderOnline(catalogue, 1);
        break;
    }
    default:
        TSkin::Load(path);
        break;
    }
    return 0;
}
