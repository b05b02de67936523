/*
 * Makes and stores the objects' tracks on several threads, each with its own connection, then
 * writes events and shifts through the caller's writer on the calling thread. Workers draw object
 * indices from a shared atomic counter and leave the events in a slot per object, while the
 * calling thread sleeps on a condition variable and reports progress. A failing worker stops the
 * others from taking new objects, and its exception is rethrown after all threads have joined.
 */
#include "standin/generator/TrackWriters.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/EventRows.h"
#include "standin/generator/FleetWriter.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// What the events table gets of an object, kept until the tracks are in.
struct ObjectRest {
    std::vector<EventRow> Events;
    std::vector<WaybillShift> Shifts;
};

} // namespace

// The model and the account are held by reference and must outlive this object; an attachment
// count below one becomes one.
TrackWriters::TrackWriters(const FleetModel &model, const QString &database, const DbAccount &account,
                           int attachments)
    : model_(model), database_(database), account_(account), attachments_(std::max(attachments, 1)) {}

qint64 TrackWriters::Write(FleetWriter &writer) {
    const std::vector<FleetObject> &objects = model_.Catalogue().Objects;
    std::vector<ObjectRest> rest(objects.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0;
    qint64 rows = 0;
    int running = 0;
    std::exception_ptr failure;

    const auto work = [&] {
        // An exception leaving a thread's function would end the whole program, so it is caught
        // here and carried over to the calling thread.
        try {
            DbConnection connection;
            connection.SetDatabaseName(database_);
            connection.SetAccount(account_);
            connection.Connect();
            FleetWriter objectWriter(connection);
            // The atomic increment gives each index to one worker only. The failure flag is looked
            // at between objects, so a track already begun is still finished.
            for (std::size_t i = next++; i < objects.size() && !failed; i = next++) {
                const ObjectTrack track = model_.Track(i);
                objectWriter.WriteTrack(objects[i].Id, track.Rows);
                objectWriter.Commit();
                // No lock is needed: the vector keeps its size, each slot has a single writer, and
                // the slots are read after the join.
                rest[i] = {EventRows::Of(objects[i], track), track.Shifts};
                const std::lock_guard lock(mutex);
                ++done;
                rows += qint64(track.Rows.size());
                changed.notify_all();
            }
        } catch (...) {
            failed = true;
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    };

    // Three objects with eight attachments get three threads; no objects still get one, which
    // connects and finds nothing to do.
    const int count = int(std::min<std::size_t>(std::size_t(attachments_), std::max<std::size_t>(objects.size(), 1)));
    std::vector<std::thread> threads;
    // Set before the first thread starts, as every worker counts it down when it ends.
    running = count;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        // No real count equals this value, so the first pass reports even when nothing is done
        // yet.
        std::size_t reported = std::size_t(-1);
        while (running > 0) {
            if (done != reported) {
                reported = done;
                if (OnProgress) {
                    const qint64 sofar = rows;
                    // The callback runs without the mutex so that a slow one does not hold up the
                    // workers. Objects finished meanwhile are noticed by the wait's condition,
                    // which compares the counts again.
                    lock.unlock();
                    OnProgress(reported, sofar);
                    lock.lock();
                }
            }
            changed.wait(lock, [&] { return running == 0 || done != reported; });
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    if (OnProgress)
        OnProgress(done, rows);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        writer.WriteEventRows(objects[i], rest[i].Events);
        writer.WriteShiftRows(objects[i], rest[i].Shifts);
    }
    return rows;
}
