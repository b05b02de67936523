/*
 * Fills a record's sensor entries from a generated object, leaving entries whose Id the object
 * lacks untouched.
 */
#pragma once

// A stand-in object's sensors as the workstation's object list holds them.

#include "standin/generator/FleetRecords.h"
#include "workstation/core/ObjectRecord.h"

#include <algorithm>

inline void ListFleetSensors(const FleetObject &object, TSMovePoint &record) {
    for (const Sensor &s : object.Sensors) {
        // The Id picks the entry, not the list position.
        TSensorInfo &info = record.Sensors[unsigned(s.Id)];
        info.Id = s.Id;
        info.Name = s.Name;
        info.SType = quint8(s.SType);
        info.UFormat = s.UFormat;
        info.Reaction0 = s.Reaction0;
        info.Reaction1 = s.Reaction1;
        // Shifted down by one and held at 0: 3 becomes 2, while 1 and 0 both give 0.
        info.MappedIn = std::max(s.MappedIn - 1, 0);
        info.TrackColumn = TSensorInfo::TrackColumnFor(s.Id);
    }
}
