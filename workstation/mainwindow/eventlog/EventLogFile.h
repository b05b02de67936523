#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/mainwindow/link/EventLogRec.h"

#include <QString>
#include <QtGlobal>

// The event log's day files: <user folder>/Logs/<sub-folder>/<dd_mm_yy>.dsp,
// each a plain sequence of 32-byte TEventLogRec records in the order received.
namespace EventLogFiles {

QString Folder(const QString &userFolder, const QString &subFolder);
QString DayPath(const QString &userFolder, const QString &subFolder, TDateTime day);

} // namespace EventLogFiles

// The day file being written. It is held under an exclusive advisory lock
// while open, so that a second workstation with the same user folder and
// group cannot write it; readers take no lock and are never blocked.
class TEventDayFile {
public:
    TEventDayFile() = default;
    ~TEventDayFile() { Close(); }
    TEventDayFile(const TEventDayFile &) = delete;
    TEventDayFile &operator=(const TEventDayFile &) = delete;

    // Creates the file when absent. False, with the system's reason, when it
    // cannot be opened or another holds it.
    bool Open(const QString &path, QString *error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }
    QString Path() const { return path_; }
    // Appends the record whole or not at all; false when not open or not written.
    bool Append(const TEventLogRec &record);
    // Flushes and closes; the lock goes with the file.
    void Close();

private:
    int fd_ = -1;
    QString path_;
};

// A day file read for showing: read-only, shared with its writer.
class TEventViewFile {
public:
    TEventViewFile() = default;
    ~TEventViewFile() { Close(); }
    TEventViewFile(const TEventViewFile &) = delete;
    TEventViewFile &operator=(const TEventViewFile &) = delete;

    // Only an existing file opens; false leaves no file.
    bool Open(const QString &path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    // Whole records in the file now: its size / 32; 0 without a file.
    qint64 Count() const;
    // False when the record at the index cannot be read in full.
    bool Read(qint64 index, TEventLogRec &record) const;

private:
    int fd_ = -1;
};
