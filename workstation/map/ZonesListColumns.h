#pragma once

// The columns of the zones list's rows, which the zone properties dialog
// rewrites too.
struct TZonesListColumns {
    enum Column { NumberColumn, NameColumn, TypeColumn, ActiveColumn, VisibleColumn, AddressColumn };
};
