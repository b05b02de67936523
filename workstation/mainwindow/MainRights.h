#pragma once

#include <utility>
#include <vector>

class QObject;

// The parts of the main window each right switches: an element is shown
// when the dispatcher has every bit of its mask, hidden otherwise. Elements
// are widgets, actions or menus.
using TRightsTable = std::vector<std::pair<int, QObject *>>;

void ApplyRights(const TRightsTable &table, int rights);
