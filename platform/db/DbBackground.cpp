/*
 * Runs each piece of work on a detached thread and counts those under way, so that WaitIdle can
 * wait for the count to reach zero.
 */
#include "platform/db/DbBackground.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex runningMutex;
std::condition_variable runningChanged;
int running = 0;

} // namespace

namespace DbBackground {

void Run(std::function<void()> work) {
    {
        // Counted before the thread starts, so a WaitIdle right after Run cannot miss the work.
        const std::lock_guard lock(runningMutex);
        ++running;
    }
    std::thread([work = std::move(work)] {
        work();
        const std::lock_guard lock(runningMutex);
        --running;
        runningChanged.notify_all();
    }).detach();
}

bool WaitIdle(QDeadlineTimer deadline) {
    std::unique_lock lock(runningMutex);
    const auto idle = [] { return running == 0; };
    // A deadline that is forever reports -1 ms remaining, which wait_for would take as already
    // passed.
    if (deadline.isForever()) {
        runningChanged.wait(lock, idle);
        return true;
    }
    return runningChanged.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), idle);
}

} // namespace DbBackground
