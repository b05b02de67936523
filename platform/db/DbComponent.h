#pragma once

#include "platform/db/DbError.h"

#include <QObject>
#include <functional>

// What every database component shares: its error event. The event gets
// the component, the error and a raise flag that starts out true; a flag left
// true makes the component throw EDbError, a flag set to false makes the
// failed operation end quietly (it returns false and leaves nothing open).
class DbComponent : public QObject {
    Q_OBJECT
public:
    using ErrorEvent = std::function<void(DbComponent &sender, const DbError &error, bool &raise)>;

    explicit DbComponent(QObject *parent = nullptr) : QObject(parent) {}

    ErrorEvent OnError;

protected:
    // Reports through the error event; returns false unless it throws.
    bool Fail(const DbError &error);
};
