#pragma once

#include "workstation/core/TimeConversion.h"

#include <QTimeZone>

// Pins the program's local zone for a test's lifetime.
class TScopedLocalZone {
public:
    explicit TScopedLocalZone(const QTimeZone &zone) : previous_(LocalTimeZone()) { SetLocalTimeZone(zone); }
    ~TScopedLocalZone() { SetLocalTimeZone(previous_); }
    TScopedLocalZone(const TScopedLocalZone &) = delete;
    TScopedLocalZone &operator=(const TScopedLocalZone &) = delete;

private:
    QTimeZone previous_;
};
