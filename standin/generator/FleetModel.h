#pragma once

#include "standin/generator/FleetCatalogue.h"
#include "standin/generator/RoadNetwork.h"

#include <optional>

struct FleetOptions {
    int Objects = 25;
    int Days = 14;
    GeoPoint Centre{37.6173, 55.7558};
    quint64 Seed = 1;
    TDateTime Until = 0;   // UTC end of the tracks; 0 means now
    // A local midnight in UTC where the tracks begin; 0: the one `Days`
    // before `Until`. A fleet continued later keeps its first day.
    TDateTime From = 0;
};

// A whole synthetic fleet without any database: the catalogue, the road
// network and, object by object on demand, the tracks. Two fleets built with
// the same options are equal row for row.
class FleetModel {
public:
    static FleetModel Demo(const FleetOptions &options);
    // A few objects over a few hours with the events of FixtureFleet.h.
    static FleetModel Fixture();

    const FleetOptions &Options() const { return options_; }
    const RoadNetwork &Roads() const { return roads_; }
    const FleetCatalogue &Catalogue() const { return catalogue_; }
    TDateTime From() const { return from_; }
    TDateTime Until() const { return options_.Until; }
    int UtcOffsetSeconds() const { return utcOffsetS_; }

    ObjectTrack Track(std::size_t objectIndex) const;

private:
    FleetModel(const FleetOptions &options, bool fixture);

    FleetOptions options_;
    bool fixture_;
    RoadNetwork roads_;
    int utcOffsetS_;
    TDateTime from_ = 0;
    FleetCatalogue catalogue_;
};
