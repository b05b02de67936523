/*
 * Builds lists of houses and crossings once from the named lines, then answers each question by
 * scanning them in full. Distances are taken after projecting both points to the local frame. The
 * lists do not change after construction.
 */
#include "standin/geocoder/StreetIndex.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The frame's origin is simply the first point of the first line, or a default point when there is
// none.
GeoPoint CentreOf(const std::vector<NamedLine> &lines) {
    return lines.empty() || lines.front().Points.empty() ? GeoPoint{} : lines.front().Points.front();
}

// The street's own word, without its kind: "ул. Садовая" -> "садовая".
QString KeyWord(const QString &street) {
    QString name = street.section(u',', -1).trimmed().toLower();
    for (const char *kind : {"ул. ", "пр. "})
        if (name.startsWith(QString::fromUtf8(kind)))
            name = name.mid(QString::fromUtf8(kind).size());
    return name;
}

} // namespace

StreetIndex::StreetIndex(const std::vector<NamedLine> &lines) : frame_(CentreOf(lines)) {
    for (const HousePoint &house : StreetAddresses::Houses(lines)) {
        // Splits at the last comma, so "ул. Садовая, 7" gives "ул. Садовая" and "7".
        const qsizetype comma = house.Address.lastIndexOf(QStringLiteral(", "));
        houses_.push_back({house.Address.left(comma), house.Address.mid(comma + 2), house.At});
    }
    // Line ends shared by roads of different names are their crossings.
    QHash<QString, Node> ends;
    // Every line needs at least one point, since front() and back() are not checked.
    for (const NamedLine &line : lines)
        for (const GeoPoint &end : {line.Points.front(), line.Points.back()}) {
            // Ends that agree to six decimals, about 0.1 m, share a key and so become one node.
            Node &node = ends[QString::asprintf("%.6f %.6f", end.Lon, end.Lat)];
            node.At = end;
            if (!line.Name.isEmpty() && !node.Streets.contains(line.Name))
                node.Streets << line.Name;
        }
    for (const Node &node : std::as_const(ends))
        if (node.Streets.size() >= 2)
            crossings_.push_back(node);
    // QHash order can differ between runs; sorting keeps the choice between equally near crossings
    // stable.
    std::sort(crossings_.begin(), crossings_.end(), [](const Node &a, const Node &b) {
        return std::pair(a.At.Lon, a.At.Lat) < std::pair(b.At.Lon, b.At.Lat);
    });
}

double StreetIndex::Metres(GeoPoint a, GeoPoint b) const { return Distance(frame_.ToLocal(a), frame_.ToLocal(b)); }

std::optional<StreetIndex::Nearest> StreetIndex::NearestHouse(GeoPoint at) const {
    const House *best = nullptr;
    double bestMetres = 0;
    // The strict comparison keeps the earlier house on a tie.
    for (const House &house : houses_)
        if (const double m = Metres(at, house.At); !best || m < bestMetres)
            best = &house, bestMetres = m;
    if (!best)
        return std::nullopt;
    return Nearest{best->Street, best->Number, bestMetres};
}

std::optional<StreetIndex::Crossing> StreetIndex::NearestCrossing(GeoPoint at) const {
    const Node *best = nullptr;
    double bestMetres = 0;
    for (const Node &node : crossings_)
        if (const double m = Metres(at, node.At); !best || m < bestMetres)
            best = &node, bestMetres = m;
    if (!best)
        return std::nullopt;
    // Both indexes exist because only nodes with two or more names were kept; further names are
    // not reported.
    return Crossing{best->Streets[0], best->Streets[1], bestMetres};
}

std::optional<GeoPoint> StreetIndex::Find(const QString &text) const {
    static const QRegularExpression number(QStringLiteral("\\b(\\d+)\\b"));
    const QString wanted = text.toLower();
    // The first number in the text is taken as the house number: "Садовая 7" asks for "7".
    const QRegularExpressionMatch match = number.match(wanted);
    const QString houseNumber = match.hasMatch() ? match.captured(1) : QString();
    for (const House &house : houses_)
        if (wanted.contains(KeyWord(house.Street)) && (houseNumber.isEmpty() || house.Number == houseNumber))
            return house.At;
    return std::nullopt;
}
