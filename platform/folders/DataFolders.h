#pragma once

#include <QString>

// Where the workstation keeps its files. Paths have no trailing "/".
struct DataFolders {
    QString user;   // the dispatcher's own data: hour cache, groups, logs ...
    QString common; // shared data: address cache, sounds, maps, updates
};

// The folder of the program file.
QString ProgramFolder();

// Below the data home ($XDG_DATA_HOME, or ~/.local/share): the user folder
// Kalvisto/Dispatcher and the common folder Kalvisto. When no data home is
// known or it cannot be created: the folder Dispatcher beside the program and
// the program's folder. Only the data home itself is created here.
DataFolders FindDataFolders();

// The desktop's documents folder, or the home folder where it has none:
// where files the dispatcher saves are first offered.
QString DocumentsFolder();

// Creates a folder with all its missing parents; true when it exists then.
bool ForceDirectories(const QString &path);
