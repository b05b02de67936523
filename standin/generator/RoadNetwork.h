#pragma once

#include "standin/generator/GeoFrame.h"

#include <QString>
#include <cstdint>
#include <vector>

enum class RoadKind { Street, Avenue, Ring, Highway, Regional };

struct RoadNode {
    LocalPoint At;
    bool TrafficLight = false;
};

struct RoadEdge {
    int A = 0;
    int B = 0;
    std::vector<LocalPoint> Shape;   // from node A to node B, both included
    double Length = 0;               // metres
    int SpeedKmh = 50;
    RoadKind Kind = RoadKind::Street;
    QString Name;
};

// One vertex of a route; the speed limit is that of the stretch that follows.
struct RouteVertex {
    LocalPoint At;
    int SpeedKmh = 50;
    bool Junction = false;       // a node of the network where the road may turn
    bool TrafficLight = false;
};

struct Route {
    std::vector<RouteVertex> Vertices;
    double Length = 0;
    bool Empty() const { return Vertices.size() < 2; }
};

// A plausible road network around a centre: a city grid with lights, a ring
// road, highways out to a few towns and regional roads between the towns,
// with the places a fleet drives between. Built from the seed alone.
class RoadNetwork {
public:
    static RoadNetwork Build(GeoPoint centre, std::uint64_t seed);

    const GeoFrame &Frame() const { return frame_; }
    const std::vector<RoadNode> &Nodes() const { return nodes_; }
    const std::vector<RoadEdge> &Edges() const { return edges_; }

    // The quickest route by speed limits; empty when `from` equals `to`.
    Route QuickestRoute(int from, int to) const;

    const std::vector<int> &Depots() const { return depots_; }
    const std::vector<int> &FuelStations() const { return fuelStations_; }
    const std::vector<int> &Customers() const { return customers_; }
    const std::vector<int> &CityNodes() const { return cityNodes_; }
    const std::vector<int> &BusLoop() const { return busLoop_; }   // stops in driving order
    int NearestFuelStation(int node) const;

private:
    explicit RoadNetwork(GeoPoint centre) : frame_(centre) {}
    int AddNode(LocalPoint at);
    void AddEdge(int a, int b, std::vector<LocalPoint> inner, int speedKmh, RoadKind kind, const QString &name);

    GeoFrame frame_;
    std::vector<RoadNode> nodes_;
    std::vector<RoadEdge> edges_;
    std::vector<std::vector<int>> edgesOfNode_;
    std::vector<int> depots_, fuelStations_, customers_, cityNodes_, busLoop_;
};
