#pragma once

#include <QString>

// A name from the server (a dispatcher's display name) as one file or folder
// name: path separators and NUL become "_", and a name that would mean the
// folder itself or its parent ("", ".", "..") becomes underscores, so the
// result always stays inside the folder it is joined to.
QString NameAsFileName(const QString &name);
