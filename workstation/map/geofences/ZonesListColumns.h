#pragma once

#include <QString>

// The columns of the zones list's rows, which the zone properties dialog
// rewrites too.
struct TZonesListColumns {
    enum Column { NumberColumn, NameColumn, TypeColumn, ActiveColumn, VisibleColumn, AddressColumn };
};

// How the active and visible columns show a flag.
inline QString PlusOrMinus(bool flag) { return flag ? QStringLiteral("+") : QStringLiteral("-"); }
