#pragma once

#include <QIODevice>
#include <QStringList>

namespace PdfJoin {

// Writes the pages of `parts` (files Qt's PDF writer made), in order, as one
// PDF into `out`, which is written forward only and in the small pieces the
// join makes (give it a buffered device); a part is read a block at a time
// and only its objects' places are held, so memory hardly grows with the
// pages. The first part's catalog and
// document information stand for the joined file; the other parts' are left
// out. False, with *error naming the part and what is wrong, when a part is
// not such a file or `out` cannot be written.
bool Join(const QStringList &parts, QIODevice &out, QString *error);

} // namespace PdfJoin
