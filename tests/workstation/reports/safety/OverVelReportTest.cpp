// The over-speed report through the report window, over the stand-in
// database with the fixture fleet's day (embedded engine).

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "tests/workstation/reports/safety/SafetyReportFixture.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace SafetyTest;

// An object as printed: its caption, its episodes and its footer.
struct TPrintedEpisode {
    // These stay as the printed text, so a test parses a figure only where it compares one. Tag is
    // the raw tag of the place view and is read later with TPlaceTag::Read.
    QString Start, End, MaxVel, Delta, Place, Tag;
};
struct TPrintedObject {
    QString Caption;
    std::vector<TPrintedEpisode> Episodes;
    QString Count, Excess;
};

class OverVelReport : public SafetyTest::TOverVelFixture {
protected:
    // Rebuilds the objects from the flat run of views in print order: RoundRect1 opens an object,
    // Memo14 opens an episode, and the other views fill whichever was opened last. The list
    // outlives the page loop, so an object that runs on to the next page stays one object.
    std::vector<TPrintedObject> Printed() const {
        std::vector<TPrintedObject> objects;
        for (const TPreparedPage &page : Built().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                // Lines the view wrapped are joined with a blank and the paragraph marks dropped,
                // so a comparison does not depend on where the text broke.
                const QString text = view.Memo.join(u' ').remove(ParagraphEnd).trimmed();
                if (view.Name == QLatin1String("RoundRect1"))
                    objects.push_back({text, {}, {}, {}});
                // Views met before the first caption belong to no object, and back() on an empty
                // vector is undefined.
                if (objects.empty())
                    continue;
                TPrintedObject &object = objects.back();
                // The episode is added before the chain further down runs, so the text and tag of
                // this same view land in the new episode and not in the previous one.
                if (view.Name == QLatin1String("Memo14")) // the first view of an episode's line
                    object.Episodes.emplace_back();
                else if (view.Name == QLatin1String("Memo3"))
                    object.Count = text;
                else if (view.Name == QLatin1String("Memo8"))
                    object.Excess = text;
                if (object.Episodes.empty())
                    continue;
                TPrintedEpisode &episode = object.Episodes.back();
                if (view.Name == QLatin1String("Memo19"))
                    episode.Start = text;
                else if (view.Name == QLatin1String("Memo10"))
                    episode.End = text;
                else if (view.Name == QLatin1String("Memo21"))
                    episode.MaxVel = text;
                else if (view.Name == QLatin1String("Memo20"))
                    episode.Delta = text;
                else if (view.Name == QLatin1String("Memo14")) {
                    episode.Place = text;
                    episode.Tag = view.Tag;
                }
            }
        return objects;
    }
    // The point printed as the text, an index into the points; -1 for none.
    static int PointAt(const TTrackPointSet &points, const QString &text) {
        // Times are compared as printed, so two points that print the same local time cannot be
        // told apart and the first one wins.
        for (std::size_t i = 0; i < points.size(); ++i)
            if (Local(points[i].REG_TIME) == text)
                return int(i);
        return -1;
    }
};

TEST_F(OverVelReport, TheTrucksEpisodesAreItsFastestStretchesInsideItsTrips) {
    const TTrackPointSet points = Points(TruckIndex);
    ASSERT_FALSE(points.empty());
    const float top = std::max_element(points.begin(), points.end(), [](const TTrackPoint &a, const TTrackPoint &b) {
                          return a.O_VEL < b.O_VEL;
                      })->O_VEL;
    // Whole, because the dialog takes a whole limit, and at least 5 below the top: a top of 93.4
    // gives 88, so the fastest point is certainly over it.
    const int limit = int(std::floor(top)) - 5;
    int statements = 0;
    // Counts only the statements that ask for a track. It has to be set before OpenAt, which
    // returns once the report is built.
    session.OnStatement = [&statements](const QString &sql) {
        statements += sql.contains(QStringLiteral("GET_GROUP_TRACK1585")) ? 1 : 0;
    };
    OpenAt({TruckIndex, CarIndex, StationaryIndex, SilentIndex}, limit);
    // Shows that the counter does see track requests; without this, the zero expected after
    // printing would prove nothing.
    EXPECT_GT(statements, 0);

    const std::vector<TPrintedObject> printed = Printed();
    ASSERT_EQ(printed.size(), 4u);
    const auto &objects = FixtureTrack::Model().Catalogue().Objects;
    const TPrintedObject *truck = nullptr;
    for (const TPrintedObject &object : printed) {
        if (object.Caption == "Object: " + objects[TruckIndex].Name)
            truck = &object;
        // An object without violations is still printed, with a footer that says zero and no
        // episode rows.
        for (int quiet : {StationaryIndex, SilentIndex})
            if (object.Caption == "Object: " + objects[std::size_t(quiet)].Name) {
                EXPECT_TRUE(object.Episodes.empty()) << quiet;
                EXPECT_EQ(object.Count, "Total violations: 0");
                EXPECT_EQ(object.Excess, "Highest speed over the limit, km/h: " + FormatFloat("0.0", 0, SystemDecimalSeparator()));
            }
    }
    ASSERT_NE(truck, nullptr);
    ASSERT_FALSE(truck->Episodes.empty());
    EXPECT_EQ(truck->Count, "Total violations: " + QString::number(truck->Episodes.size()));

    // BuildStandardRows gets its own copy, so the points used for the index lookups below stay as
    // they were loaded.
    TTrackPointSet tripPoints = points;
    const TSMovePoint &record = map.Objects.at(Id(TruckIndex));
    const TTripObjectReport trips = BuildStandardRows(tripPoints, &record, From(), To(), false);
    for (const TPrintedEpisode &episode : truck->Episodes) {
        SCOPED_TRACE(episode.Start.toStdString());
        // The printed times are turned back into indexes; -1 would mean the report printed a time
        // that no point has.
        const int start = PointAt(points, episode.Start), end = PointAt(points, episode.End);
        ASSERT_GE(start, 0);
        ASSERT_GT(end, start);
        float highest = 0;
        // The end point is left out: the printed top is the highest speed from the start up to,
        // but not including, the point that ends the episode.
        for (int i = start; i < end; ++i)
            highest = std::max(highest, points[std::size_t(i)].O_VEL);
        // A figure rounded to two decimals is off by at most 0.005, which 0.006 just lets through.
        EXPECT_NEAR(episode.MaxVel.toDouble(), highest, 0.006) << episode.MaxVel.toStdString();
        EXPECT_NEAR(episode.Delta.toDouble(), highest - limit, 0.006) << episode.Delta.toStdString();
        // One trip row has to hold the whole episode, both ends included; an episode that spans
        // two trips fails.
        EXPECT_TRUE(std::any_of(trips.Rows.begin(), trips.Rows.end(), [&](const TTripRow &trip) {
            return trip.PTYPE == ptTrip && trip.BEGINTIME <= points[std::size_t(start)].REG_TIME &&
                   points[std::size_t(end)].REG_TIME <= trip.ENDTIME;
        }));
        EXPECT_TRUE(episode.Place.startsWith("place ")) << episode.Place.toStdString();
    }

    // Optional: the variable holds a file path, and nothing is saved when it is unset or empty.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));

    // Printing takes the prepared report: no track is asked again.
    statements = 0;
    // "-layout" keeps the cells of a printed row on one text line, and "-" sends the text to
    // standard output.
    const QString text = ToolOutput("pdftotext", {"-layout", PrintToPdf(Built().PrintDesk, "overvel.pdf"), "-"});
    EXPECT_EQ(statements, 0);
    for (const TPrintedObject &object : printed)
        EXPECT_TRUE(text.contains(object.Caption)) << object.Caption.toStdString();
    EXPECT_TRUE(text.contains(truck->Episodes.front().Start)) << "rows in local time\n" << text.toStdString();
    EXPECT_TRUE(text.contains(truck->Count));
    // The strict comparison below keeps the earlier object on a tie: with counts of 2, 3 and 3 the
    // second object is named.
    const TPrintedObject *most = &printed.front(); // the first object with the most episodes
    for (const TPrintedObject &object : printed)
        if (object.Episodes.size() > most->Episodes.size())
            most = &object;
    EXPECT_TRUE(text.contains("Most violations (" + QString::number(most->Episodes.size()) + ") at " +
                              most->Caption.mid(QStringLiteral("Object: ").size())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Highest speed over the limit (")) << text.toStdString();

    // A click on a place marks it on the map with the episode's top speed.
    const TPrintedEpisode &first = truck->Episodes.front();
    const auto place = TPlaceTag::Read(first.Tag, SystemDecimalSeparator(), 3);
    ASSERT_TRUE(place) << first.Tag.toStdString();
    // A tag cut to its two coordinates and a tag whose third field is no number must not mark the
    // map. The whole tag comes last, so the checks after the loop read its marker.
    const struct {
        QString tag;
        bool marks;
    } clicks[] = {
        {first.Tag.section(u';', 0, 1), false},
        {first.Tag.section(u';', 0, 1) + ";fast", false},
        {first.Tag, true},
    };
    for (const auto &click : clicks) {
        // Cleared before each click, so a marker left by an earlier one cannot pass for a new one.
        map.Marker.Shown = false;
        emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), click.tag);
        EXPECT_EQ(map.Marker.Shown, click.marks) << click.tag.toStdString();
    }
    EXPECT_DOUBLE_EQ(map.Marker.X, place->Lon);
    EXPECT_DOUBLE_EQ(map.Marker.Y, place->Lat);
    EXPECT_EQ(map.Marker.Text2, "Превышение скорости на: " + place->More.value(0));
    EXPECT_EQ(map.Marker.Name.trimmed(), first.Place);
}

TEST_F(OverVelReport, AGeofenceKeepsOnlyTheEpisodesWithTheirTopInsideIt) {
    const TTrackPointSet points = Points(TruckIndex);
    const TTrackPoint &fastest = *std::max_element(
        points.begin(), points.end(), [](const TTrackPoint &a, const TTrackPoint &b) { return a.O_VEL < b.O_VEL; });
    const int limit = int(std::floor(fastest.O_VEL)) - 15;
    OpenAt({TruckIndex}, limit);
    // Printed copies the texts, so this list survives the second OpenAt, which builds the report
    // again.
    const std::vector<TPrintedObject> all = Printed();
    ASSERT_EQ(all.size(), 1u);

    // Circle takes the latitude first, whereas GeoDistance below takes the longitude first. The
    // fastest point is the centre, so its own episode has to remain.
    map.Zones[1] = TripsFixture::Circle("Fast stretch", fastest.O_Y, fastest.O_X, 1000);
    OpenAt({TruckIndex}, limit, "Fast stretch");
    const std::vector<TPrintedObject> kept = Printed();
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_FALSE(kept[0].Episodes.empty());
    // The expected count comes from the unfiltered run: each episode's tag gives the position of
    // its top, and those under 1000 from the centre are counted.
    std::size_t inside = 0;
    for (const TPrintedEpisode &episode : all[0].Episodes) {
        const auto top = TPlaceTag::Read(episode.Tag, SystemDecimalSeparator(), 3);
        ASSERT_TRUE(top) << episode.Tag.toStdString();
        inside += GeoDistance(false, top->Lon, top->Lat, fastest.O_X, fastest.O_Y) < 1000 ? 1 : 0;
    }
    EXPECT_EQ(kept[0].Episodes.size(), inside);
    // Equal counts alone could hide a wrong choice, so the position of each kept episode is
    // checked too.
    for (const TPrintedEpisode &episode : kept[0].Episodes) {
        const auto top = TPlaceTag::Read(episode.Tag, SystemDecimalSeparator(), 3);
        EXPECT_LT(GeoDistance(false, top->Lon, top->Lat, fastest.O_X, fastest.O_Y), 1000);
    }
    // One match on any page is enough, since |= never turns the flag back to false.
    bool named = false;
    for (const TPreparedPage &page : Built().Report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            named |= view.Name == QLatin1String("Memo26") && view.Memo.join(u' ').contains("Fast stretch");
    EXPECT_TRUE(named);
}

TEST_F(OverVelReport, ALimitAboveEverySpeedLeavesNoEpisode) {
    OpenAt({TruckIndex, CarIndex}, 300);
    const std::vector<TPrintedObject> printed = Printed();
    // Both objects are still printed; only their episodes are gone.
    ASSERT_EQ(printed.size(), 2u);
    for (const TPrintedObject &object : printed) {
        EXPECT_TRUE(object.Episodes.empty()) << object.Caption.toStdString();
        EXPECT_EQ(object.Count, "Total violations: 0");
    }
}

TEST_F(OverVelReport, AStopWhileAnObjectsHoursLoadEndsTheReportWithIt) {
    int announced = 0;
    bool stopped = false;
    // Each -5 adds one to the count, and the stop is given at the first code of zero or more after
    // the second -5, so while the second object is loading. The flag keeps the stop to a single
    // call.
    OnStatus = [&](int code) {
        announced += code == -5 ? 1 : 0;
        if (code >= 0 && announced == 2 && !stopped) {
            stopped = true;
            Built().StopGeneration();
        }
    };
    OpenAt({TruckIndex, CarIndex, StationaryIndex}, 20);
    EXPECT_TRUE(stopped);
    const std::vector<TPrintedObject> printed = Printed();
    ASSERT_EQ(printed.size(), 1u) << "the object stopped and those after it are not printed";
    // A third -5 would mean that the report went on to the next object after the stop.
    EXPECT_EQ(announced, 2);
}

} // namespace
