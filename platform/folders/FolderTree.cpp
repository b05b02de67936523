#include "platform/folders/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions OwnerAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

namespace FolderTree {

void RemoveContents(const QString &folder) {
    // A folder without write or search permission cannot give up its entries.
    QFile::setPermissions(folder, QFile::permissions(folder) | OwnerAll);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            RemoveTree(entry.absoluteFilePath());
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

void RemoveTree(const QString &folder) {
    if (folder.isEmpty())
        return;
    if (QFileInfo(folder).isSymLink()) {
        QFile::remove(folder);
        return;
    }
    RemoveContents(folder);
    QDir().rmdir(folder);
}

} // namespace FolderTree
