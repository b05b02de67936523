#include "bench/workstation/reports/framework/ScaleFleet.h"

#include "tests/standin/FleetTestSupport.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/TimeConversion.h"

#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

FleetOptions ScaleOptions() {
    FleetOptions options =
        EndedDemoFleet(ScaleSetting("KALVISTO_SCALE_OBJECTS", 500), ScaleSetting("KALVISTO_SCALE_DAYS", 31));
    options.Seed = 11;
    return options;
}

int DecodeYear(TDateTime local) { return ToQDateTime(local).date().year(); }

} // namespace

TServedFleet::TServedFleet() : model(FleetModel::Demo(ScaleOptions())) {
    // Must come before the months are worked out below, since UTCToLocal decides the year: with an
    // offset of 10800 s, an end at 22:30 UTC on 31 December belongs to the next year.
    SetLocalTimeZone(QTimeZone(model.UtcOffsetSeconds()));
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const QString path = sandbox.StandinDatabase();
    qint64 rows = 0;
    const double writing = SecondsOf([&] {
        WriteServedFleet(model, path, [&](std::size_t i, const ObjectTrack &track) {
            const FleetObject &object = model.Catalogue().Objects[i];
            rows += qint64(track.Rows.size());
            objects.emplace_back(object.Id, ObjectRecord(object));
            objects.back().second.MapText = object.Name;
        });
    });
    std::fprintf(stderr, "fleet of %zu objects over %d days: %lld rows made and written in %.1f s\n",
                 objects.size(), model.Options().Days, static_cast<long long>(rows), writing);
    ConnectTrackQuery(session, trackQuery, sandbox.ThroughServer(path));
    from = model.From();
    to = model.Until();
    months = YearPeriod::Months(DecodeYear(UTCToLocal(to)));
    // Creates the first user folder; until then user_ is null and CacheRoot must not be called.
    EmptyCache();
    // The server's own work after the writing (sweeping, index pages into
    // its cache) would otherwise land on whichever measure runs first.
    const double warming = SecondsOf([this] { FetchOncePerObject(); });
    std::fprintf(stderr, "warm-up fetch of the whole fleet: %.1f s\n", warming);
}

qint64 TServedFleet::FetchOncePerObject() {
    std::vector<quint64> ids;
    for (const auto &[id, object] : objects)
        ids.push_back(id);
    // The leading :: is needed, because inside the class the member of the same name hides the
    // free function.
    return ::FetchOncePerObject(trackQuery, read, ids, from, to);
}

TReportHourHooks TServedFleet::QuietHooks() const {
    TReportHourHooks hooks;
    // The time is captured by value, so the clock stands still and the hooks hold no reference to
    // the fleet.
    hooks.NowUtc = [now = Now()] { return now; };
    hooks.Pump = [] {};
    return hooks;
}

void TServedFleet::EmptyCache() {
    // The old folder is deleted with its files before the new one is made, so two caches never
    // share the disk. Paths taken from CacheRoot earlier are no longer valid.
    user_.reset();
    user_ = std::make_unique<QTemporaryDir>();
    filled_.clear();
}

void TServedFleet::EnsureCached(TSpan span) {
    // Each span has its own mark, so after a fill for Year a call for Period still runs the
    // loader.
    if (filled_.count(span))
        return;
    const TDateTime first = span == TSpan::Period ? from : months.front().From;
    const TDateTime last = span == TSpan::Period ? to : months.back().To;
    const double seconds = SecondsOf([&] {
        TDbReportHourSource source(trackQuery, read);
        TReportHourLoader loader(source, THourStatusTexts::Trips, QuietHooks());
        for (const auto &[id, object] : objects)
            loader.Load({id, object.MapText, first, last, false, CacheRoot()});
    });
    // Marked only once the loads have returned; an exception on the way leaves the span unmarked.
    filled_.insert(span);
    std::fprintf(stderr, "the hour cache filled from the server first: %.1f s\n", seconds);
}

int TServedFleet::DropCacheFromMemory() const {
    int files = 0;
    for (QDirIterator it(CacheRoot(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const int fd = ::open(QFile::encodeName(it.next()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Pages not yet written back would stay in memory.
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        // A file that could not be opened was skipped above and is not counted.
        ++files;
    }
    return files;
}

namespace {

std::unique_ptr<TServedFleet> theFleet;

} // namespace

TServedFleet &Fleet() {
    if (!theFleet)
        theFleet = std::make_unique<TServedFleet>();
    return *theFleet;
}

// References handed out by Fleet() dangle after this, and another call to it would generate and
// write a new fleet.
void ReleaseFleet() { theFleet.reset(); }
