#pragma once

#include "workstation/core/HourFolder.h"
#include "workstation/core/TrackCacheRecord.h"

#include <QByteArray>
#include <QString>

#include <span>

// Writes the hour files of one object's cache folder, the folder opened once
// for all of them. A new hour is written into a file without a name, which
// gets the hour's name only once it holds the whole hour: no reader ever sees
// part of it, and a writer that fails or is killed meanwhile leaves nothing
// behind, not even a temporary file. An hour that replaces an existing file
// goes through a temporary file renamed over it. An hour without rows whose
// file is not there yet is created empty in one step. Files are not synced
// (see WriteHourFile).
class THourFileWriter {
public:
    explicit THourFileWriter(const QString &objectFolder);
    THourFileWriter(const THourFileWriter &) = delete;
    THourFileWriter &operator=(const THourFileWriter &) = delete;

    // fileName: the hour's name in the folder ("dd_mm_yy_hh"). On failure no
    // file is left and an existing one stays as it was.
    bool Write(const QString &fileName, std::span<const TTrackCacheRec> records);
    // The folder held open, for reading its hours as well.
    const THourFolder &Folder() const { return folder_; }

private:
    enum class TNew { Written, Failed, NotNew };
    TNew WriteNew(const QByteArray &name, std::span<const TTrackCacheRec> records);
    bool Replace(const QString &fileName, std::span<const TTrackCacheRec> records);

    THourFolder folder_;
};
