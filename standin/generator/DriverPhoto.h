#pragma once

#include "standin/generator/FleetRandom.h"

#include <QByteArray>

// A small JPEG portrait silhouette, different for every draw of the source.
QByteArray MakeDriverPhoto(FleetRandom &random);

// A small JPEG picture of an object: a vehicle's side on a sky, its colours
// different for every draw of the source.
QByteArray MakeObjectPicture(FleetRandom &random);
