#include "workstation/core/HourCacheFile.h"

#include "platform/debuglog/DebugLog.h"
#include "workstation/core/HourFileWriter.h"
#include "workstation/core/PlaceRange.h"
#include "workstation/core/StaleCopies.h"
#include "workstation/core/ThreadScratch.h"
#include "workstation/core/VectorState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 MSecsPerHour = 3600000;
constexpr qint64 MSecsPerWholeDay = 86400000;
constexpr TDateTime OneMillisecond = 1.0 / MSecsPerWholeDay;

qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

class TFileDescriptor {
public:
    explicit TFileDescriptor(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    TFileDescriptor(int folderFd, const char *name)
        : fd_(folderFd < 0 ? -1 : ::openat(folderFd, name, O_RDONLY | O_CLOEXEC)) {}
    ~TFileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to `size` bytes; fewer only at the end of the file. -1 on error.
qint64 ReadFully(int fd, char *data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Appends a point for every record whose time lies within [from, to].
void AppendTrackPoints(std::span<const TTrackCacheRec> records, TDateTime from, TDateTime to,
                       const TTrackSlots &pathSlots, TTrackPointSet &points) {
    for (const TTrackCacheRec &record : records) {
        if (record.REG_TIME < from || record.REG_TIME > to)
            continue;
        // Made on the stack and copied once: a point made in place would be
        // zeroed in the list's fresh memory first and then written again.
        TTrackPoint point;
        RecordToPoint(record, point);
        FillSlots(record, pathSlots, point);
        points.push_back(point);
    }
}

// The rows the server gives for an hour lie within it (a millisecond's
// rounding either way allowed) and at places on the earth; a file holding
// anything else is damaged or foreign.
bool HourRecordsSound(std::span<const TTrackCacheRec> records, qint64 hourIndex) {
    const TDateTime from = HourStartOf(hourIndex) - OneMillisecond;
    const TDateTime to = HourStartOf(hourIndex + 1) + OneMillisecond;
    return std::all_of(records.begin(), records.end(), [&](const TTrackCacheRec &record) {
        return record.REG_TIME >= from && record.REG_TIME <= to && PlaceRange::IsWorldPlace(record.O_X, record.O_Y);
    });
}

// A path extrapolates the hours to come from those read, at most one row a
// second, so one huge hour cannot reserve room for a month of such hours.
constexpr std::size_t MostRowsPerHour = 3600;

// Room for a path's points. A large list is fresh memory from the system,
// and faulting it in page by page cost more than reading the month's files
// on a busy machine; in huge pages it takes a fault per 2 MB.
void Reserve(TTrackPointSet &points, std::size_t count) {
    points.reserve(count);
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(points.data()) + HugePage - 1) & ~(HugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(points.data() + points.capacity())) & ~(HugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

qint64 MSecsSinceEpoch(const struct timespec &t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

} // namespace

qint64 HourIndexOf(TDateTime utc) { return FloorDiv(std::llround(utc * MSecsPerDay), MSecsPerHour); }

TDateTime HourStartOf(qint64 hourIndex) { return double(hourIndex) / HoursPerDay; }

std::array<char, 16> HourFileNameBytes(qint64 hourIndex) {
    const QDate date = DateTimeEpoch().addDays(FloorDiv(hourIndex, 24));
    const int hour = int(hourIndex - FloorDiv(hourIndex, 24) * 24);
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "%02d_%02d_%02d_%02d", date.day(), date.month(), date.year() % 100, hour);
    return name;
}

QString HourFileName(qint64 hourIndex) { return QString::fromLatin1(HourFileNameBytes(hourIndex).data()); }

QString HourCacheFolder(const QString &cacheRoot, quint64 objectId) {
    return QDir(cacheRoot).filePath(QString::number(objectId));
}

QString HourFilePath(const QString &objectFolder, qint64 hourIndex) {
    return objectFolder + QLatin1Char('/') + HourFileName(hourIndex);
}

bool EmptyHourFileTrusted(qint64 ageMsecs) { return FloorDiv(ageMsecs, MSecsPerWholeDay) < EmptyHourTrustDays; }

namespace {

bool TrustedEmpty(const struct stat &info) {
    return EmptyHourFileTrusted(QDateTime::currentMSecsSinceEpoch() - MSecsSinceEpoch(info.st_mtim));
}

// ReadHourFile from the opened file, telling also whether it held whole
// records only.
bool ReadRecords(const TFileDescriptor &file, std::vector<TTrackCacheRec> &records, bool &whole) {
    whole = true;
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !TStaleCopies::HourCache().Current(info)) {
        records.clear();
        return false;
    }
    if (info.st_size == 0) {
        records.clear();
        return TrustedEmpty(info);
    }

    // Resized, not cleared first: a reused buffer of hours of one size is
    // not zeroed again before the read overwrites it.
    records.resize(std::size_t(info.st_size) / sizeof(TTrackCacheRec));
    const qint64 wanted = qint64(records.size() * sizeof(TTrackCacheRec));
    const qint64 got = ReadFully(file.get(), reinterpret_cast<char *>(records.data()), wanted);
    if (got < 0) {
        records.clear();
        return false;
    }
    records.resize(std::size_t(got) / sizeof(TTrackCacheRec));
    whole = got == qint64(info.st_size);
    return true;
}

} // namespace

bool HourFileUsable(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !TStaleCopies::HourCache().Current(info))
        return false;
    if (info.st_size == 0)
        return TrustedEmpty(info);
    return info.st_size % qint64(sizeof(TTrackCacheRec)) == 0;
}

bool ReadHourFile(const QString &path, std::vector<TTrackCacheRec> &records) {
    bool whole = true;
    return ReadRecords(TFileDescriptor(path), records, whole);
}

bool WriteHourFile(const QString &path, std::span<const TTrackCacheRec> records) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return THourFileWriter(slash < 0 ? QStringLiteral(".") : path.left(slash)).Write(path.mid(slash + 1), records);
}

namespace {

bool Logged(bool written, const QString &path) {
    if (!written)
        DebugLog(QStringLiteral(" hour file not written: ") + path);
    return written;
}

} // namespace

bool StoreHourFile(const QString &path, std::span<const TTrackCacheRec> records) {
    return Logged(WriteHourFile(path, records), path);
}

bool StoreHourFile(THourFileWriter &writer, const QString &path, std::span<const TTrackCacheRec> records) {
    return Logged(writer.Write(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), records), path);
}

TPathPointsBuilder::TPathPointsBuilder(TDateTime periodFrom, TDateTime periodTo, const TTrackSlots &pathSlots,
                                       int hourCount)
    : periodFrom_(periodFrom), periodTo_(periodTo), slots_(pathSlots), hourCount_(std::max(hourCount, 1)) {
    Reserve(points_, std::size_t(hourCount_) * 100);
}

namespace {

// The records of one hour file on their way into points. A buffer that a
// huge file grew is not kept.
struct THourRecordsTag;
using THourScratch = TThreadScratch<TTrackCacheRec, THourRecordsTag, std::size_t(4) << 20>;

} // namespace

bool TPathPointsBuilder::ReadCachedHour(const QString &path, qint64 hourIndex) {
    THourScratch scratch;
    std::vector<TTrackCacheRec> &records = scratch.Items();
    bool whole = true;
    const bool read = ReadRecords(TFileDescriptor(path), records, whole);
    return TakeCachedHour(read, whole, records, hourIndex, [&path] { return path; });
}

bool TPathPointsBuilder::ReadCachedHour(const THourFolder &folder, qint64 hourIndex) {
    THourScratch scratch;
    std::vector<TTrackCacheRec> &records = scratch.Items();
    bool whole = true;
    const std::array<char, 16> name = HourFileNameBytes(hourIndex);
    const bool read = ReadRecords(TFileDescriptor(folder.Fd(), name.data()), records, whole);
    return TakeCachedHour(read, whole, records, hourIndex,
                          [&] { return folder.Path() + QLatin1Char('/') + QLatin1String(name.data()); });
}

bool TPathPointsBuilder::TakeCachedHour(bool read, bool whole, std::span<const TTrackCacheRec> records,
                                        qint64 hourIndex, const std::function<QString()> &path) {
    if (!read)
        return false;
    if (!whole) {
        DebugLog(QStringLiteral(" hour file cut short, the hour is loaded again: ") + path());
        return false;
    }
    if (!HourRecordsSound(records, hourIndex)) {
        DebugLog(QStringLiteral(" hour file damaged, the hour is loaded again: ") + path());
        return false;
    }
    AddHour(records, hourIndex);
    return true;
}

// Rows from the file and from the server are clipped alike, so an hour looks
// the same whichever way it came.
void TPathPointsBuilder::AddHour(std::span<const TTrackCacheRec> records, qint64 hourIndex) {
    ClearUpperVectorState();
    const TDateTime from = std::max(periodFrom_, HourStartOf(hourIndex));
    const TDateTime to = std::min(periodTo_, HourStartOf(hourIndex + 1));
    ++hoursDone_;
    const std::size_t needed = points_.size() + records.size();
    if (needed > points_.capacity()) {
        const std::size_t hoursLeft = std::size_t(std::max(hourCount_ - hoursDone_, 0));
        const std::size_t perHour = std::min(needed / std::size_t(hoursDone_), MostRowsPerHour);
        Reserve(points_, needed + perHour * hoursLeft);
    }
    AppendTrackPoints(records, from, to, slots_, points_);
}
