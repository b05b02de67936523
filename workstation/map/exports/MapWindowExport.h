#pragma once

#include "workstation/core/TrackRecords.h"

#include <QCoreApplication>

class TMessenger;

// The path export files of the window's paths by key (see
// TrackExportFormats); errors are shown after the beep. Each call is false
// when the file was not written whole.
class TMapWindowExport {
    Q_DECLARE_TR_FUNCTIONS(TMapWindowExport)

public:
    TMapWindowExport(const TTrackSet &paths, TMessenger *const &messenger);

    bool SaveAsPolishMap(const QString &fileName, const QString &caption, quint32 key);
    bool SaveAsGpx(const QString &fileName, const QString &caption, quint32 key);
    bool SaveAsKml(const QString &fileName, const QString &caption, quint32 key, const QString &period);
    bool SaveAsSql(const QString &fileName, const QString &caption, quint32 key);

private:
    const TTrackSet &paths_;
    TMessenger *const &messenger_;
};
