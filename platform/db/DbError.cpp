/*
 * Carries a DbError as an exception, its message held as UTF-8.
 */
#include "platform/db/DbError.h"

EDbError::EDbError(DbError error) : error_(std::move(error)), what_(error_.Message().toUtf8()) {}
