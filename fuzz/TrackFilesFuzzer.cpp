// The program's own binary files, as a damaged or foreign copy may hold
// them: the first byte chooses an hour of the hour cache or a day of the
// event log, the rest is the file. An hour is taken only with rows inside
// it at places on the earth; an event record is an event or damaged.

#include "fuzz/FuzzInput.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/PlaceRange.h"
#include "workstation/mainwindow/eventlog/EventLogFile.h"
#include "workstation/mainwindow/eventlog/EventRows.h"

#include <cmath>

namespace {

constexpr qint64 Hour = 1104000; // 08.12.2025 00:00 UTC, in hours since 30.12.1899

void ReadHour(const QString &path) {
    TPathPointsBuilder builder(HourStartOf(Hour), HourStartOf(Hour + 1), TTrackSlots{}, 24);
    if (!builder.ReadCachedHour(path, Hour))
        return;
    for (const TTrackPoint &point : builder.Points()) {
        FuzzInput::Require(point.REG_TIME >= HourStartOf(Hour) && point.REG_TIME <= HourStartOf(Hour + 1));
        FuzzInput::Require(PlaceRange::IsWorldPlace(point.O_X, point.O_Y));
    }
}

void ReadDay(const QString &path) {
    TEventViewFile view;
    FuzzInput::Require(view.Open(path));
    TSMovePointSet objects;
    objects[1].MapText = QStringLiteral("A");
    objects[1].Sensors[3].Name = QStringLiteral("S");
    TReactionInfoMap reactions;
    reactions[5].DispMsgText = QStringLiteral("R");
    for (qint64 i = 0; i < view.Count(); ++i) {
        TEventLogRec record;
        FuzzInput::Require(view.Read(i, record));
        const TEventRow row = EventRows::ForRecord(record, &objects, reactions);
        FuzzInput::Require(row.Damaged || (std::isfinite(row.X) && std::isfinite(row.Y)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const QString path = FuzzInput::AsFile(data + 1, size - 1, QStringLiteral("input.bin"));
    if (data[0] % 2 == 0)
        ReadHour(path);
    else
        ReadDay(path);
    return 0;
}
