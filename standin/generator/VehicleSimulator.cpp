/*
 * Plays one vehicle's life along a clock that runs forward: parking, idling, driving and pumping
 * advance the time and change fuel, cargo, counters and position. Emit turns the state of the
 * moment into a noisy track row, while AddEvent records what really happened. The steps share the
 * current time, the last report's time, the node and the switches, so their order makes the story.
 * InvalidateFixes and CutPower rewrite rows already emitted and therefore follow the span they
 * affect; Finish comes last, closing the final stay and sorting the events.
 */
#include "standin/generator/VehicleSimulator.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr double Accel = 1.3;        // m/s², gentle
constexpr double Brake = 2.6;        // m/s² of a normal stop
constexpr double LookAhead = 300;    // metres
constexpr double FuelEventStep = 60; // seconds between rows while a level changes
constexpr double TrackerCellVolts = 3.9; // what a tracker reads off its own cell without supply
constexpr double PumpDeadVolume = 50;    // litres a tanker's pump cannot draw from its tank

// The change of heading, folded into 0 to 180 degrees: bearings of 350 and 10 differ by 340, which
// is a turn of 20.
double TurnAngle(const LocalPoint &a, const LocalPoint &b, const LocalPoint &c) {
    double d = std::fabs(Bearing(a, b) - Bearing(b, c));
    return d > 180 ? 360 - d : d;
}

// The speed a driver slows to at a vertex, m/s.
double CornerSpeed(const Route &route, std::size_t i, double limit) {
    const auto &v = route.Vertices;
    // The last vertex is the destination, where the vehicle must stand. The index must be at least
    // 1, since the vertex before it is read below.
    if (i + 1 >= v.size())
        return 0;
    const double angle = TurnAngle(v[i - 1].At, v[i].At, v[i + 1].At);
    // A bend of 45 degrees gives 32 km/h, returned as about 8.9 m/s; one of 15 degrees or less
    // leaves the limit as it is.
    double kmh = limit;
    if (angle > 60)
        kmh = 18;
    else if (angle > 30)
        kmh = 32;
    else if (angle > 15)
        kmh = std::min(limit, 55.0);
    return kmh / 3.6;
}

} // namespace

VehicleSimulator::VehicleSimulator(const FleetObject &object, const RoadNetwork &roads, FleetRandom random,
                                   FleetClock start, FleetClock until, ObjectTrack &out)
    : object_(object), roads_(roads), random_(random), now_(start), until_(until), out_(out), node_(object.HomeNode),
      at_(roads.Nodes()[std::size_t(object.HomeNode)].At), stoppedSince_(start) {
    fuel_ = object_.FuelVol * random_.Uniform(0.45, 0.85);
    rash_ = random_.Uniform(20000, 90000);
    rash2_ = object_.FuelVol2 > 0 ? random_.Uniform(100000, 900000) : 0;
    lastEmit_ = start - random_.Int(1, 150);   // the tracker's cadence did not begin with the period
    // A bay in the yard, not the middle of the crossing.
    at_.E += random_.Normal(0, 25);
    at_.N += random_.Normal(0, 25);
}

int VehicleSimulator::ParkedInterval() {
    return (switches_ & IgnitionBit) ? 60 + random_.Int(-3, 3) : 180 + random_.Int(-20, 20);
}

// Whatever interval the object is set to, the result is held between 10 and 30 seconds.
int VehicleSimulator::MovingInterval() {
    return std::clamp(object_.ReportIntervalS + random_.Int(-2, 2), 10, 30);
}

float VehicleSimulator::Height(const LocalPoint &p) {
    const double ground =
        150 + 25 * std::sin(p.E / 3100) + 18 * std::cos(p.N / 2300) + 10 * std::sin((p.E + p.N) / 1700);
    return float(ground + random_.Normal(0, 2));
}

// A 12 V vehicle reads about 13.9 V with the ignition on and 12.5 V with it off. A tracker fed
// through the ignition falls back to its own cell when that is off.
float VehicleSimulator::Voltage() {
    const bool ignition = switches_ & IgnitionBit;
    const double nominal = object_.Voltage;
    double level = ignition ? nominal * 1.16 : nominal * 1.04;
    if (object_.TrackerOnIgnition && !ignition)
        level = TrackerCellVolts;
    return float(level + random_.Normal(0, 0.08));
}

void VehicleSimulator::Emit(double speedKmh, double course, bool parked) {
    // Drops reports beyond the period and any not later than the last one, so the rows' times
    // strictly increase. Callers can therefore emit freely, even twice in one second.
    if (now_ > until_ || now_ <= lastEmit_)
        return;
    lastEmit_ = now_;
    const double jitter = parked ? 1.2 : 2.0;
    const LocalPoint seen{at_.E + random_.Normal(0, jitter), at_.N + random_.Normal(0, jitter)};
    const GeoPoint geo = roads_.Frame().ToGeo(seen);

    TrackRow row;
    row.RegTime = ClockToDateTime(now_);
    row.X = geo.Lon;
    row.Y = geo.Lat;
    row.H = Height(seen);
    // A standing vehicle reports exactly 0; noise is added only while it moves, and cannot push
    // the speed below zero.
    row.Vel = speedKmh <= 0 ? 0.0f : float(std::max(0.0, speedKmh + random_.Normal(0, 0.6)));
    row.Cur = float(course);
    row.Nav = 1;
    row.Pow = Voltage();
    // Level probes slosh while the vehicle moves.
    const double noise = speedKmh > 0 ? 0.9 : 0.25;
    // Two sensors share the fuel 55 to 45, so 200 litres read as about 110 and 90.
    const double share = object_.TwoLevelSensors ? 0.55 : 1.0;
    row.Fuel1 = float(std::max(0.0, fuel_ * share + random_.Normal(0, noise)));
    row.Fuel2 = object_.TwoLevelSensors ? float(std::max(0.0, fuel_ * (1 - share) + random_.Normal(0, noise))) : 0;
    if (object_.FuelVol2 > 0) {
        row.Pow2 = row.Pow;
        row.Fuel1_2 = float(std::max(0.0, cargo_ + random_.Normal(0, noise * 4)));
    }
    if (object_.Kind == Behaviour::Refrigerated)
        row.UnivIn1 = float(temperature_ + random_.Normal(0, 0.3));
    row.Switches = switches_;
    row.Rash = float(rash_);
    row.Rash_2 = float(rash2_);
    // The flag waits for a row that is really written, as dropped reports return before this
    // point.
    if (settledCounterDue_) {
        row.PType = 2;
        settledCounterDue_ = false;
    }
    out_.Rows.push_back(row);
}

// An event starting after the period is left out, and one running past its end is cut there. The
// position is that of the moment of the call, so the call has to come while the vehicle is at the
// right place.
void VehicleSimulator::AddEvent(FleetEventKind kind, FleetClock start, FleetClock end, double value) {
    if (start > until_)
        return;
    const GeoPoint geo = roads_.Frame().ToGeo(at_);
    out_.Events.push_back({kind, ClockToDateTime(start), ClockToDateTime(std::min(end, until_)), value, geo.Lon,
                           geo.Lat});
}

// The tank stops at zero, but the consumption counter still rises by the full amount.
void VehicleSimulator::Consume(double litres) {
    fuel_ = std::max(0.0, fuel_ - litres);
    rash_ += litres;
}

void VehicleSimulator::SetIgnition(bool on) {
    if (bool(switches_ & IgnitionBit) == on)
        return;
    // SetSwitch adds its own input event first, so an ignition change leaves two events with the
    // same start.
    SetSwitch(IgnitionBit, on);
    AddEvent(on ? FleetEventKind::IgnitionOn : FleetEventKind::IgnitionOff, now_, now_, 0);
    Emit(0, course_, true);   // trackers report an input change at once
}

void VehicleSimulator::SetFuelLevel(double litres) { fuel_ = std::clamp(litres, 0.0, double(object_.FuelVol)); }

void VehicleSimulator::SetSwitch(qint32 bit, bool on) {
    const qint32 next = on ? (switches_ | bit) : (switches_ & ~bit);
    if (next == switches_)
        return;
    switches_ = next;
    // Inputs are numbered from 1: a bit value of 4 has two trailing zeros and gives input 3.
    AddEvent(on ? FleetEventKind::InputOn : FleetEventKind::InputOff, now_, now_,
             std::countr_zero(quint32(bit)) + 1);
}

void VehicleSimulator::Park(FleetClock until) {
    // One second past the period is enough for a last report exactly at its end, and keeps a long
    // stay from looping on.
    until = std::min(until, until_ + 1);
    for (;;) {
        // The cadence runs on from the last report, across consecutive calls.
        const FleetClock next = std::max(lastEmit_ + ParkedInterval(), now_ + 1);
        if (next >= until)
            break;
        const double hours = double(next - now_) / 3600.0;
        if (switches_ & IgnitionBit)
            Consume(object_.WorkKoeff * hours);
        if (object_.Kind == Behaviour::Refrigerated) {
            const double target = (switches_ & DoorBit) ? 12.0 : (switches_ & IgnitionBit) ? -18.0 : 8.0;
            // Closes a share of the gap to the target in each step. With the door open, 180
            // seconds are 0.05 h, times 6 makes 0.3, so 8 degrees move to 9.2 on the way to 12.
            // The cap at 1 prevents overshooting after a long step.
            temperature_ += (target - temperature_) * std::min(1.0, hours * ((switches_ & DoorBit) ? 6 : 0.6));
        }
        now_ = next;
        Emit(0, course_, true);
    }
    now_ = std::max(now_, until);
}

// Runs the engine at a standstill with reports at the moving cadence, shortening the last step to
// end exactly on time. Unlike Park it does not stop at the period's end; Emit drops the rows
// beyond it.
void VehicleSimulator::IdleFor(qint64 seconds) {
    const FleetClock end = now_ + seconds;
    while (now_ < end) {
        const int step = std::min<qint64>(MovingInterval(), end - now_);
        now_ += step;
        Consume(object_.WorkKoeff * step / 3600.0);
        Emit(0, course_, true);
    }
}

// Drives the quickest route in steps of one second, first starting the engine and letting it warm
// up if it was off. An empty route or a finished period returns before anything changes.
void VehicleSimulator::Drive(int toNode) {
    const Route route = roads_.QuickestRoute(node_, toNode);
    if (route.Empty() || Finished())
        return;
    if (!(switches_ & IgnitionBit)) {
        SetIgnition(true);
        IdleFor(random_.Int(40, 120));
    }
    const auto &v = route.Vertices;
    std::vector<double> along(v.size(), 0);
    std::vector<double> slowTo(v.size(), 0);     // m/s at each vertex
    std::vector<int> redLight(v.size(), 0);      // seconds of red at each vertex
    for (std::size_t i = 1; i < v.size(); ++i) {
        along[i] = along[i - 1] + Distance(v[i - 1].At, v[i].At);
        // The corner is capped by the limit of the stretch leading up to it, which vertex i - 1
        // carries.
        slowTo[i] = CornerSpeed(route, i, v[i - 1].SpeedKmh);
        if (v[i].TrafficLight && i + 1 < v.size() && random_.Chance(0.4))
            redLight[i] = random_.Int(10, 60);
    }
    // The yard: from the bay onto the road.
    at_ = v[0].At;

    const FleetClock departure = now_;
    // The stay becomes known as parking only now that it has ended, so its event is added after
    // others that began later; Finish puts them back in order.
    if (departure - stoppedSince_ > object_.MinStay)
        AddEvent(FleetEventKind::Parking, stoppedSince_, departure, 0);
    const double driverPace = random_.Uniform(0.88, 1.06);
    double wobble = 0;
    double speed = 0, s = 0;
    std::size_t seg = 0;
    int nextReport = MovingInterval();
    const double total = along.back();
    // The cap of eight hours of steps ends the loop even if the destination is not reached.
    // Waiting at red lights does not count towards it.
    for (qint64 elapsed = 0; s < total && elapsed < 8 * 3600; ++elapsed) {
        // Each second keeps 92 percent of the last deviation, so the pace drifts slowly around the
        // driver's own instead of jumping.
        wobble = 0.92 * wobble + random_.Normal(0, 0.015);
        double target = v[seg].SpeedKmh / 3.6 * driverPace * (1 + wobble);
        std::size_t stopAt = 0;
        for (std::size_t j = seg + 1; j < v.size() && along[j] - s < LookAhead; ++j) {
            const double vertexSpeed = redLight[j] > 0 ? 0 : slowTo[j];
            // The highest speed from which the vertex's speed can still be reached at 70 percent
            // of normal braking. For a red light 100 m ahead that is sqrt(2 * 2.6 * 0.7 * 100),
            // about 19 m/s; at 25 m it is about 9.5. The lowest value among the vertices ahead
            // wins.
            target = std::min(target, std::sqrt(vertexSpeed * vertexSpeed + 2 * Brake * 0.7 * (along[j] - s)));
            // Zero can stand for no stop, because the search starts at vertex 1 or later.
            if (vertexSpeed == 0 && stopAt == 0)
                stopAt = j;
        }
        speed = target > speed ? std::min(target, speed + Accel) : std::max(target, speed - Brake);
        s += speed;
        // Within half a metre of the stop, or past it, the vehicle is put exactly on the vertex,
        // so it neither overruns the light nor rests just short of it.
        if (stopAt && s >= along[stopAt] - 0.5) {
            s = along[stopAt];
            speed = 0;
        }
        const double litresPerMetre = object_.Rash / 100.0 / 1000.0;
        // The rate is in litres per 100 km: 30 gives 0.0003 litres per metre, or 0.006 a second at
        // 20 m/s. Near standstill the idle rate per hour applies instead.
        Consume(speed > 0.5 ? litresPerMetre * speed : object_.WorkKoeff / 3600.0);

        // Stops at the last segment, so that seg + 1 remains a valid vertex even once s has passed
        // the end.
        while (seg + 2 < v.size() && s >= along[seg + 1])
            ++seg;
        const double t = along[seg + 1] > along[seg] ? std::clamp((s - along[seg]) / (along[seg + 1] - along[seg]), 0.0, 1.0)
                                                    : 1.0;
        at_ = {v[seg].At.E + (v[seg + 1].At.E - v[seg].At.E) * t, v[seg].At.N + (v[seg + 1].At.N - v[seg].At.N) * t};
        if (speed > 0.5)
            course_ = Bearing(v[seg].At, v[seg + 1].At);
        ++now_;
        // The destination is also a stop but has no light to wait for, hence the check for a
        // following vertex.
        if (stopAt && speed == 0 && stopAt + 1 < v.size()) {
            // Waiting at a red light: the tracker keeps its moving cadence.
            for (int wait = redLight[stopAt]; wait > 0; --wait) {
                Consume(object_.WorkKoeff / 3600.0);
                ++now_;
                if (--nextReport <= 0) {
                    Emit(0, course_, false);
                    nextReport = MovingInterval();
                }
            }
            redLight[stopAt] = 0;
        }
        // Arrival is reported whatever the cadence says, so the track ends at the destination.
        if (--nextReport <= 0 || s >= total) {
            Emit(speed * 3.6, course_, false);
            nextReport = MovingInterval();
        }
        if (now_ > until_)
            break;
    }
    node_ = toNode;
    stoppedSince_ = now_;
    AddEvent(FleetEventKind::Trip, departure, now_, route.Length);
}

// Moves a level in steps of one minute with a report after each: 100 litres at 32 a minute go as
// 32, 32, 32 and 4, taking four minutes. The counter, if given, rises even when the level falls.
void VehicleSimulator::ChangeLevel(double &level, double litres, double litresPerMinute, FleetEventKind kind,
                                   double *counter) {
    if (litres <= 0 || Finished())
        return;
    const FleetClock start = now_;
    double left = litres;
    const double sign = kind == FleetEventKind::Drain || kind == FleetEventKind::Dispense ? -1 : 1;
    // The small threshold keeps a rounding remainder of the subtractions from costing another
    // minute and row.
    while (left > 1e-6) {
        const double step = std::min(left, litresPerMinute * FuelEventStep / 60.0);
        left -= step;
        level += sign * step;
        if (counter)
            *counter += step;
        now_ += FuelEventStep;
        Emit(0, course_, true);
    }
    AddEvent(kind, start, now_, litres);
}

void VehicleSimulator::Refuel(double litres) {
    // No more than the free space goes in; when that rounds to zero, ChangeLevel does nothing.
    litres = std::min(litres, object_.FuelVol - fuel_);
    ChangeLevel(fuel_, std::round(litres), object_.FuelVol > 300 ? 55 : 32, FleetEventKind::Refuel, nullptr);
}

void VehicleSimulator::Drain(double litres) {
    // About ten litres stay in the tank. With less than that the amount turns negative and
    // ChangeLevel returns at once.
    litres = std::min(litres, fuel_ - 10);
    ChangeLevel(fuel_, std::round(litres), 38, FleetEventKind::Drain, nullptr);
}

void VehicleSimulator::FillCargo(double litres) {
    litres = std::min(litres, object_.FuelVol2 - cargo_);
    RunPump(cargo_, std::round(litres), 600, FleetEventKind::CargoFill, nullptr);
}

void VehicleSimulator::Dispense(double litres) {
    // With less cargo than the dead volume the amount is negative, and RunPump returns before
    // switching the pump on.
    litres = std::min(litres, cargo_ - PumpDeadVolume);
    RunPump(cargo_, std::round(litres), 250, FleetEventKind::Dispense, &rash2_);
}

// The tracker reads the dispensing counter when the pump's input changes, a
// counter point, as it reports any input change at once. At the stop the
// meter has not yet counted its last litres; the next report carries its
// settled total as another counter point. So a pump cycle is one counter step
// between its start and its stop, and a small one after it.
void VehicleSimulator::RunPump(double &level, double litres, double litresPerMinute, FleetEventKind kind,
                               double *counter) {
    if (litres <= 0 || Finished())
        return;
    SetSwitch(PumpBit, true);
    CounterPoint(0);
    ChangeLevel(level, litres, litresPerMinute, kind, counter);
    SetSwitch(PumpBit, false);
    // ChangeLevel has just reported at this second, so that row becomes the stop's counter point.
    // If 1000 litres bring the counter to 501000 and 2 are not yet counted, it shows 500998, and
    // the next row 501000.
    CounterPoint(counter ? std::min(litres, random_.Uniform(0.5, 4)) : 0);
    // Set after the counter point, as a report made inside it would use up the flag too early.
    settledCounterDue_ = true;
}

void VehicleSimulator::CounterPoint(double notYetCounted) {
    if (lastEmit_ != now_)
        Emit(0, course_, true);
    // Past the period's end Emit writes nothing, and the last row then belongs to an earlier
    // moment and must not be changed.
    if (out_.Rows.empty() || lastEmit_ != now_)
        return;
    TrackRow &row = out_.Rows.back();
    row.PType = 2;
    row.Rash_2 = float(rash2_ - notYetCounted);
}

// Time passes without rows or fuel use. The last report's time stays as it was, so a following
// Park finds its report overdue and may send one a second later.
void VehicleSimulator::Gap(qint64 seconds) {
    if (Finished())
        return;
    AddEvent(FleetEventKind::Gap, now_, now_ + seconds, 0);
    now_ += seconds;
}

// Marks the rows from `from` to `to`, both included, as having no fix, and either zeroes their
// position or freezes it at the last valid fix before the span. The early break relies on the rows
// being in time order.
void VehicleSimulator::InvalidateFixes(FleetClock from, FleetClock to, bool zeroPosition) {
    const TDateTime a = ClockToDateTime(from), b = ClockToDateTime(to);
    double lastX = 0, lastY = 0;
    float lastH = 0;
    bool any = false;
    for (TrackRow &row : out_.Rows) {
        if (row.RegTime < a) {
            if (row.Nav) {
                lastX = row.X;
                lastY = row.Y;
                lastH = row.H;
            }
            continue;
        }
        if (row.RegTime > b)
            break;
        row.Nav = 0;
        row.Vel = 0;
        row.X = zeroPosition ? 0 : lastX;
        row.Y = zeroPosition ? 0 : lastY;
        row.H = zeroPosition ? 0 : lastH;
        any = true;
    }
    // A span that holds no rows leaves no trace in the track, so it gets no event either.
    if (any)
        AddEvent(FleetEventKind::InvalidFixes, from, to, 0);
}

void VehicleSimulator::CutPower(FleetClock from, FleetClock to) {
    const TDateTime a = ClockToDateTime(from), b = ClockToDateTime(to);
    for (TrackRow &row : out_.Rows)
        if (row.RegTime >= a && row.RegTime <= b)
            row.Pow = float(TrackerCellVolts + random_.Normal(0, 0.05));
    AddEvent(FleetEventKind::PowerLoss, from, to, 0);
}

void VehicleSimulator::Finish() {
    if (out_.Rows.empty())
        return;
    // The final stay ends with the last row rather than the period's end, since the track shows
    // nothing after it.
    const FleetClock last = DateTimeToClock(out_.Rows.back().RegTime);
    if (last - stoppedSince_ > object_.MinStay)
        AddEvent(FleetEventKind::Parking, stoppedSince_, last, 0);
    // A stable sort keeps events with equal starts in the order they were added, such as an input
    // change before the ignition event it belongs to.
    std::stable_sort(out_.Events.begin(), out_.Events.end(),
                     [](const FleetEvent &a, const FleetEvent &b) { return a.Start < b.Start; });
}
