/*
 * Chooses and switches state image numbers, where each odd number is hidden and the next even one
 * shown.
 */
#include "workstation/mainwindow/objecttree/NodeStateImage.h"

#include "workstation/core/ObjectRecord.h"

namespace NodeStateImage {

int ForObject(const TSMovePoint &object, bool shown, TDateTime now) {
    // WaitTime is in minutes, and 1440 minutes make one day.
    const int hidden = (now - object.LastTime >= object.WaitTime / 1440.0) ? 3 : object.NavValid ? 1 : 5;
    return WithShown(hidden, shown);
}

bool IsShown(int image) { return image == 2 || image == 4 || image == 6; }

int WithShown(int image, bool shown) {
    const int hidden = IsShown(image) ? image - 1 : image;
    return shown ? hidden + 1 : hidden;
}

} // namespace NodeStateImage
