/*
 * Turns the track points of one object into rows of visits to the chosen geofences. ComputeVisits
 * and ComputeZoneVisits empty the rows, load the points through Load and hand them to AddVisits or
 * AddZoneVisits, which can also be called directly and then append to the rows already there.
 * Three passes exist: one geofence at a time, all geofences in a single run through time, and one
 * geofence with moving and standing told apart. The passes keep the visit count or the arrival on
 * the geofence objects themselves, so a geofence's state is that of the last pass over it. Points
 * are in UTC; row times are converted to local, and a visit still open ends at the period's end or
 * now, whichever is earlier.
 */
#include "workstation/reports/geofencevisits/GeofenceVisits.h"

#include "workstation/core/GeoDistance.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// A circle of 100 m therefore holds points up to 120 m from its centre.
constexpr double CircleMargin = 1.2;
// Fewer metres than any degree of latitude or of a great circle holds.
constexpr double MetresPerDegreeBelow = 110000;
constexpr float WalkingPace = 3.0f; // km/h, smoothed

// The distance of layouts 0 to 3: steps count while the speed, halved
// towards each new point's, stays above walking pace, so a standing object's
// position noise adds nothing. The metres each point adds, 0 for the points
// left out; the same for every pass over the points.
std::vector<double> CountedSteps(const TTrackPointSet &points, float odoCoeff, bool fixesOnly) {
    // One entry per point, so the passes can index steps and points alike; skipped points keep
    // their 0.
    std::vector<double> steps(points.size(), 0.0);
    float smoothed = 0;
    double lon = 0, lat = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TTrackPoint &p = points[i];
        // A skipped point changes neither the smoothed speed nor the last position, so the next
        // valid fix is measured from the valid fix before it.
        if (fixesOnly && !(p.Flags & tpNavValid))
            continue;
        // A single 10 km/h after standing gives 5 and counts; a following 0 gives 2.5 and does
        // not. At a steady 6 km/h the first point gives exactly 3, which is not above the limit,
        // and the second gives 4.5.
        smoothed = (smoothed + p.O_VEL) * 0.5f;
        if (smoothed > WalkingPace) {
            // With no earlier position the step starts at the point itself, not at 0, 0, which
            // would add a huge distance.
            if (lon == 0) {
                lon = p.O_X;
                lat = p.O_Y;
            }
            steps[i] = GeoDistance(false, lon, lat, p.O_X, p.O_Y, 0, 0, odoCoeff);
        }
        // The position moves on for slow points too. Otherwise the first counted step after a
        // stand would include all the drift that the speed limit has just left out.
        lon = p.O_X;
        lat = p.O_Y;
    }
    return steps;
}

struct TVisitOdometer {
    double Km() const { return Metres * 0.001; }
    double Metres = 0;
};

// What a passage row needs of the geofence last left.
struct TLeftGeofence {
    QString Name;
    TDateTime Arrival = 0;
    TDateTime Departure = 0;
    double X = 0;
    double Y = 0;
};

} // namespace

// Also resets the visit state, so a reused object starts as a new one. The bounds derived here are
// what IsInside works with: changing Zone or DistanceFactor directly leaves them out of date.
void TSuperCP::SetZone(const TZone &zone, float distanceFactor) {
    Zone = zone;
    DistanceFactor = distanceFactor;
    VisitCount = 0;
    Departure = 0;
    Arrival = 0;
    Radius = zone.Type == TZone::Circle ? zone.Radius * CircleMargin : 0;
    const double reach = std::max(double(zone.Radius), Radius);
    // Half as much again as the radius in use, turned into degrees. For a circle of 100 m that is
    // 1.5 * 120 / 110000, about 0.0016 degrees. The low figure for metres per degree makes the box
    // larger, never smaller.
    reachLat_ = 1.5 * reach / MetresPerDegreeBelow;
    // Beyond the pole no longitude is too far.
    const double farParallel = std::abs(GetY()) + reachLat_;
    // Degrees of longitude are shortest on the parallel farthest from the equator, so its cosine
    // understates the distance and no point of the circle is ruled out. At 60 degrees the scale is
    // about 0.5 and the box twice as wide in degrees of longitude. A scale of 0 switches the
    // longitude test off.
    lonScale_ = farParallel < 90 ? std::cos(qDegreesToRadians(farParallel)) : 0;
}

double TSuperCP::GetX() const { return Zone.Points.empty() ? 0 : Zone.Points.front().Lon; }

double TSuperCP::GetY() const { return Zone.Points.empty() ? 0 : Zone.Points.front().Lat; }

bool TSuperCP::IsInside(double lat, double lon) const {
    if (Zone.Points.empty())
        return false;
    if (Zone.Type != TZone::Circle)
        return MapGeometry::PointInZone(Zone, float(lon), float(lat));
    // Most points of a track are far from most geofences: a box that holds
    // the circle with room to spare spares them the ellipsoid. Across 180°
    // the longitudes are compared the short way round.
    const double dLat = std::abs(lat - GetY());
    // From -179.9 to 179.9 the plain difference is 359.8; the remainder makes it -0.2, so the two
    // points count as 0.2 degrees apart.
    const double dLon = std::abs(std::remainder(lon - GetX(), 360.0));
    // The box is measured in unscaled metres, so with a distance factor below 1 it is passed over
    // and the distance alone decides.
    if (DistanceFactor >= 1 && (dLat > reachLat_ || dLon * lonScale_ > reachLat_))
        return false;
    const float d = float(GeoDistance(false, GetX(), GetY(), lon, lat, 0, 0, DistanceFactor));
    return d <= Zone.Radius || d <= Radius;
}

const TSMovePoint *TGeofenceVisits::ObjectOf(quint64 objectId) const {
    // A missing source counts as an unknown object, so callers need just one null check before
    // loading. The pointer leads into the map behind Objects and lasts no longer than its entry.
    if (!Source || !Objects)
        return nullptr;
    const auto found = Objects->find(objectId);
    return found == Objects->end() ? nullptr : &found->second;
}

TDateTime TGeofenceVisits::ClipToNow(TDateTime local) const {
    // Both times are local. With the period ending at 24:00 and the clock at 14:00, an open visit
    // ends at 14:00; for a past period its own end stands.
    const TDateTime now = UTCToLocal(Hooks.NowUtc());
    return local < now ? local : now;
}

void TGeofenceVisits::Status(int code, const QString &text) const {
    if (Hooks.Status)
        Hooks.Status(code, text);
}

bool TGeofenceVisits::Load(quint64 objectId, const QString &startText, TTrackPointSet &points,
                           TFixesAround *fixes) {
    // Dereferenced without a test: callers must have had a non-null result from ObjectOf for this
    // id. When the loading is stopped, points and fixes are left as they were.
    const TSMovePoint &object = *ObjectOf(objectId);
    TReportHourTexts texts = THourStatusTexts::Trips;
    if (!startText.isEmpty())
        texts.Start = [startText](const QString &objectText) { return objectText + startText; };
    TReportHourLoader loader(*Source, texts, Hooks);
    TReportHourResult hours =
        loader.Load({objectId, object.MapText, PeriodStart, PeriodEnd, IgnoreCache, CacheFolder, fixes != nullptr});
    if (hours.Stopped)
        return false;
    points = std::move(hours.Points);
    if (fixes)
        *fixes = std::move(hours.Fixes);
    Status(scFinishing, tr("Display report..."));
    return true;
}

void TGeofenceVisits::ComputeVisits(quint64 objectId) {
    // Emptied before any check, so an unknown object or a stopped load leaves no rows of the
    // object before.
    Rows.clear();
    const TSMovePoint *object = ObjectOf(objectId);
    if (!object)
        return;
    TTrackPointSet points;
    if (Load(objectId, QString(), points))
        AddVisits(points, *object);
}

void TGeofenceVisits::ComputeZoneVisits(quint64 objectId, std::size_t geofence) {
    Rows.clear();
    // The object's sums go with the rows, but ReportTotals stays: an early return adds nothing to
    // it and loses nothing from it.
    ObjectTotals = {};
    const TSMovePoint *object = ObjectOf(objectId);
    if (!object || geofence >= Geofences.size())
        return;
    TSuperCP &zone = Geofences[geofence];
    TTrackPointSet points;
    TFixesAround fixes;
    if (!Load(objectId, QStringLiteral(", ") + tr("Geofence") + QLatin1Char(':') + zone.Name(), points, &fixes))
        return;
    AddZoneVisits(points, *object, zone, fixes);
}

TVisitRow TGeofenceVisits::RowOf(const TSuperCP &geofence) const {
    TVisitRow row;
    row.CPNAME = geofence.Name();
    row.ADDR = geofence.Address();
    row.X = geofence.GetX();
    row.Y = geofence.GetY();
    return row;
}

void TGeofenceVisits::AddVisits(const TTrackPointSet &points, const TSMovePoint &object) {
    ClearUpperVectorState();
    if (ReportType == vrEachGeofence || ReportType == vrVisitCounts) {
        // Every point counts, with a fix or without.
        const std::vector<double> steps = CountedSteps(points, object.OdoCoeff, false);
        for (TSuperCP &geofence : Geofences)
            EachGeofencePass(points, steps, geofence);
    } else if (ReportType == vrAllVisits || ReportType == vrPassages) {
        SinglePass(points, CountedSteps(points, object.OdoCoeff, true));
    }
}

// Runs through all points for one geofence, so overlapping geofences each get their own visits.
// Layout 1 adds a row per visit, layout 2 a single row with the sums, or none if the geofence was
// not visited.
void TGeofenceVisits::EachGeofencePass(const TTrackPointSet &points, const std::vector<double> &steps,
                                       TSuperCP &geofence) {
    geofence.VisitCount = 0;
    TVisitOdometer odometer;
    TDateTime timeInside = 0;
    double visitsRun = 0; // metres of the visits ended
    TDateTime entry = 0;
    bool inside = false;
    const auto visitRow = [&](TDateTime exitLocal, int closed) {
        TVisitRow row = RowOf(geofence);
        row.INP_TIME = UTCToLocal(entry);
        row.OUTTIME = exitLocal;
        row.NUM = geofence.VisitCount;
        row.RUN = odometer.Km();
        row.OPTNS = closed;
        Rows.push_back(row);
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TTrackPoint &p = points[i];
        // Added before the test below, so the step into the geofence is wiped by the reset at
        // entry and the step out still belongs to the visit. With steps of 100 m at the entry,
        // then 50 m, then 70 m at the exit, the run is 0.12 km.
        odometer.Metres += steps[i];
        const bool holds = geofence.IsInside(p.O_Y, p.O_X);
        if (!inside && holds) {
            inside = true;
            ++geofence.VisitCount;
            entry = p.REG_TIME;
            odometer.Metres = 0;
        } else if (inside && !holds) {
            inside = false;
            // The row has to be added before the odometer is reset, since it reads the run from
            // there.
            if (ReportType == vrEachGeofence)
                visitRow(UTCToLocal(p.REG_TIME), 1);
            timeInside += p.REG_TIME - entry;
            visitsRun += odometer.Metres;
            odometer.Metres = 0;
        }
    }
    const TDateTime end = ClipToNow(UTCToLocal(PeriodEnd));
    if (ReportType == vrEachGeofence) {
        if (inside)
            visitRow(end, 0);
        return;
    }
    if (geofence.VisitCount == 0)
        return;
    if (inside) {
        // The end is already local, so the entry is converted as well; subtracting the UTC entry
        // would add the zone's offset to the time inside.
        timeInside += end - UTCToLocal(entry);
        visitsRun += odometer.Metres;
    }
    TVisitRow row = RowOf(geofence);
    // In this layout both fields carry a length of time in days: visits of 6 and 12 hours give
    // 0.75.
    row.INP_TIME = timeInside;
    row.OUTTIME = timeInside;
    row.NUM = geofence.VisitCount;
    row.RUN = visitsRun * 0.001;
    row.OPTNS = 1;
    Rows.push_back(row);
}

// Only valid fixes count. While the object is in a geofence the others are
// not tried, so of overlapping geofences the earlier in the list holds it.
void TGeofenceVisits::SinglePass(const TTrackPointSet &points, const std::vector<double> &steps) {
    TVisitOdometer odometer;
    // Points into Geofences, so the list must not change during the pass.
    TSuperCP *current = nullptr;
    bool hasLeft = false;
    TLeftGeofence left;
    const bool passages = ReportType == vrPassages;
    // Describes the way from the geofence last left to the current one: X and Y are the
    // destination, X2 and Y2 the origin. It is called when the destination is left or the points
    // end, not on arrival, so the run also holds the metres driven inside the destination. Visits
    // to A, B and C give two rows, A to B and B to C; a single visit gives none.
    const auto passageRow = [&] {
        TVisitRow row;
        row.CPNAME = left.Name;
        row.ADDR = current->Name();
        row.PRTIME = UTCToLocal(left.Arrival);
        row.INP_TIME = UTCToLocal(left.Departure);
        row.OUTTIME = UTCToLocal(current->Arrival);
        row.RUN = odometer.Km();
        row.OPTNS = 1;
        row.X = current->GetX();
        row.Y = current->GetY();
        row.X2 = float(left.X);
        row.Y2 = float(left.Y);
        Rows.push_back(row);
    };
    const auto visitRow = [&](TDateTime exitLocal, int closed) {
        TVisitRow row = RowOf(*current);
        row.INP_TIME = UTCToLocal(current->Arrival);
        row.OUTTIME = exitLocal;
        row.RUN = odometer.Km();
        row.OPTNS = closed;
        Rows.push_back(row);
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TTrackPoint &p = points[i];
        if (!(p.Flags & tpNavValid))
            continue;
        odometer.Metres += steps[i];
        if (!current) {
            for (TSuperCP &geofence : Geofences) {
                if (!geofence.IsInside(p.O_Y, p.O_X))
                    continue;
                current = &geofence;
                current->Arrival = p.REG_TIME;
                current->Departure = 0;
                // A visit's run starts at the entry, a passage's at the previous exit, so for
                // passages the metres between the geofences must survive this point.
                if (!passages)
                    odometer.Metres = 0;
                break;
            }
        } else if (!current->IsInside(p.O_Y, p.O_X)) {
            current->Departure = p.REG_TIME;
            if (!passages)
                visitRow(UTCToLocal(p.REG_TIME), 1);
            else if (hasLeft)
                passageRow();
            odometer.Metres = 0;
            // Kept by value: the next geofence entered may be this one again.
            left = {current->Name(), current->Arrival, current->Departure, current->GetX(), current->GetY()};
            hasLeft = true;
            current = nullptr;
        }
    }
    if (!current)
        return;
    if (!passages)
        visitRow(ClipToNow(UTCToLocal(PeriodEnd)), 0);
    else if (hasLeft)
        passageRow();
}

// The value of open goes into OPTNS unchanged: 1 for a visit that has ended, 0 for one still going
// on. Standing time is what remains of the visit after moving: 2 hours inside with half an hour
// moving adds 1.5 hours.
void TGeofenceVisits::AddZoneRow(const TSuperCP &geofence, TDateTime entry, TDateTime exitLocal, int open,
                                 double runMetres, TDateTime moving) {
    TVisitRow row = RowOf(geofence);
    row.INP_TIME = UTCToLocal(entry);
    row.OUTTIME = exitLocal;
    row.NUM = geofence.VisitCount;
    row.RUN = runMetres * 0.001;
    row.OPTNS = open;
    row.TOTALMOVE = moving;
    Rows.push_back(row);
    const TDateTime visit = row.OUTTIME - row.INP_TIME;
    ObjectTotals.Run += row.RUN;
    ObjectTotals.VisitTime += visit;
    ObjectTotals.MoveTime += moving;
    ObjectTotals.StandTime += visit - moving;
}

// The object parks until a move longer than MinRun confirms a start and
// moves until a stop longer than MinStay confirms a stay, motion being
// tested on the distance speed; a point's tpStanding flag tells the phase
// after it. The run restarts at the entry, at a confirmed stop and at a
// candidate start.
void TGeofenceVisits::AddZoneVisits(TTrackPointSet &points, const TSMovePoint &object, TSuperCP &geofence,
                                    const TFixesAround &fixes) {
    ClearUpperVectorState();
    // Only the object's sums start anew here. ReportTotals grows with each call, so running the
    // same object and geofence twice counts its visits twice.
    ObjectTotals = {};
    TPreparedTrack track(points, fixes, TPointPreprocessor(object, UseHeight, true));
    bool moving = false;
    TDateTime moveCandidate = 0;
    TDateTime stopCandidate = 0;
    double run = 0; // metres
    bool inside = false;
    TDateTime entry = 0;
    TDateTime visitMoving = 0;
    geofence.VisitCount = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TTrackPoint &p = points[i];
        // Taken for each point in order, inside the geofence or not, because the moving or parked
        // phase at an entry comes from the points before it.
        const TPreparedPoint step = track.Next(i);
        const TDateTime dt = p.REG_TIME - step.PreviousTime;
        if (!moving) {
            if (step.Moving) {
                // 0 means no candidate. The first moving point sets the run to its own distance,
                // which drops anything gathered before, and a standing point cancels the
                // candidate.
                if (moveCandidate == 0) {
                    moveCandidate = p.REG_TIME;
                    run = step.Distance;
                } else {
                    run += step.Distance;
                }
                // Strictly longer: with a MinRun of 60 s and a candidate at 10:00:00, a point at
                // 10:01:00 is not enough, one at 10:01:30 is. Points before the confirmation stay
                // marked as standing and add no moving time.
                if (p.REG_TIME - moveCandidate > object.MinRun) {
                    moving = true;
                    moveCandidate = 0;
                }
            } else {
                moveCandidate = 0;
            }
        } else if (!step.Moving) {
            // The stop is dated from the previous point, so the interval that led to the first
            // standing point already counts towards MinStay. Steps taken while a stop is being
            // tested add nothing to the run.
            if (stopCandidate == 0)
                stopCandidate = step.PreviousTime;
            if (p.REG_TIME - stopCandidate > object.MinStay) {
                moving = false;
                run = 0;
                moveCandidate = 0;
                stopCandidate = 0;
            }
        } else {
            stopCandidate = 0;
            run += step.Distance;
        }
        if (moving)
            p.Flags &= quint16(~tpStanding);
        else
            p.Flags |= tpStanding;

        const bool holds = geofence.IsInside(p.O_Y, p.O_X);
        // Comes before the switch to inside, so the interval that ends at the entry point is not
        // counted as moving time and the one that ends at the exit point is, matching the times on
        // the row.
        if (inside) {
            if (moving)
                visitMoving += dt;
            if (!holds) {
                inside = false;
                AddZoneRow(geofence, entry, UTCToLocal(p.REG_TIME), 1, run, visitMoving);
                visitMoving = 0;
                run = 0;
            }
        } else if (holds) {
            inside = true;
            ++geofence.VisitCount;
            entry = p.REG_TIME;
            run = 0;
        }
    }
    if (inside)
        AddZoneRow(geofence, entry, ClipToNow(UTCToLocal(PeriodEnd)), 0, run, visitMoving);
    // Added once, after the open visit has had its row too, so the report's totals include it.
    ReportTotals.VisitTime += ObjectTotals.VisitTime;
    ReportTotals.MoveTime += ObjectTotals.MoveTime;
    ReportTotals.StandTime += ObjectTotals.StandTime;
    ReportTotals.Mileage += ObjectTotals.Run;
}
