#include "platform/folders/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions OwnerAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

namespace FolderTree {

void RemoveContents(const QString &folder, const TStopped &stopped) {
    // A folder without write or search permission cannot give up its entries.
    QFile::setPermissions(folder, QFile::permissions(folder) | OwnerAll);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (stopped && stopped())
            return;
        if (entry.isDir() && !entry.isSymLink()) {
            RemoveTree(entry.absoluteFilePath(), stopped);
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

void RemoveTree(const QString &folder, const TStopped &stopped) {
    if (folder.isEmpty())
        return;
    if (QFileInfo(folder).isSymLink()) {
        QFile::remove(folder);
        return;
    }
    RemoveContents(folder, stopped);
    QDir().rmdir(folder);
}

} // namespace FolderTree
