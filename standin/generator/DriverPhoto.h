#pragma once

#include "standin/generator/FleetRandom.h"

#include <QByteArray>

// A small JPEG portrait silhouette, different for every draw of the source.
QByteArray MakeDriverPhoto(FleetRandom &random);
