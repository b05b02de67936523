#pragma once

#include "standin/generator/StreetAddresses.h"

#include <QStringList>
#include <optional>

// Questions a geocoder answers about the demo streets: the nearest house,
// the nearest crossing of two differently named roads, and a typed address.
// Distances are measured on a flat frame around the network, good enough for
// a demo's few tens of kilometres.
class StreetIndex {
public:
    explicit StreetIndex(const std::vector<NamedLine> &lines);

    struct Nearest {
        QString Street;
        QString HouseNumber;
        double Metres = 0;
    };
    std::optional<Nearest> NearestHouse(GeoPoint at) const;

    struct Crossing {
        QString Street1;
        QString Street2;
        double Metres = 0;
    };
    std::optional<Crossing> NearestCrossing(GeoPoint at) const;

    // The house named by the text ("Садовая 7", "ул. Садовая, 7"), or the
    // street's first house when the text names a street without a number.
    std::optional<GeoPoint> Find(const QString &text) const;

private:
    struct House {
        QString Street;
        QString Number;
        GeoPoint At;
    };
    struct Node {
        GeoPoint At;
        QStringList Streets;
    };
    double Metres(GeoPoint a, GeoPoint b) const;

    GeoFrame frame_;
    std::vector<House> houses_;
    std::vector<Node> crossings_;
};
