#pragma once

#include <QIcon>
#include <vector>

// Our own small pictures of the state list's rows and of the event log.
namespace ListIcons {

// The state list's row icons 0 to 11.
const std::vector<QIcon> &StateRowIcons();
// The event icons a reaction names (EventsImageList).
const std::vector<QIcon> &EventIcons();
// An event icon by a reaction's number, limited to the list.
const QIcon &EventIcon(int index);

} // namespace ListIcons
