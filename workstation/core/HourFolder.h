#pragma once

#include <QString>

// An object's cache folder held open, so that the many hour files of a run
// are read and written by name within it rather than each by its whole path.
// A folder that cannot be opened reads and writes no hour.
class THourFolder {
public:
    explicit THourFolder(const QString &objectFolder);
    ~THourFolder();
    THourFolder(const THourFolder &) = delete;
    THourFolder &operator=(const THourFolder &) = delete;

    const QString &Path() const { return path_; }
    int Fd() const { return fd_; }

private:
    QString path_;
    int fd_;
};
