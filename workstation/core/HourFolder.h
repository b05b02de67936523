#pragma once

#include <QString>

#include <functional>

// An object's cache folder held open, so that the many hour files of a run
// are read and written by name within it rather than each by its whole path.
// A folder that cannot be opened reads and writes no hour.
//
// The dispatcher may move the whole hour cache aside while runs hold its
// folders open: a folder opened before the move is opened again by its path
// (made anew there) at its next use, and no hour is written during the move.
class THourFolder {
public:
    explicit THourFolder(const QString &objectFolder);
    ~THourFolder();
    THourFolder(const THourFolder &) = delete;
    THourFolder &operator=(const THourFolder &) = delete;

    const QString &Path() const { return path_; }
    // -1 when the folder cannot be opened.
    int Fd() const;

    // Held while an hour is written into a folder.
    class TWriting {
    public:
        TWriting();
        ~TWriting();
        TWriting(const TWriting &) = delete;
        TWriting &operator=(const TWriting &) = delete;
    };

    // Runs `move` while no hour is written, then sends every open folder to
    // its path again.
    static void MoveCache(const std::function<void()> &move);

private:
    void Open() const;

    QString path_;
    // Opened again after a move; that is no change the user sees.
    mutable int fd_ = -1;
    mutable unsigned moves_ = 0;
};
