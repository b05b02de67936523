// "Save to file" of the paths list: the type chosen in the save dialog picks
// the writer, and the raw track file is written here.
#include "workstation/paths/PathsList.h"

#include "workstation/core/Messenger.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/RawTrackFile.h"

#include <QApplication>
#include <QFileDialog>

#include <algorithm>

namespace {

// The save dialog's entries, in the order of its filter list.
enum TExportType { ExportPolishMap, ExportSql, ExportKml, ExportGpx, ExportDat };

const char *const Suffixes[] = {"mp", "sql", "kml", "gpx", "dat"};

} // namespace

void TPathsList::SaveDialog1TypeChange(const QString &filter) {
    const qsizetype type = SaveDialog1->nameFilters().indexOf(filter);
    // A name typed without extension takes the one of the type on show.
    if (type >= 0 && type <= ExportDat)
        SaveDialog1->setDefaultSuffix(QString::fromLatin1(Suffixes[type]));
    if (type == ExportDat)
        SaveDialog1->selectFile(QStringLiteral("sim.dat"));
}

void TPathsList::ActionExportTrackExecute() {
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    // The type on show is the one whose extension a bare name gets: the last one written.
    const QString suffix = SaveDialog1->defaultSuffix();
    const auto last = std::find_if(std::begin(Suffixes), std::end(Suffixes),
                                   [&suffix](const char *known) { return suffix == QLatin1String(known); });
    if (last != std::end(Suffixes))
        SaveDialog1->selectNameFilter(SaveDialog1->nameFilters().value(last - std::begin(Suffixes)));
    if (RunModal(*SaveDialog1) != QDialog::Accepted || !Map || !Map() || SaveDialog1->selectedFiles().isEmpty())
        return;
    const int type = int(SaveDialog1->nameFilters().indexOf(SaveDialog1->selectedNameFilter()));
    if (type < 0 || type > ExportDat)
        return;
    // The suffix of the type written is the one proposed next time.
    SaveDialog1->setDefaultSuffix(QString::fromLatin1(Suffixes[type]));
    WritePath(type, SaveDialog1->selectedFiles().constFirst(), *row);
}

void TPathsList::WritePath(int type, const QString &fileName, QTreeWidgetItem &row) {
    TIMapShowForm &map = *Map();
    const quint32 pathId = PathId(row);
    switch (type) {
    case ExportPolishMap:
        map.SaveTrackAsPolishMap(fileName, row.text(0), pathId);
        break;
    case ExportSql:
        map.SaveTrackAsSQL(fileName, row.text(0), pathId);
        break;
    case ExportKml:
        map.SaveTrackAsKML(fileName, row.text(0), pathId, u'(' + row.text(1) + u'-' + row.text(2) + u')');
        break;
    case ExportGpx:
        map.SaveTrackAsGPX(fileName, row.text(0), pathId);
        break;
    case ExportDat:
        SaveTrackAsDat(fileName, pathId);
        break;
    }
}

bool TPathsList::SaveTrackAsDat(const QString &fileName, quint32 pathId) {
    TIMapShowForm *map = Map ? Map() : nullptr;
    if (!map)
        return false;
    // Its own reference and points: a close or a reload during the pumps
    // cannot pull them away.
    const std::shared_ptr<TTrackContainer> path = PathEntry(pathId);
    const TTrackPointSet points = path->IsSettled() ? path->Points : TTrackPointSet();
    QString reason;
    if (RawTrackFile::Write(fileName, points, [] { QCoreApplication::processEvents(); }, reason))
        return true;
    QApplication::beep();
    if (Messenger)
        Messenger->ShowError(tr("It was not possible to save a route to file: ") + fileName + u'!' + u'\n' + reason);
    return false;
}
