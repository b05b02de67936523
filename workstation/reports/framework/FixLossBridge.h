#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/FixWindow.h"
#include "workstation/core/MotionRule.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/reports/framework/LossFixReadings.h"

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The way a vehicle is placed over a loss of fix: from the held position it
// goes on to Stop (where the fix was lost while it moved), stands there, and
// drives on to the fix that came back, where it stands from Arrive on. Times
// in days, UTC.
struct TLossDrive {
    TTrackPosition From, Stop, To;
    TDateTime Start = 0; // the drive under way goes on
    TDateTime Stopped = 0;
    TDateTime Leave = 0;
    TDateTime Arrive = 0;
    // The row it leaves on reads its speed, so that the trip begins there;
    // false: the row still stands, and the next one carries the way from
    // it, as a split of fixes reads a leave.
    bool LeaveReads = true;
    // km/h its moving rows read at least: the speed the fixes after it
    // prove it drove at.
    double Reads = 0;

    // Where the vehicle was at t, and at what speed, km/h, it moved there.
    std::pair<TTrackPosition, double> At(TDateTime t) const;
};

// Where the points of a lost fix were. A tracker that loses its fix holds
// its last position and knows no speed, and a vehicle that stands without a
// fix (a garage, an underground parking) gets it back only some way into
// its next drive, or once it stands again. The way from the held position
// to the first fix after the loss was driven; the fixes say nothing of
// when, so the placement guesses only that, and never against what a fix
// saw. Every quantity it uses (the tracker's step, the speeds, whether a
// drive was under way) comes from the loss's own fixes within their
// windows (TFixWindow) on each side, never from the points a period
// happens to hold, so a day, a week and a month place the loss alike.
//
// - A held fix that reads a driving speed, or ends a movement under way
//   that has taken the vehicle farther than Reach or whose fixes read a
//   moving speed up to it (a crawl out of a stop), shows the vehicle
//   driving: it never stands there unless a fix shows it standing. A step
//   over a gap longer than the least stay, and than the three minutes a
//   fix's speed is read over by positions, is no part of a movement: the
//   vehicle may have driven and stood in it. Where the fix comes back
//   standing, the drive goes on into it at the speed it drove (a movement
//   under way for at least the object's least movement and a step, so that
//   what its fixes recorded stays a movement) and the vehicle stands
//   there: the stop comes where a fix saw it. Where the fix comes back
//   moving, the loss is one drive unless the way, half at each side's
//   middle reading, leaves the object's least stay and two steps, which
//   proves a stop (a side's reading comes from the movement its nearest
//   fix belongs to: a drive beyond a stand longer than the least stay
//   tells nothing of the way over the loss); it then comes at the end of
//   the movement the fixes saw: from the held fix, or once the movement
//   under way has lasted. A stop no fix saw standing inside such a loss
//   is not shown.
// - Otherwise the vehicle stands where the held fix saw it: a held fix
//   that reads no driving speed within Reach of where its movement began
//   shows no more than a receiver's drift or a lone low reading. A
//   reading that no fix next to it confirms (TFixWindow::Confirms) tells
//   no speed (next to it in the track, where the three fixes come at one
//   step: the window skips standing fixes, and a fix it keeps beyond them
//   is no neighbour), and a step that neither end reads moving is no movement,
//   however far and whatever the rate: a held fix thrown off that way
//   beyond Reach is a reflection, and the vehicle stands where the fix
//   before it saw it (not for a tracker read by its positions).
// - A fix back standing (and its next one too, by its reading or a step
//   slower than a moving reading: a lone reading of 0 inside a drive is no
//   stop, a lone low reading on the spot no drive; one reading less than a
//   driving speed stands where its step to its next fix stands and that
//   fix reads no driving speed either, or where no fix comes next to it
//   to carry a movement on; fixes back that gather speed from
//   the first (by their steps where read by positions, which look a minute
//   ahead: the second a quarter longer), or from the next after a first
//   that stands (a receiver's jump on the spot), and stand again, by a
//   reading or a step, within the least movement are no movement to a
//   split, and the first of them stands too) ends the drive on the lost point before that
//   fix, so that a split reads the fix standing by its step, as with fixes
//   (at rows minutes apart a stop it saw would otherwise lose a row), or
//   where the engine stopped before it (a fix back without the engine's
//   voltage holds the place before it); one back moving is reached by it.
//   The lost points before the fix are the same in every
//   period, and those a period's start or end cuts off come with the fixes
//   around it, so a period that ends before the fix, or begins after the
//   engine started, places the drive alike.
// - The drive goes at the speed before and the speed after for half the
//   way each where it reaches a moving fix, at the faster of the two
//   between two stops; where neither window drives, at a town's speed.
//   The speeds are read within the span of each side's nearest drive: the
//   fix that confirms its reading across a longer gap tells no speed. It
//   leaves on the row nearest its time that the highest reading around
//   the loss (within the percent a reading rounds) still brings in time,
//   and that row reads its speed, so that no trip begins with distance
//   from before its time (nor from the held fix, where it reads standing);
//   placed points read whole km/h, rounded up, as a trip shows its maximum
//   without the fraction. Rows past a period's end are the lost points
//   that come with the fixes around it, else taken at the interval of the
//   lost points at that end. A stop the held fix saw
//   (one that stands with no moving fix before it in the window saw one
//   older than any fix shows) stands until the row after the one on which
//   a split takes it for a stop (the least stay from when the fixes show it
//   began, or, where the loss leaves room for it and a drive from a row
//   that reads, or where no fix before the held one moves, the fix before
//   the stand it shows lies more than the least stay off, and even a drive
//   leaving at once would outrun every reading around, from a
//   receiver's last jump on the spot next to the held fix, a step a split
//   reads moving, or from the first of the fixes the window keeps whole
//   next to the held one where none of them moves: the point before them
//   may be a lost one an earlier loss's drive arrives on; or where even a
//   drive leaving at once outruns every reading around, which then tells
//   nothing of it, and that row is the first after the held fix: from the
//   jump, or from that first fix where the point before it was lost), on
//   the tracker's own rows whatever its rate; a drive
//   that ends standing leaves on a row more than the least movement
//   before it arrives. Where
//   the loss is too short for the stop and the drive, the drive goes
//   faster, up to the highest speed read around the loss; where that is
//   still too slow from a row that reads, a stop the held fix saw
//   (standing, or by a lone low reading: a split takes the stop from it
//   all the same) ends on the row that shows it (where the engine had
//   started by then: else it stands until the engine starts, as a stop the
//   held fix saw does anyway) and the drive leaves from there as a
//   split of fixes reads a leave (its next row carries the way); so does
//   one it saw standing where even a drive leaving at once would outrun
//   every reading around, which then tells nothing of the drive; any other stop is
//   shortened, as the readings show it was. Only the distance the fixes
//   prove drives faster. The drive leaves on a row the engine ran on
//   where the voltage tells it: a split reads no row before that moving.
//   A drive that leaves from a row reading standing (that stop's, the last
//   before the engine ran, or a held fix no row after it leaves in time
//   from) begins its trip on the next row, which carries the way, as a
//   split of fixes does: its rows read at least the speed that trip shows
//   over its own time, up to the highest reading around the loss, unless
//   the drive outruns that reading from its leave or the engine's start
//   (the loss's time or the engine's forces it faster): they then tell
//   nothing of it, and the trip averages no faster than its maximum.
// - A tracker that reports no speed around the loss reads its positions'
//   speed instead: over each fix's own step and over a minute, whichever
//   is slower, less than twice Reach being a receiver's drift however long
//   the step (a drift does not grow with the time between fixes), and a
//   step longer than three minutes, across fixes lost, telling no speed;
//   where neither window reads a speed, they are looked for again by that
//   speed, as they are by a reading, so that a drive between two stops
//   goes at the speed driven around them. A side's far end then reads its
//   neighbour's speed and tells no movement of its own, though a movement
//   after a step to it longer than the least stay, which stands, did not
//   begin before that step. Such a tracker
//   tells an arrival by its positions alone: where the stand at the held
//   fix (its fixes within twice Reach) begins after a step longer than
//   three minutes from a fix off it, across fixes lost, a stop the held
//   fix saw began no earlier than the stand's first fix, and stands the
//   least stay from there.
// - A fix within Reach of the held position tells no drive, nor does a
//   short run of fixes off it that jumps back to it, standing, in one step
//   faster than their readings drive (a receiver's cold start); fixes that
//   drive back along a way (a steady step of a road speed before or after
//   the one back) are a drive, whatever they read, and where the fix back
//   reads nothing of its own (a tracker read by its positions included)
//   the drive's rows read the speed of its steps.
// - A loss that runs over either end of the track is measured from the
//   fixes before the track or to those after it.
class TFixLossBridge {
public:
    static constexpr double Reach = TFixWindow::HeldReach; // metres
    static constexpr double TownSpeed = 30;                // km/h: where no fix in the windows drives

    // rule: where it checks the voltage, a point without it stands; minRun
    // and minStay: days a movement and a stop last at least, as the
    // object's MinRun and MinStay.
    explicit TFixLossBridge(TFixesAround fixes = {}, const TMotionRule &rule = {}, TDateTime minRun = 0,
                            TDateTime minStay = 0)
        : fixes_(std::move(fixes)), rule_(rule), minRun_(minRun), minStay_(minStay) {}

    // The place of track[index], a point without a fix of the track the
    // caller walks in order, given the held position (the last fix as it
    // read, not where a power loss held it) and its time. None: the point
    // keeps the held position.
    std::optional<TTrackPosition> Place(std::span<const TTrackPoint> track, std::size_t index,
                                        const TTrackPosition &held, TDateTime heldTime);
    // The same for a loss that runs at the track's first point: held from
    // the fix before the track. None when no fix is known before it: the
    // loss is held where the point is.
    std::optional<TTrackPosition> PlaceAtStart(std::span<const TTrackPoint> track, std::size_t index);
    // The speed, whole km/h rounded up, at which the last point placed was
    // moved, or leaves; 0 where it stood.
    double Speed() const { return speed_; }

private:
    // A side's fixes, nearest first, reading as the placement reads them.
    using TFixes = std::vector<TTrackPoint>;
    struct TSpeeds {
        double Before = 0, After = 0, Highest = 0; // km/h
    };

    void BeginLoss(std::span<const TTrackPoint> track, std::size_t index, const TTrackPosition &held,
                   TDateTime heldTime);
    void FindLossEnd(std::span<const TTrackPoint> track, std::size_t index);
    // The window's fixes on each side of the loss in hand, nearest first:
    // before it, and after it from its first fix on.
    TFixes FixesBefore(std::span<const TTrackPoint> track,
                       TFixWindow::TUse use = TFixWindow::TUse::Placing) const;
    TFixes FixesAfter(std::span<const TTrackPoint> track,
                      TFixWindow::TUse use = TFixWindow::TUse::Placing) const;
    bool ReadSpeeds(std::span<const TTrackPoint> track, TFixes &before, TFixes &after) const;
    static TSpeeds SpeedsAround(const TFixes &before, const TFixes &after);
    static bool ColdStart(const TFixes &after, const TTrackPosition &held);
    static TDateTime Step(const TFixes &before, const TFixes &after, TDateTime heldTime);
    bool Arrives(const TFixes &after, bool byPositions) const;
    bool HopsOnly(const TFixes &after, bool byPositions) const;
    static TDateTime MovingAfter(const TFixes &after);
    // For a tracker read by its positions, which tells an arrival by them
    // alone: where the step into the first fix of the stand at the held fix
    // (its fixes within twice Reach, a receiver's drift) comes from a fix off
    // it over longer than a fix's minute is read, across fixes lost, that
    // first fix's time, as late as the vehicle may have arrived; else none.
    // Every fix, not the window's, which skips those that stand: every
    // period gathers each fix of such a tracker.
    std::optional<TDateTime> StandAfterLost(std::span<const TTrackPoint> track) const;
    // Whether the point just before the fix at t was lost.
    bool LostJustBefore(std::span<const TTrackPoint> track, TDateTime t) const;
    void ReadAsTheTripShows(std::span<const TTrackPoint> track, TLossDrive &drive, TDateTime powered,
                            double highest) const;
    using TLostPoints = std::vector<const TTrackPoint *>;
    TLostPoints LostPoints(std::span<const TTrackPoint> track) const;
    std::optional<TDateTime> EngineStop(const TLostPoints &lost) const;
    // The index in `lost` of the point where the drive ends; lost.size():
    // at the first fix, where the vehicle still moves there.
    std::size_t ArrivalIndex(const TLostPoints &lost, bool arrives) const;
    // The time of the held point or of the point of the loss nearest t, no
    // later than `latest`: where the track knows the vehicle, the distances
    // and speeds measured carry less than a step's error.
    TDateTime RowNear(std::span<const TTrackPoint> track, TDateTime heldTime, TDateTime t,
                      TDateTime latest) const;
    // The time of the first point of the loss at or after t, or t where the
    // track knows none.
    TDateTime RowAtOrAfter(std::span<const TTrackPoint> track, TDateTime t) const;
    // The same after t.
    TDateTime RowAfter(std::span<const TTrackPoint> track, TDateTime t) const;
    // The time of the first point of the loss at or after t, and of the last
    // at or before it, those past the track's ends that came with the fixes
    // around it included.
    std::optional<TDateTime> FirstRowFrom(std::span<const TTrackPoint> track, TDateTime t) const;
    std::optional<TDateTime> LastRowUntil(std::span<const TTrackPoint> track, TDateTime t) const;
    // Where t lies past the end of the track that the loss runs over and
    // no lost points past it came with the fixes around, the row nearest t
    // (or the first at or after it) at the interval of the lost points at
    // that end, as a longer period holds them where the tracker kept its
    // rate; t where nothing tells the interval. None where t lies within
    // the track, or the lost points past it are known.
    std::optional<TDateTime> RowBeyond(std::span<const TTrackPoint> track, TDateTime t, bool atOrAfter) const;

    TFixesAround fixes_;
    TMotionRule rule_;
    TDateTime minRun_;
    TDateTime minStay_;
    // The loss in hand: points [lossBegin_, lossEnd_), lossEnd_ the first fix after it.
    std::size_t lossBegin_ = 0;
    std::size_t lossEnd_ = 0;
    TDateTime backTime_ = 0; // the first fix after it
    std::optional<TLossDrive> drive_;
    double speed_ = 0;
};
