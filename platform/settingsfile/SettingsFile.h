#pragma once

#include <QString>

// settings.ini, the one file the connection chooser and the workstation
// share: section [Common], key BaseName (written by the chooser) and the keys
// BaseName2 and BaseName3 (read by the workstation only), each a connection
// text (see ConnectionText).
class SettingsFile {
public:
    // "settings.ini" in the folder of the running program.
    static QString BesideProgram();
    // The workstation's file: its command line, else the one beside the program.
    static QString ForWorkstation(const QString &commandLine);

    explicit SettingsFile(const QString &path) : path_(path) {}
    QString Path() const { return path_; }

    // A missing file or key reads as the empty text. Readers throw
    // EIniFileException when the file exists but cannot be read.
    QString BaseName() const;
    // Each defaults to BaseName.
    QString BaseName2() const;
    QString BaseName3() const;

    // Replaces BaseName and keeps every other key of the file; creates the
    // file when missing. Throws EIniFileException when it cannot be written.
    void WriteBaseName(const QString &value);

private:
    QString Read(const QString &key, const QString &defaultValue) const;

    QString path_;
};
