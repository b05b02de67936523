/*
 * Turns road edges into named geographic lines and then sets numbered houses in pairs along the
 * streets and avenues. Lines sharing a name count as one street: the distance walked and the pairs
 * placed carry over from one line to the next, so the order of the lines decides the numbers.
 */
#include "standin/generator/StreetAddresses.h"

#include "standin/generator/RoadNetwork.h"

#include <QHash>

namespace StreetAddresses {

std::vector<NamedLine> LinesOf(const RoadNetwork &network) {
    std::vector<NamedLine> lines;
    for (const RoadEdge &edge : network.Edges()) {
        NamedLine line{edge.Name, {}, edge.Kind == RoadKind::Street || edge.Kind == RoadKind::Avenue};
        for (const LocalPoint &p : edge.Shape)
            line.Points.push_back(network.Frame().ToGeo(p));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<HousePoint> Houses(const std::vector<NamedLine> &lines) {
    std::vector<HousePoint> houses;
    QHash<QString, double> walked; // metres along each street so far
    QHash<QString, int> pairs;     // house pairs placed along each street
    for (const NamedLine &line : lines) {
        if (!line.HasHouses || line.Name.isEmpty() || line.Points.size() < 2)
            continue;
        const GeoFrame frame(line.Points.front());
        // Both references stay valid through the line because neither hash gets another insertion
        // before the next one.
        double &along = walked[line.Name];
        int &placed = pairs[line.Name];
        for (std::size_t i = 1; i < line.Points.size(); ++i) {
            const LocalPoint a = frame.ToLocal(line.Points[i - 1]), b = frame.ToLocal(line.Points[i]);
            const double length = Distance(a, b);
            if (length <= 0)
                continue;
            const double ue = (b.E - a.E) / length, un = (b.N - a.N) / length;
            // Each pair stands at (placed + 0.5) spacings along the street.
            while ((placed + 0.5) * HouseSpacing <= along + length) {
                // With 40 m spacing the pairs stand at 20, 60 and 100 m. A first segment of 50 m
                // takes the pair at 20; the next segment starts with along = 50, so the pair at 60
                // lies t = 10 m into it.
                const double t = (placed + 0.5) * HouseSpacing - along;
                const LocalPoint on{a.E + ue * t, a.N + un * t};
                // (ue, un) is the unit direction of travel and (un, -ue) the same turned
                // clockwise: heading north, (0, 1), the right side is east, (1, 0).
                const LocalPoint right{on.E + un * HouseSetback, on.N - ue * HouseSetback};
                const LocalPoint left{on.E - un * HouseSetback, on.N + ue * HouseSetback};
                houses.push_back({QString("%1, %2").arg(line.Name).arg(2 * placed + 1), frame.ToGeo(right)});
                houses.push_back({QString("%1, %2").arg(line.Name).arg(2 * placed + 2), frame.ToGeo(left)});
                ++placed;
            }
            along += length;
        }
    }
    return houses;
}

} // namespace StreetAddresses
