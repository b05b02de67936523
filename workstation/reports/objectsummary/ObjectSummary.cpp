/*
 * Loads one object's points hour by hour and runs the summary pass over them, leaving the results
 * in the inherited values. HasRow and Stopped tell how the last load ended. The points are kept as
 * well, because the fuel balance is computed from them afterwards and so depends on the latest
 * load.
 */
#include "workstation/reports/objectsummary/ObjectSummary.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/TimeConversion.h"

#include <algorithm>

namespace {

constexpr int SwitchSensorKind = 2;

} // namespace

TObjectSummary::TObjectSummary(TReportHourSource &source) : source_(source) {}

TTrackSlots TObjectSummary::SwitchSlots(const TSMovePoint &object) {
    TTrackSlots switchSlots;
    for (const auto &[id, sensor] : object.Sensors) {
        if (sensor.SType != SwitchSensorKind)
            continue;
        // Checked before the write below, so the slot array is not overrun; further switch sensors
        // are left out.
        if (switchSlots.DigitalCount == TTrackContainer::MaxDigitalSlots)
            break;
        // Inputs count from 1 and bits from 0, so input 3 reads bit 2; the clamp keeps the bit
        // from going negative.
        switchSlots.DigitalBits[std::size_t(switchSlots.DigitalCount++)] = std::max(sensor.MappedIn - 1, 0);
    }
    return switchSlots;
}

TReportHourTexts TObjectSummary::StatusTexts(const TObjectSummaryRequest &request) {
    TReportHourTexts texts;
    switch (request.Texts) {
    case TSummaryTexts::Period:
        texts.Hour = [](TDateTime, const QString &objectText) { return objectText; };
        break;
    case TSummaryTexts::Day:
        texts.Hour = [](TDateTime hourStart, const QString &objectText) {
            return objectText + QLatin1Char(' ') + tr("for the day:") +
                   FormatDateTime(QStringLiteral("dd.mm.yy"), UTCToLocal(hourStart));
        };
        break;
    case TSummaryTexts::Month:
        // The month is captured by value, so the text does not depend on the request living on.
        texts.Hour = [month = request.MonthName](TDateTime, const QString &objectText) {
            return objectText + QLatin1Char(' ') + month;
        };
        break;
    }
    // Without an announcement Start stays unset, and only the hour texts are handed over.
    if (!request.Announce)
        return texts;
    // The start names the first hour.
    texts.Start = [hour = texts.Hour, first = HourStartOf(HourIndexOf(request.From))](const QString &objectText) {
        return hour(first, objectText);
    };
    return texts;
}

void TObjectSummary::LoadObjectSummary(const TSMovePoint *object, const TObjectSummaryRequest &request) {
    // Assigning through the base resets the summary values alone; Hooks and the source keep their
    // state.
    static_cast<TSummaryValues &>(*this) = TSummaryValues{};
    HasRow = false;
    Stopped = false;
    Points.clear();
    if (!object) {
        HasRow = true;
        return;
    }
    TReportHourLoader loader(source_, StatusTexts(request), Hooks);
    TReportHourResult loaded = loader.Load({request.ObjectId, object->MapText, request.From, request.To,
                                            request.NoCache, request.CacheRoot, true},
                                           SwitchSlots(*object));
    // Leaving here keeps HasRow false, the values at their defaults and Points empty, so no
    // partial interval is summarised.
    if (loaded.Stopped) {
        Stopped = true;
        return;
    }
    Points = std::move(loaded.Points);
    // The pass works on the member Points, which therefore has to be filled first; moving the
    // points out leaves loaded.Fixes intact.
    static_cast<TSummaryValues &>(*this) = RunSummaryPass(*object, Points, request, loaded.Fixes);
    HasRow = true;
}

float TObjectSummary::ComputeFuelBalance(const TSMovePoint &object, TDateTime from, TDateTime to,
                                         bool ignoreEvents) const {
    // The :: selects the free function, which this method's own name would otherwise hide.
    return ::ComputeFuelBalance(Points, object, from, to, ignoreEvents);
}
