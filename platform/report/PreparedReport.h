#pragma once

#include "platform/report/PreparedPages.h"

struct TPreparedReport {
    TPreparedPages Pages;
    bool operator==(const TPreparedReport &) const = default;
};

// The prepared-report file: magic, version, the page count and each page's
// record, which carries its own CRC-32. Written and read a page at a time,
// so a report of any size passes through little memory.
namespace PreparedReportFile {

// Replaces the file atomically; throws EReportError when it cannot, or when
// a page cannot be read back.
void Save(const TPreparedReport &report, const QString &fileName);
// False, leaving `report` alone, for a missing, foreign, damaged or cut file.
bool Load(const QString &fileName, TPreparedReport *report);

} // namespace PreparedReportFile
