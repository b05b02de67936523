/*
 * Makes C number formatting use a point, for the whole process or, through a scope guard, for one
 * thread.
 */
#include "platform/i18n/CNumbers.h"

#include <locale.h>

void KeepCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

TThreadCNumbers::TThreadCNumbers() {
    const locale_t current = duplocale(uselocale(nullptr));
    if (!current)
        return;
    own_ = newlocale(LC_NUMERIC_MASK, "C", current);
    if (!own_) {
        freelocale(current);
        return;
    }
    // A successful newlocale has taken over current, so only own_ is left to free.
    previous_ = uselocale(own_);
}

TThreadCNumbers::~TThreadCNumbers() {
    if (!own_)
        return;
    uselocale(previous_);
    freelocale(own_);
}
