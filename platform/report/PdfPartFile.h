#pragma once

#include "platform/report/ReportTypes.h"

#include <QByteArray>
#include <QFile>

// What makes a part unfit to be joined, said for the user; the join names the part.
class EPdfPartFault : public EReportError {
public:
    using EReportError::EReportError;
    static EPdfPartFault Damaged(quint32 object);
    static EPdfPartFault Missing(quint32 object, qint64 reference);
};

// A part's bytes read forward in large blocks and shown as one contiguous
// window, so they are parsed in memory without a call per byte and without
// holding the part. A failed read throws EPdfPartFault.
class TPdfPartFile {
public:
    explicit TPdfPartFile(const QString &path);
    qint64 Size() const { return file_.size(); }
    qint64 Position() const { return windowStart_ + at_; }
    void Seek(qint64 position);
    // Shows at least `wanted` bytes from the position on, fewer only at the
    // file's end; their count.
    qsizetype Show(qsizetype wanted);
    const char *Data() const { return buffer_.constData() + at_; }
    void Advance(qsizetype count) { at_ += count; }

    static constexpr qsizetype Block = 1 << 20;

private:
    [[noreturn]] void Fail() const;

    QFile file_;
    QByteArray buffer_;
    qint64 windowStart_ = 0; // where buffer_ starts in the file
    qsizetype at_ = 0;       // the position within buffer_
    qsizetype filled_ = 0;   // how much of buffer_ holds the file
};
