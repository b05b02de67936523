#pragma once

#include <QString>

#include <functional>

// Deleting folders with everything in them, read-only entries included.
// Symbolic links are removed as links: nothing outside the folder is touched.
// Single failures are passed over; what could not go stays. `stopped`, when
// given, is asked before each entry: once it answers true the rest stays.
namespace FolderTree {

using TStopped = std::function<bool()>;

// Removes everything inside the folder, keeping the folder.
void RemoveContents(const QString &folder, const TStopped &stopped = {});
// Removes the folder with its contents; an empty path does nothing.
void RemoveTree(const QString &folder, const TStopped &stopped = {});
// Removes every file and link under the folder whose contents were stamped
// before `nsecs` (since the epoch, see ContentsStampNsecs), keeping the
// folders and what was written since.
// True when none such is left.
bool RemoveChangedBefore(const QString &folder, qint64 nsecs, const TStopped &stopped = {});

} // namespace FolderTree
