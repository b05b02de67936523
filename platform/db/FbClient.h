#pragma once

// Internal to the database layer: the Firebird client's OO interface.

#include "platform/datetime/DateTime.h"
#include "platform/db/DbError.h"

#include <firebird/Interface.h>

namespace FbClient {

Firebird::IMaster *Master();
Firebird::IUtil *Util();

// A status object for one call sequence; disposed with it.
class Status {
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &wrapper_; }
    bool Failed() const;
    // The failure of a call that could not reach the server.
    void SetNetworkError();
    DbError Error(const QString &sql = {}) const;

private:
    Firebird::IStatus *status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// A failure of our own making, in the shape of a client error.
DbError LayerError(const QString &message, const QString &sql = {});

ISC_TIMESTAMP ToTimestamp(TDateTime value);
TDateTime FromTimestamp(ISC_DATE date, ISC_TIME time);

constexpr unsigned CharsetNone = 0;
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetWin1251 = 52;

} // namespace FbClient
