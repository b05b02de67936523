/*
 * Translates the events of a simulated track into rows for an events table. Each event goes by its
 * kind to a method that picks the source, element and text, and these methods end in one routine
 * that finds the position and appends the row. Driver rows come from a second pass, since they
 * need a whole date at once, and a final sort puts everything in time order. Rows are looked up by
 * binary search, so the track must be sorted by time.
 */
#include "standin/generator/EventRows.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace EventRows {

namespace {

// Holds references to the object, the track's rows and the output, so all three must outlive it.
class RowMaker {
public:
    RowMaker(const FleetObject &object, const ObjectTrack &track, std::vector<EventRow> &out)
        : object_(object), rows_(track.Rows), out_(out) {}

    void Engine(const FleetEvent &e, bool on) {
        Add(e.Start, e, EngineSource, MainEngineElement, QStringLiteral("Двигатель основной ТС"),
            on ? QStringLiteral("Двигатель включен") : QStringLiteral("Двигатель выключен"));
    }

    // Lost at the first invalid fix of the run, back at the first valid one after it.
    void Navigation(const FleetEvent &e) {
        const QString navigator = QStringLiteral("Навигатор");
        const auto first = FirstRowFrom(e.Start);
        // When the rows run out before a match, here or in the search for the return, the event's
        // own time stands in.
        auto lost = std::find_if(first, rows_.end(), [](const TrackRow &r) { return r.Nav == 0; });
        Add(lost == rows_.end() ? e.Start : lost->RegTime, e, NavigatorSource, NavigatorElement, navigator,
            QStringLiteral("Навигация потеряна: нет достоверных координат"));
        const auto back = std::find_if(FirstRowFrom(e.End), rows_.end(), [](const TrackRow &r) { return r.Nav != 0; });
        Add(back == rows_.end() ? e.End : back->RegTime, e, NavigatorSource, NavigatorElement, navigator,
            QStringLiteral("Навигация восстановлена"));
    }

    void TimeLoss(const FleetEvent &e) {
        // Times are in days, so 1440 makes minutes. Half an hour is 1/48, which a double can't
        // hold exactly, and cutting instead of rounding could print 29.
        const qint64 minutes = std::llround((e.End - e.Start) * 24 * 60);
        Add(e.Start, e, TimeLossSource, TimeLossElement, QStringLiteral("Потеря времени"),
            QStringLiteral("Нет данных от трекера %1 мин.").arg(minutes));
    }

    void Input(const FleetEvent &e, bool on) {
        // The event's value is the input number. Each switch sensor mapped to it gets its own row.
        const int input = int(e.Value);
        for (const Sensor &s : object_.Sensors)
            if (s.SType == 2 && s.MappedIn == input && s.Id < FirstSystemSensor)
                Add(e.Start, e, EngineSource, s.Id, s.Name,
                    (on ? QStringLiteral("Включение: ") : QStringLiteral("Выключение: ")) + s.Name);
    }

    // The working day of each date: the first driver signs on at the first
    // ignition and off at the last.
    void Drivers(const std::vector<FleetEvent> &events) {
        if (object_.DriverIds.empty())
            return;
        // Keyed by the whole part of the time, the date. The pointers lead into `events`, which
        // must not change meanwhile. The first start is kept and the last stop overwritten, which
        // relies on events in time order.
        std::map<qint64, std::pair<const FleetEvent *, const FleetEvent *>> days;
        for (const FleetEvent &e : events) {
            auto &[first, last] = days[qint64(std::floor(e.Start))];
            if (e.Kind == FleetEventKind::IgnitionOn && !first)
                first = &e;
            if (e.Kind == FleetEventKind::IgnitionOff)
                last = &e;
        }
        const QString drivers = QStringLiteral("Водители");
        for (const auto &[day, ends] : days) {
            const auto &[first, last] = ends;
            // A date with a stop but no start registers nobody.
            if (!first)
                continue;
            Add(first->Start, *first, DriverSource, object_.DriverIds.front(), drivers,
                QStringLiteral("Регистрация водителя"));
            // An engine left running past midnight may stop at 0:20 and start again at 8:00; that
            // stop comes before the registration and can't end it.
            if (last && last->Start > first->Start)
                Add(last->Start, *last, DriverSource, 0, drivers, QStringLiteral("Водитель снят с объекта"));
        }
    }

private:
    std::vector<TrackRow>::const_iterator FirstRowFrom(TDateTime t) const {
        return std::lower_bound(rows_.begin(), rows_.end(), t,
                                [](const TrackRow &r, TDateTime time) { return r.RegTime < time; });
    }

    void Add(TDateTime at, const FleetEvent &e, int source, int element, const QString &sourceName,
             const QString &message) {
        EventRow row;
        row.ObjTime = at;
        row.SourceId = source;
        row.ElemId = element;
        // The event's own position serves when no row up to this time has a valid fix. The search
        // lands just past rows of this very time, so stepping back includes them.
        row.X = e.Lon;
        row.Y = e.Lat;
        // The last valid fix at or before the event.
        for (auto r = std::upper_bound(rows_.begin(), rows_.end(), at,
                                       [](TDateTime time, const TrackRow &x) { return time < x.RegTime; });
             r != rows_.begin();) {
            --r;
            if (r->Nav != 0) {
                row.X = r->X;
                row.Y = r->Y;
                break;
            }
        }
        row.Message = message.left(MaxText);
        row.SourceName = sourceName.left(MaxText);
        out_.push_back(row);
    }

    const FleetObject &object_;
    const std::vector<TrackRow> &rows_;
    std::vector<EventRow> &out_;
};

} // namespace

std::vector<EventRow> Of(const FleetObject &object, const ObjectTrack &track) {
    std::vector<EventRow> rows;
    RowMaker maker(object, track, rows);
    for (const FleetEvent &e : track.Events) {
        switch (e.Kind) {
        case FleetEventKind::IgnitionOn: maker.Engine(e, true); break;
        case FleetEventKind::IgnitionOff: maker.Engine(e, false); break;
        case FleetEventKind::InvalidFixes: maker.Navigation(e); break;
        case FleetEventKind::Gap: maker.TimeLoss(e); break;
        case FleetEventKind::InputOn: maker.Input(e, true); break;
        case FleetEventKind::InputOff: maker.Input(e, false); break;
        default: break;   // trips, parkings and fuel show in the track itself
        }
    }
    maker.Drivers(track.Events);
    // A restored fix may be dated after events handled later, and driver rows are appended last.
    // Being stable, the sort keeps an engine start ahead of the registration at the same time.
    std::stable_sort(rows.begin(), rows.end(), [](const EventRow &a, const EventRow &b) { return a.ObjTime < b.ObjTime; });
    return rows;
}

} // namespace EventRows
