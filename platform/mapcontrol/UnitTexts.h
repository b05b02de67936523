#pragma once

#include <QString>

// Lengths and areas as the dispatcher reads them on the map, with the unit
// texts of the global settings and the system's decimal separator:
// below 1 km in metres, else in kilometres; below 1 ha in square metres,
// below 1 sq. km in hectares, else in square kilometres.
QString LengthText(double metres);
QString AreaText(double squareMetres);
