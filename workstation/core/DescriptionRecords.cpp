#include "workstation/core/DescriptionRecords.h"

int TSensorInfo::TrackColumnFor(int sensorId) {
    switch (sensorId) {
    case 1000: return 7;  // O_POW
    case 1001: return 10; // FUEL
    case 1002: return 8;  // O_FUEL1
    case 1003: return 9;  // O_FUEL2
    case 2000: return 15; // O_POW2
    case 2001: return 18; // FUEL_2
    case 2002: return 16; // O_FUEL1_2
    case 2003: return 17; // O_FUEL2_2
    default: return 13;   // O_SWITCHS
    }
}
