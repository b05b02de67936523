#pragma once

#include <QDeadlineTimer>
#include <functional>

// Client calls that may wait on the network for a long time (attaching,
// pinging, letting go of a dead attachment) run here, each on a thread of
// its own, so that the thread that asked stays free.
namespace DbBackground {

void Run(std::function<void()> work);

// Waits until no such work runs; false when the deadline passed first.
// The program calls it before it ends, so that no client call is still
// under way while the client library shuts down.
bool WaitIdle(QDeadlineTimer deadline);

} // namespace DbBackground
