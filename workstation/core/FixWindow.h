#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/TrackRecords.h"

#include <deque>
#include <optional>

// Which fixes on one side of a loss of fix tell how the vehicle drove
// there, taken nearest first: those within GlitchSpan of the nearest fix,
// where a receiver's cold start shows, and those within Span of the
// nearest fix that drives (a tracker that reads none drives by its
// positions), found past any that stand, up to Reach away; by positions,
// the first fix a minute off the nearest too, over which the nearest fix's
// speed is read, where the tracker's rate brings one within a minute past
// GlitchSpan. A span of time, not a count, so that a tracker's rate changes
// nothing. A lone reading on the spot tells no speed: the drive's span opens
// only at a fix whose reading the next fix outward confirms.
class TFixWindow {
public:
    static constexpr TDateTime GlitchSpan = 2 * OneMinute;
    static constexpr TDateTime Span = 16 * OneMinute;
    // The longest step over which a fix's minute is read by its positions:
    // a longer one lies across fixes lost.
    static constexpr TDateTime MinuteReach = GlitchSpan + OneMinute;
    static constexpr TDateTime Reach = 24 * OneHour;
    static constexpr float MovingReading = 3;   // km/h: a fix reading less stands
    static constexpr float DrivingReading = 10; // km/h: a fix reading less tells no speed driven
    static constexpr double HeldReach = 100;    // metres from the held position: a fix there tells no drive

    enum class TVerdict { Skip, Keep, Full };

    // Placing: a tracker's readings. Positions: for a tracker whose windows
    // read no speed, a fix that reads none drives where its positions do,
    // over its step and a minute. Gathering: the fixes found beyond a
    // period's points, every one kept until a fix reads a speed, so that a
    // window by positions finds the fixes a longer period would give it.
    enum class TUse { Placing, Positions, Gathering };

    explicit TFixWindow(TUse use = TUse::Placing) : use_(use) {}

    // The next point outward; Full once the window holds all it can (p and
    // every point farther are not wanted).
    TVerdict Next(const TTrackPoint &p);
    bool Full() const { return full_; }

    static bool Fixed(const TTrackPoint &p) { return (p.Flags & tpNavValid) != 0; }
    static bool Moves(const TTrackPoint &p) { return Fixed(p) && p.O_VEL >= MovingReading; }
    static bool Drives(const TTrackPoint &p) { return Fixed(p) && p.O_VEL >= DrivingReading; }
    // Whether `back` lies off `off` farther than a drive at either's reading,
    // or at the least driving reading, takes it in the time between: a jump
    // of a receiver, not a drive along a way.
    static bool Jumps(const TTrackPoint &off, const TTrackPoint &back);
    // Whether the fix next to p confirms p's reading: it reads moving too,
    // or it lies farther than HeldReach off p without a jump.
    static bool Confirms(const TTrackPoint &next, const TTrackPoint &p);
    // The speed, km/h, that a fix reading none drove at by its positions, as
    // a reading would tell it: over its step to the next fix and over a
    // minute at least (to `far`), whichever is slower; 0 where it moved less
    // than twice HeldReach: a receiver's drift, which its spread bounds
    // however long the time between the fixes; and 0 over a step to `next`
    // longer than GlitchSpan and a minute, across fixes lost.
    static double PositionSpeed(const TTrackPoint &fix, const TTrackPoint &next, const TTrackPoint &far);

private:
    // Whether p drives by its positions towards the nearer fixes; not where
    // they span less than a minute.
    bool DrivesByPosition(const TTrackPoint &p) const;

    std::optional<TDateTime> origin_;  // the first point given
    std::optional<TDateTime> nearest_; // the nearest fix
    std::optional<TDateTime> moving_;  // the nearest fix that drives
    std::optional<TTrackPoint> last_;  // the last fix given
    bool unconfirmed_ = false;         // it drives, unconfirmed yet
    std::deque<TTrackPoint> nearer_;   // the fixes a minute nearer than the last, and those since
    bool reads_ = false;               // a fix read a speed: the tracker reports them
    bool minuteTold_ = false;          // a fix a minute off the nearest has come
    TUse use_;
    bool full_ = false;
};

// Whether the fixes of a period's points leave the window of a loss that
// may be bridged open at the points' start, or at their end: the fixes
// beyond are then needed, so that a period cut there places the loss as a
// longer one does.
bool WindowOpensBefore(const TTrackPointSet &points);
bool WindowOpensAfter(const TTrackPointSet &points);
