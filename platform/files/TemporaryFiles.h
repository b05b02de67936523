#pragma once

#include <QByteArray>
#include <QString>

// The temporary files the program writes beside a file it replaces carry a
// name it knows as its own: hidden, the target's name, and the writing
// process, ".<name>.part-<pid>-XXXXXX" (a library that replaces that file in
// turn may add ".XXXXXX"). So what a killed writer leaves behind is found
// and removed by the next write to the same folder, while the files of a
// writer still running are left alone.
namespace TemporaryFiles {

// The mkstemp template for a temporary file of the target.
QByteArray Template(const QString &target);

// Whether a file name is such a temporary file of a process that is gone.
bool IsAbandoned(const QString &fileName);

// Removes the abandoned temporary files of a folder.
void RemoveAbandoned(const QString &folder);

// The same once per folder in a process's life: for writers that write
// often into large folders (the hour cache), where a crash can only have
// happened before this process first wrote there or in another process.
void RemoveAbandonedOnce(const QString &folder);

} // namespace TemporaryFiles
