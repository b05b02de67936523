/*
 * Sums up skipped stretches until RunEnded writes one debug line and resets the sums, so a second
 * call writes nothing.
 */
#include "workstation/mainwindow/link/LinkFaultLog.h"

#include "platform/debuglog/DebugLog.h"

void TLinkFaultLog::Skipped(std::size_t bytes, std::size_t oversizedHeaders, const QString &detail) {
    bytes_ += bytes;
    oversized_ += oversizedHeaders;
    // A stretch without such a header passes an empty detail, which leaves room for a later one.
    if (detail_.isEmpty())
        detail_ = detail;
}

void TLinkFaultLog::RunEnded() {
    if (bytes_ == 0 && oversized_ == 0)
        return;
    QString line = QStringLiteral("ParseServerData: %1 bytes skipped").arg(bytes_);
    if (oversized_ > 0)
        line += QStringLiteral("; %1 headers announced too long frames (%2)").arg(oversized_).arg(detail_);
    DebugLog(line);
    bytes_ = 0;
    oversized_ = 0;
    detail_.clear();
}
