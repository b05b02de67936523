#pragma once

#include "standin/generator/StreetAddresses.h"

// The named lines of the demo roads' shapefile (fields NAME and KIND), in file order.
// An empty text, or why the file could not be read.
QString ReadNamedLines(const QString &shapefile, std::vector<NamedLine> &lines);
