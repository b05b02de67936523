#pragma once

#include <QString>

// Deleting folders with everything in them, read-only entries included.
// Symbolic links are removed as links: nothing outside the folder is touched.
// Single failures are passed over; what could not go stays.
namespace FolderTree {

// Removes everything inside the folder, keeping the folder.
void RemoveContents(const QString &folder);
// Removes the folder with its contents; an empty path does nothing.
void RemoveTree(const QString &folder);

} // namespace FolderTree
