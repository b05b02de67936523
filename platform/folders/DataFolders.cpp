/*
 * Chooses the folders for data and documents from the environment, with the program's own folder
 * or the home folder as fallback. FindDataFolders takes the data home, creates it if needed, and
 * derives both paths from it.
 */
#include "platform/folders/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString DataHome() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative value is ignored, and HOME is tried instead.
    if (QDir::isAbsolutePath(fromEnvironment))
        return QDir::cleanPath(fromEnvironment);
    const QString home = qEnvironmentVariable("HOME");
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home + QStringLiteral("/.local/share")) : QString();
}

} // namespace

// Resolves the link to the running program, so the working directory does not matter.
QString ProgramFolder() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(); }

DataFolders FindDataFolders() {
    const QString home = DataHome();
    if (home.isEmpty() || !ForceDirectories(home))
        return {ProgramFolder() + QStringLiteral("/Dispatcher"), ProgramFolder()};
    return {home + QStringLiteral("/Kalvisto/Dispatcher"), home + QStringLiteral("/Kalvisto")};
}

bool ForceDirectories(const QString &path) { return !path.isEmpty() && QDir().mkpath(path); }

QString DocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The desktop may name a documents folder that does not exist.
    return folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder;
}
