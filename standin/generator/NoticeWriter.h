#pragma once

#include "standin/generator/FleetRecords.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class DbConnection;
class DbTransaction;

// A release of the workstation as the server describes it.
struct Release {
    std::array<int, 4> Version{};
    TDateTime Date = 0;   // the release date, local time
    QString Comment;

    // "VV_VV_VV_VV_dd_mm_yyyy.zip"
    QString PackageName() const;
};

// What the server tells dispatchers besides the fleet: messages to the demo
// groups and to every group, and the newest release with its package.
// Database failures throw EDbError; what was not committed is rolled back.
class NoticeWriter {
public:
    explicit NoticeWriter(DbConnection &connection);
    ~NoticeWriter();

    // Replaces the groups' messages by new ones with rising IDs, and adds
    // one to every group (GR_ID 0).
    void WriteMessages(const std::vector<DispatcherGroup> &groups, TDateTime now);
    // Replaces the demo's earlier release row and package; the package and
    // its ".sha256" (sha256sum's form) go into `folder`. Returns an error
    // text, empty on success.
    QString WriteRelease(const Release &release, const QString &folder);
    void Commit();

private:
    DbConnection &connection_;
    std::unique_ptr<DbTransaction> transaction_;
};
