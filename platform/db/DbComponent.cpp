/*
 * Lets OnError decide whether an error throws; without a handler it does.
 */
#include "platform/db/DbComponent.h"

bool DbComponent::Fail(const DbError &error) {
    bool raise = true;
    if (OnError)
        OnError(*this, error, raise);
    if (raise)
        throw EDbError(error);
    return false;
}
