/*
 * Reads a file forward through one buffer that the parser works on in place. Show makes the wanted
 * bytes lie in one piece at Data, Advance steps past what was used, and Seek keeps the buffer when
 * the target lies in it or right at its end. A Show that has to read moves the bytes, so pointers
 * taken from Data before it no longer hold.
 */
#include "platform/report/PdfPartFile.h"

#include "platform/files/SystemReason.h"

#include <algorithm>
#include <cstring>

EPdfPartFault EPdfPartFault::Damaged(quint32 object) {
    return EPdfPartFault(TReportText::tr("object %1 is damaged").arg(object));
}

EPdfPartFault EPdfPartFault::Missing(quint32 object, qint64 reference) {
    return EPdfPartFault(TReportText::tr("object %1 refers to object %2, which the part does not have").arg(object).arg(reference));
}

TPdfPartFile::TPdfPartFile(const QString &path) : file_(path) {
    // Unbuffered: the window is the buffer, so the bytes are copied once.
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail();
}

void TPdfPartFile::Fail() const {
    throw EPdfPartFault(TReportText::tr("it cannot be read: %1").arg(SystemReason::OfFile(file_)));
}

void TPdfPartFile::Seek(qint64 position) {
    if (position >= windowStart_ && position <= windowStart_ + filled_) {
        at_ = position - windowStart_;
        return;
    }
    windowStart_ = position;
    at_ = filled_ = 0;
}

qsizetype TPdfPartFile::Show(qsizetype wanted) {
    if (filled_ - at_ >= wanted)
        return filled_ - at_;
    std::memmove(buffer_.data(), buffer_.constData() + at_, filled_ - at_);
    windowStart_ += at_;
    filled_ -= at_;
    at_ = 0;
    if (buffer_.size() < std::max(wanted, Block))
        buffer_.resize(std::max(wanted, Block));
    if (!file_.seek(windowStart_ + filled_))
        Fail();
    // One read may bring less than was asked for, so it goes on until enough is there; 0 means the
    // file has ended.
    while (filled_ < wanted) {
        const qint64 read = file_.read(buffer_.data() + filled_, buffer_.size() - filled_);
        if (read < 0)
            Fail();
        if (read == 0)
            break;
        filled_ += read;
    }
    return filled_;
}
