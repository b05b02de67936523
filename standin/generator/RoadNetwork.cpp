/*
 * Builds a random road map around a centre and finds the quickest way between two of its nodes.
 * Build lays the city grid first, then the ring, the towns and the roads between them, as each
 * layer joins nodes of earlier ones, and last picks the depots, fuel stations, customers and bus
 * loop. Nodes and edges are known by their index in the vectors, which only grow here.
 * QuickestRoute searches these edges in both directions and returns a chain of vertices with
 * speeds, junctions and lights.
 */
#include "standin/generator/RoadNetwork.h"

#include "standin/generator/FleetRandom.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <queue>

namespace {

// Odd, so that there is a middle row and column: indices 0 to 6 become -3 to 3 steps, or 2250 m to
// each side of the centre.
constexpr int GridSize = 7;
constexpr double GridStep = 750;
// A multiple of four, so that RingNodes / 4 and 3 * RingNodes / 4 fall due east and due west.
constexpr int RingNodes = 16;
// Must clear the grid corners, about 3180 m out, and stay inside the nearest towns at 16000 m.
constexpr double RingRadius = 6500;
// Indexes TownNames directly, so it must not exceed the number of names there.
constexpr int TownCount = 6;

const QStringList StreetNames = {
    "ул. Садовая", "ул. Лесная", "ул. Полевая", "ул. Школьная", "ул. Заводская", "ул. Речная",
    "ул. Молодёжная", "ул. Набережная", "ул. Луговая", "ул. Строителей", "ул. Мира", "ул. Весенняя",
    "ул. Рабочая", "ул. Озёрная"};
const QStringList AvenueNames = {"пр. Центральный", "пр. Северный", "пр. Южный", "пр. Западный", "пр. Восточный"};
const QStringList TownNames = {"Берёзовка", "Сосновка", "Заречье", "Луговое", "Каменка", "Ольховка"};

// Degrees run clockwise from north as in Bearing, hence sine for east: Polar(6500, 90) lies 6500 m
// due east.
LocalPoint Polar(double radius, double degrees) {
    const double a = degrees * M_PI / 180;
    return {radius * std::sin(a), radius * std::cos(a)};
}

// Inner vertices about every `step` metres on the straight line from a to b,
// pushed sideways by a smoothed random offset so that the road bends.
std::vector<LocalPoint> Winding(LocalPoint a, LocalPoint b, double step, double sway, FleetRandom &random) {
    const double length = Distance(a, b);
    // A 12000 m road with a step of 1200 gets 9 inner vertices, while anything shorter than two
    // steps gets none and stays straight. Coinciding ends also give 0, so the normal, then not a
    // number, is never used.
    const int count = std::max(0, int(length / step) - 1);
    const double ne = -(b.N - a.N) / length, nn = (b.E - a.E) / length;   // unit normal
    std::vector<LocalPoint> inner;
    double offset = 0;
    for (int i = 1; i <= count; ++i) {
        const double t = double(i) / (count + 1);
        // Keeping 0.6 of the previous offset makes neighbouring vertices lean the same way, so the
        // road curves instead of zigzagging.
        offset = 0.6 * offset + random.Normal(0, sway);
        const double taper = std::sin(t * M_PI);   // the ends meet the nodes
        inner.push_back({a.E + (b.E - a.E) * t + ne * offset * taper, a.N + (b.N - a.N) * t + nn * offset * taper});
    }
    return inner;
}

} // namespace

// Both vectors grow together, so the returned index is valid in each. A node starts without a
// traffic light; only the grid loop in Build sets one.
int RoadNetwork::AddNode(LocalPoint at) {
    nodes_.push_back({at, false});
    edgesOfNode_.emplace_back();
    return int(nodes_.size()) - 1;
}

// Shape always runs from A to B, ends included, and QuickestRoute relies on that to decide when to
// reverse it. Length follows the bends, so it can exceed the straight distance.
void RoadNetwork::AddEdge(int a, int b, std::vector<LocalPoint> inner, int speedKmh, RoadKind kind,
                          const QString &name) {
    RoadEdge edge;
    edge.A = a;
    edge.B = b;
    edge.Shape.push_back(nodes_[a].At);
    edge.Shape.insert(edge.Shape.end(), inner.begin(), inner.end());
    edge.Shape.push_back(nodes_[b].At);
    for (std::size_t i = 1; i < edge.Shape.size(); ++i)
        edge.Length += Distance(edge.Shape[i - 1], edge.Shape[i]);
    edge.SpeedKmh = speedKmh;
    edge.Kind = kind;
    edge.Name = name;
    // The size before push_back is the index the new edge is about to get. Listing it at both ends
    // makes the road two-way.
    edgesOfNode_[a].push_back(int(edges_.size()));
    edgesOfNode_[b].push_back(int(edges_.size()));
    edges_.push_back(std::move(edge));
}

// All draws come from one random stream in program order, so adding, removing or moving a draw
// changes everything built after it.
RoadNetwork RoadNetwork::Build(GeoPoint centre, std::uint64_t seed) {
    RoadNetwork net(centre);
    FleetRandom random = FleetRandom(seed).Fork(0x60AD);

    // City grid; the middle row and column are avenues with lights at every crossing.
    int grid[GridSize][GridSize];
    for (int i = 0; i < GridSize; ++i)
        for (int j = 0; j < GridSize; ++j) {
            const LocalPoint at{(i - GridSize / 2) * GridStep + random.Normal(0, 50),
                                (j - GridSize / 2) * GridStep + random.Normal(0, 50)};
            grid[i][j] = net.AddNode(at);
            net.cityNodes_.push_back(grid[i][j]);
            const bool avenueCrossing = i == GridSize / 2 || j == GridSize / 2;
            // On an avenue crossing the || skips the draw, so moving the avenues also shifts the
            // random stream.
            net.nodes_[grid[i][j]].TrafficLight = avenueCrossing || random.Chance(0.25);
        }
    for (int i = 0; i < GridSize; ++i)
        for (int j = 0; j < GridSize; ++j) {
            // Here line is the row for a west-east piece and the column for a south-north one, so
            // all pieces of a line share a name. Rows take even name indices and columns odd ones,
            // up to 6 * 2 + 1 = 13, which the 14 names just cover without repeats.
            const auto street = [&](int a, int b, int line, bool vertical) {
                const bool avenue = line == GridSize / 2;
                const QString name = avenue ? AvenueNames[vertical ? 0 : 1]
                                            : StreetNames[(line * 2 + (vertical ? 1 : 0)) % StreetNames.size()];
                net.AddEdge(a, b, Winding(net.nodes_[a].At, net.nodes_[b].At, 400, 15, random), avenue ? 60 : 50,
                            avenue ? RoadKind::Avenue : RoadKind::Street, name);
            };
            // Each crossing links only to its east and north neighbours, so no street is added
            // twice.
            if (i + 1 < GridSize)
                street(grid[i][j], grid[i + 1][j], j, false);
            if (j + 1 < GridSize)
                street(grid[i][j], grid[i][j + 1], i, true);
        }

    // Ring road.
    std::vector<int> ring;
    for (int k = 0; k < RingNodes; ++k)
        ring.push_back(net.AddNode(Polar(RingRadius + random.Normal(0, 150), k * 360.0 / RingNodes)));
    for (int k = 0; k < RingNodes; ++k) {
        std::vector<LocalPoint> arc;
        // Three points a quarter step apart, for k = 0 at 5.625, 11.25 and 16.875 degrees, keep
        // the road round between nodes.
        for (int s = 1; s <= 3; ++s)
            arc.push_back(Polar(RingRadius, (k + s / 4.0) * 360.0 / RingNodes));
        net.AddEdge(ring[k], ring[(k + 1) % RingNodes], arc, 90, RoadKind::Ring, "Кольцевая дорога");
    }
    const auto nearestRing = [&](LocalPoint p) {
        return *std::min_element(ring.begin(), ring.end(), [&](int a, int b) {
            return Distance(net.nodes_[a].At, p) < Distance(net.nodes_[b].At, p);
        });
    };
    const int last = GridSize - 1, mid = GridSize / 2;
    // The middles of the four sides, then the four corners. Together with the ring these link the
    // city to the towns.
    const int exits[][2] = {{mid, 0}, {mid, last}, {0, mid}, {last, mid}, {0, 0}, {last, last}, {0, last}, {last, 0}};
    int exitNo = 0;
    for (const auto &exit : exits) {
        const int from = grid[exit[0]][exit[1]];
        const int to = nearestRing(net.nodes_[from].At);
        net.AddEdge(from, to, Winding(net.nodes_[from].At, net.nodes_[to].At, 500, 40, random), 60,
                    RoadKind::Avenue, AvenueNames[2 + exitNo++ % 3]);
    }

    // Towns with a highway from the ring and regional roads between neighbours.
    std::vector<int> townCentres;
    for (int t = 0; t < TownCount; ++t) {
        // Towns sit 60 degrees apart and shift by at most 12, so neighbours keep at least 36
        // degrees between them and their order round the city holds.
        const double angle = t * 360.0 / TownCount + 20 + random.Uniform(-12, 12);
        const LocalPoint middle = Polar(random.Uniform(16000, 32000), angle);
        int square[4];
        for (int c = 0; c < 4; ++c) {
            square[c] = net.AddNode({middle.E + (c % 2 ? 350 : -350) + random.Normal(0, 40),
                                     middle.N + (c / 2 ? 350 : -350) + random.Normal(0, 40)});
            net.customers_.push_back(square[c]);
        }
        const QString town = TownNames[t];
        // Corner c lies east when c is odd and north when c is 2 or 3. This order walks the
        // outline 0, 1, 3, 2 and avoids the diagonals.
        const int sides[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
        for (int s = 0; s < 4; ++s)
            net.AddEdge(square[sides[s][0]], square[sides[s][1]], {}, 40, RoadKind::Street,
                        QString("%1, %2").arg(town, StreetNames[(t + s) % StreetNames.size()]));
        // The highway enters at the corner closest to the city centre. Every second town gets its
        // fuel station there.
        const int entry = *std::min_element(std::begin(square), std::end(square), [&](int a, int b) {
            return Distance(net.nodes_[a].At, {0, 0}) < Distance(net.nodes_[b].At, {0, 0});
        });
        const int from = nearestRing(net.nodes_[entry].At);
        net.AddEdge(from, entry, Winding(net.nodes_[from].At, net.nodes_[entry].At, 1200, 180, random), 90,
                    RoadKind::Highway, QString("Шоссе на %1").arg(town));
        townCentres.push_back(square[0]);
        if (t % 2 == 0)
            net.fuelStations_.push_back(entry);
    }
    for (int t = 0; t < TownCount; ++t) {
        // The modulo joins the last town to the first, closing an outer loop.
        const int a = townCentres[t], b = townCentres[(t + 1) % TownCount];
        net.AddEdge(a, b, Winding(net.nodes_[a].At, net.nodes_[b].At, 1500, 300, random), 70, RoadKind::Regional,
                    QString("%1 — %2").arg(TownNames[t], TownNames[(t + 1) % TownCount]));
    }

    // Places of the fleet.
    net.depots_ = {grid[last][0], townCentres[0]};
    net.fuelStations_.push_back(grid[last - 1][1]);
    net.fuelStations_.push_back(ring[RingNodes / 4]);
    net.fuelStations_.push_back(ring[3 * RingNodes / 4]);
    for (int i = 0; i < GridSize; ++i)
        for (int j = 0; j < GridSize; ++j) {
            const int n = grid[i][j];
            // Depots and stations must be in place before this test. The odd sums pick every other
            // crossing, 24 of 49.
            if (std::find(net.depots_.begin(), net.depots_.end(), n) == net.depots_.end() &&
                std::find(net.fuelStations_.begin(), net.fuelStations_.end(), n) == net.fuelStations_.end() &&
                (i + j) % 2 == 1)
                net.customers_.push_back(n);
        }
    for (int i = 1; i <= 5; ++i)
        net.busLoop_.push_back(grid[1][i]);
    for (int i = 2; i <= 5; ++i)
        net.busLoop_.push_back(grid[i][5]);
    for (int i = 4; i >= 1; --i)
        net.busLoop_.push_back(grid[5][i]);
    for (int i = 4; i >= 2; --i)
        net.busLoop_.push_back(grid[i][1]);
    return net;
}

// Dijkstra's search by driving time. The route is empty when both ends are the same node or no
// road joins them.
Route RoadNetwork::QuickestRoute(int from, int to) const {
    Route route;
    if (from == to)
        return route;
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> cost(nodes_.size(), infinity);
    std::vector<int> viaEdge(nodes_.size(), -1);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost[from] = 0;
    open.push({0, from});
    while (!open.empty()) {
        const auto [c, n] = open.top();
        open.pop();
        // A node is pushed again whenever its cost drops, so older, dearer entries remain in the
        // queue and are skipped here.
        if (c > cost[n])
            continue;
        // The cheapest entry comes out first, so the cost of `to` is final once it is taken out,
        // not when it is first reached.
        if (n == to)
            break;
        for (int e : edgesOfNode_[n]) {
            const RoadEdge &edge = edges_[e];
            const int other = edge.A == n ? edge.B : edge.A;
            // Metres over km/h; times 3.6 gives seconds. 750 m at 50 costs 15, or 54 s. The unit
            // does not matter for comparing, but speeds must be above zero.
            const double next = c + edge.Length / edge.SpeedKmh;
            if (next < cost[other]) {
                cost[other] = next;
                viaEdge[other] = e;
                open.push({next, other});
            }
        }
    }
    if (viaEdge[to] < 0)
        return route;

    std::vector<int> path;   // edges from `to` back to `from`
    // Each viaEdge leads one node closer to the start, so the edges are collected backwards and
    // read in reverse below.
    for (int n = to; n != from;) {
        path.push_back(viaEdge[n]);
        const RoadEdge &edge = edges_[viaEdge[n]];
        n = edge.A == n ? edge.B : edge.A;
    }
    int at = from;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const RoadEdge &edge = edges_[*it];
        const bool forward = edge.A == at;
        // A copy, because an edge driven from B to A has to be reversed without changing the
        // network.
        std::vector<LocalPoint> shape = edge.Shape;
        if (!forward)
            std::reverse(shape.begin(), shape.end());
        // The first point of each later edge is the node that ended the previous one, so it is
        // skipped to avoid a doubled vertex.
        for (std::size_t i = route.Vertices.empty() ? 0 : 1; i < shape.size(); ++i) {
            RouteVertex v;
            v.At = shape[i];
            v.SpeedKmh = edge.SpeedKmh;
            const bool isNode = i == 0 || i + 1 == shape.size();
            if (isNode) {
                const int node = i == 0 ? at : (forward ? edge.B : edge.A);
                v.Junction = edgesOfNode_[node].size() > 2;
                v.TrafficLight = nodes_[node].TrafficLight;
            }
            route.Vertices.push_back(v);
        }
        // A vertex holds the speed of the stretch that starts at it, so the shared node takes the
        // new edge's speed. After an edge of 2 points and one of 5 there are 6 vertices, and 6 - 5
        // = 1 is that node. On the first edge the sizes are equal and nothing is changed.
        if (!route.Vertices.empty() && route.Vertices.size() > shape.size())
            route.Vertices[route.Vertices.size() - shape.size()].SpeedKmh = edge.SpeedKmh;
        at = forward ? edge.B : edge.A;
        route.Length += edge.Length;
    }
    return route;
}

// Nearest in a straight line, not by road. Needs at least one station, which Build provides; a
// node that is itself a station gets itself.
int RoadNetwork::NearestFuelStation(int node) const {
    return *std::min_element(fuelStations_.begin(), fuelStations_.end(), [&](int a, int b) {
        return Distance(nodes_[a].At, nodes_[node].At) < Distance(nodes_[b].At, nodes_[node].At);
    });
}
