#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failure whose text the dispatcher is shown: the handler that catches it
// reports it in a message box (or collects it in a list).
class EWorkstationError : public std::exception {
public:
    explicit EWorkstationError(const QString &message) : message_(message), what_(message.toUtf8()) {}
    QString Message() const { return message_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

// Stops an action without a message, for example after the offending field
// has been focused and explained.
class EAbort : public EWorkstationError {
public:
    EAbort() : EWorkstationError(QString()) {}
};
