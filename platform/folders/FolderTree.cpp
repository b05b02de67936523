/*
 * Deletes folder trees and old files without following symbolic links. RemoveTree and
 * RemoveContents call each other down the tree, so a folder is emptied before it is removed.
 * RemoveChangedBefore walks the tree with an iterator instead and judges each entry by its stamp.
 */
#include "platform/folders/FolderTree.h"

#include "platform/files/ContentsStamp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions OwnerAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

namespace FolderTree {

void RemoveContents(const QString &folder, const TStopped &stopped) {
    // A folder without write or search permission cannot give up its entries.
    QFile::setPermissions(folder, QFile::permissions(folder) | OwnerAll);
    // Hidden and System bring in dot files, broken links and special files; one left out would
    // keep the folder from being removed.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (stopped && stopped())
            return;
        // isDir follows a link to its target, so without the second test a linked folder's
        // contents would be deleted.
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
    // Must come before RemoveContents, which would change permissions and delete entries behind
    // the link.
    if (QFileInfo(folder).isSymLink()) {
        QFile::remove(folder);
        return;
    }
    RemoveContents(folder, stopped);
    // rmdir removes just an empty folder, so one with entries left by a stop or a failure stays.
    QDir().rmdir(folder);
}

bool RemoveChangedBefore(const QString &folder, qint64 nsecs, const TStopped &stopped) {
    bool left = false;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        // Stopping early answers false, since older files may remain among the entries not yet
        // seen.
        if (stopped && stopped())
            return false;
        const QByteArray path = QFile::encodeName(entries.next());
        // lstat describes a link itself, so its own stamp decides and not its target's.
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            continue;
        if (!S_ISDIR(info.st_mode) && ContentsStampNsecs(info) < nsecs && ::unlink(path.constData()) != 0)
            left = true;
    }
    return !left;
}

} // namespace FolderTree
