#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>
#include <cstddef>

// The live link's debug lines about bytes it had to skip. A hostile or
// broken stream skips bytes at every scan, so the counts are added up and
// written at most once per Interval: the first fault at once, the rest as
// one line with their sums when the interval has passed, and what is left
// when the log ends.
class TLinkFaultLog {
public:
    static constexpr TDateTime Interval = 10 * OneSecond;

    TLinkFaultLog() = default;
    TLinkFaultLog(const TLinkFaultLog &) = delete;
    TLinkFaultLog &operator=(const TLinkFaultLog &) = delete;
    ~TLinkFaultLog() { Flush(); }

    // Bytes skipped by one scan and the headers among them that announced
    // too long a frame; `detail` names the first of those.
    void Skipped(std::size_t bytes, std::size_t oversizedHeaders, const QString &detail, TDateTime now);
    void Flush();

private:
    void Write();

    std::size_t bytes_ = 0;
    std::size_t oversized_ = 0;
    QString detail_;
    bool written_ = false;
    TDateTime lastWritten_ = 0;
};
