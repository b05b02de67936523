#pragma once

#include "platform/datetime/DateTime.h"

struct TSMovePoint;

// The state images of the object tree's nodes: 1/2 navigation valid, 3/4 no
// position within the object's waiting time, 5/6 navigation not valid; the
// even member of each pair means shown on the map. Groups use 1 and 2.
namespace NodeStateImage {

int ForObject(const TSMovePoint &object, bool shown, TDateTime now);
bool IsShown(int image);
// The member of the image's pair that is shown or hidden.
int WithShown(int image, bool shown);

} // namespace NodeStateImage
