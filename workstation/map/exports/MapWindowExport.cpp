#include "workstation/map/exports/MapWindowExport.h"

#include "workstation/core/Messenger.h"
#include "workstation/map/exports/TrackExportFormats.h"

#include "platform/files/AtomicFile.h"

#include <QApplication>

#include <exception>

namespace {

// The path when its points may be read here: not one still loading.
const TTrackContainer *SettledTrack(const TTrackSet &tracks, quint32 key) {
    const auto it = tracks.find(key);
    if (it == tracks.end() || !it->second || !it->second->IsSettled())
        return nullptr;
    return it->second.get();
}

void ShowError(TMessenger &messenger, const QString &text) {
    QApplication::beep();
    messenger.ShowError(text);
}

// The file and, when known, why the system would not write it.
QString WriteError(const QString &fileName, const QString &reason = QString()) {
    const QString text = TMapWindowExport::tr("It was not possible to save a route to file: ") + u'\n' + fileName;
    return reason.isEmpty() ? text : text + u'\n' + reason;
}

// Collects the lines, then writes them whole: a failed collection still
// writes what was collected, a failed write leaves the previous file. A path
// that is loading or gone writes nothing.
bool SaveCollected(TMessenger &messenger, const TTrackContainer *track, const QString &fileName,
                   const QString &collectError, bool utf8,
                   const std::function<void(QStringList &, const TTrackContainer &)> &collect) {
    if (!track) {
        ShowError(messenger, collectError);
        return false;
    }
    QStringList lines;
    bool collected = true;
    try {
        collect(lines, *track);
    } catch (const std::exception &) {
        collected = false;
        ShowError(messenger, collectError);
    }
    TAtomicFile file(fileName);
    if (!file.Commit(utf8 ? TrackExport::Utf8Text(lines) : TrackExport::SingleByteText(lines))) {
        ShowError(messenger, WriteError(fileName, file.ErrorString()));
        return false;
    }
    return collected;
}

} // namespace

TMapWindowExport::TMapWindowExport(const TTrackSet &paths, TMessenger *const &messenger)
    : paths_(paths), messenger_(messenger) {}

bool TMapWindowExport::SaveAsPolishMap(const QString &fileName, const QString &caption, quint32 key) {
    return SaveCollected(*messenger_, SettledTrack(paths_, key), fileName,
                         tr("It was not possible to save a route ") + caption + u'!', false,
                         [&](QStringList &lines, const TTrackContainer &track) {
                             TrackExport::AppendPolishMapLines(lines, caption, track.Points);
                         });
}

bool TMapWindowExport::SaveAsKml(const QString &fileName, const QString &caption, quint32 key,
                                 const QString &period) {
    return SaveCollected(*messenger_, SettledTrack(paths_, key), fileName,
                         tr("It was not possible to save a route to file: ") + caption + u'!', true,
                         [&](QStringList &lines, const TTrackContainer &track) {
                             TrackExport::AppendKmlLines(lines, caption, period, track.Points);
                         });
}

bool TMapWindowExport::SaveAsSql(const QString &fileName, const QString &caption, quint32 key) {
    return SaveCollected(*messenger_, SettledTrack(paths_, key), fileName,
                         tr("It was not possible to save a route ") + caption + u'!', false,
                         [](QStringList &lines, const TTrackContainer &track) {
                             TrackExport::AppendSqlLines(lines, track.ObjectId, track.Points);
                         });
}

bool TMapWindowExport::SaveAsGpx(const QString &fileName, const QString &caption, quint32 key) {
    const TTrackContainer *track = SettledTrack(paths_, key);
    const QString collectError = tr("It was not possible to save a route to file: ") + caption + u'!';
    if (!track) {
        ShowError(*messenger_, collectError);
        return false;
    }
    // A copy: the message loop runs between the points and may drop or
    // reload the path.
    const TTrackPointSet points = track->Points;
    try {
        TrackExport::WriteGpx(fileName, caption, points, [] { QCoreApplication::processEvents(); });
    } catch (const std::exception &error) {
        // Not written, or not whole: the previous file stays; the reason is the system's.
        ShowError(*messenger_, WriteError(fileName, QString::fromStdString(error.what())));
        return false;
    }
    return true;
}
