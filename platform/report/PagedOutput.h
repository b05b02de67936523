#pragma once

#include "platform/report/PreparedReport.h"

#include <QList>
#include <functional>

class QPagedPaintDevice;

// Prepared pages onto a printer or a PDF writer, each on a sheet of its own
// size and orientation.
namespace PagedOutput {

// Paints `count` pages, the i-th of them `pageAt(i)`, in that order,
// telling `painted(i)` after each. False when the device cannot start, e.g.
// a file that cannot be written.
bool Paint(QPagedPaintDevice &device, qsizetype count, const std::function<TPreparedPage(qsizetype)> &pageAt,
           const std::function<void(qsizetype)> &painted);

// The pages of `order` (indexes into the report's pages), telling each
// page's number to `onProgress`.
bool Paint(QPagedPaintDevice &device, const TPreparedReport &report, const QList<int> &order,
           const std::function<void(int page)> &onProgress);

} // namespace PagedOutput
