#include "workstation/core/TimeConversion.h"

#include <QMutex>
#include <optional>

namespace {

QMutex zoneMutex;
std::optional<QTimeZone> localZone;

int OffsetSecondsAt(TDateTime utc, const QTimeZone &zone) {
    return zone.offsetFromUtc(ToQDateTime(utc, Qt::UTC));
}

} // namespace

QTimeZone LocalTimeZone() {
    QMutexLocker lock(&zoneMutex);
    if (!localZone)
        localZone = QTimeZone::systemTimeZone();
    return *localZone;
}

void SetLocalTimeZone(const QTimeZone &zone) {
    QMutexLocker lock(&zoneMutex);
    localZone = zone;
}

TDateTime UTCToLocal(TDateTime utc, const QTimeZone &zone) {
    return utc + OffsetSecondsAt(utc, zone) * OneSecond;
}

TDateTime LocalToUTC(TDateTime local, const QTimeZone &zone) {
    // A change of the clocks that could make this reading ambiguous lies within
    // a day of it: the offsets a day before and a day after are the candidates.
    const int before = OffsetSecondsAt(local - 1, zone);
    const int after = OffsetSecondsAt(local + 1, zone);
    const TDateTime withAfter = local - after * OneSecond;
    if (before == after || OffsetSecondsAt(withAfter, zone) == after)
        return withAfter;
    return local - before * OneSecond;
}

TDateTime UTCToLocal(TDateTime utc) {
    return UTCToLocal(utc, LocalTimeZone());
}

TDateTime LocalToUTC(TDateTime local) {
    return LocalToUTC(local, LocalTimeZone());
}
