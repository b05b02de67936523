#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>

// Firebird error codes the program reacts to.
namespace DbErrorCodes {
constexpr qint32 IoError = 335544344;        // a database file cannot be opened
constexpr qint32 UnavailableDatabase = 335544375;
constexpr qint32 LoginRefused = 335544472;   // user name or password not accepted
constexpr qint32 NetworkError = 335544721;   // the server cannot be reached
} // namespace DbErrorCodes

// One failure of a database operation, as the error event receives it.
struct DbError {
    qint32 ErrorCode = 0;        // the first Firebird code of the status vector
    QList<qint32> ErrorCodes;    // every Firebird code of the status vector
    QStringList ErrorMessage;    // the client's message, one entry per line
    int SQLCode = 0;
    QStringList SQLMessage;
    QStringList SQL;             // the statement text, when a statement failed

    QString Message() const { return ErrorMessage.join(u'\n'); }
    bool HasCode(qint32 code) const { return ErrorCodes.contains(code); }
};

// Raised by a database component whose error event left the raise flag set.
class EDbError : public std::exception {
public:
    explicit EDbError(DbError error);
    const DbError &Error() const { return error_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    DbError error_;
    QByteArray what_;
};
