#pragma once

#include <QString>
#include <cstddef>

// The live link's debug lines about bytes it had to skip. A run of garbage
// may span many scans, so its bytes are added up and written as one line
// when the run ends: at the next frame, or when the log ends.
class TLinkFaultLog {
public:
    TLinkFaultLog() = default;
    TLinkFaultLog(const TLinkFaultLog &) = delete;
    TLinkFaultLog &operator=(const TLinkFaultLog &) = delete;
    ~TLinkFaultLog() { RunEnded(); }

    // Bytes skipped and the headers among them that announced too long a
    // frame; `detail` names the first of those.
    void Skipped(std::size_t bytes, std::size_t oversizedHeaders, const QString &detail);
    void RunEnded();

private:
    std::size_t bytes_ = 0;
    std::size_t oversized_ = 0;
    QString detail_;
};
