#pragma once

#include <QString>

// A file written beside its final name and renamed over it only when it is
// complete, so a failed write leaves the old file as it was.
class TReplacingFile {
public:
    explicit TReplacingFile(const QString &target);
    ~TReplacingFile(); // removes the temporary file unless committed
    TReplacingFile(const TReplacingFile &) = delete;
    TReplacingFile &operator=(const TReplacingFile &) = delete;

    // Empty when the temporary file could not be made; Error() tells why.
    QString TemporaryPath() const { return temporary_; }
    bool Commit();
    QString Error() const { return error_; }

private:
    QString target_;
    QString temporary_;
    QString error_;
    bool committed_ = false;
};

// The name to write a spreadsheet under: the name itself, or, while a
// spreadsheet program holds it open (its lock file ".~lock.<name>#" lies
// beside it), "<base>_2.<suffix>", "<base>_3.<suffix>"... , the first that is
// not open.
QString FreeSpreadsheetName(const QString &path);
