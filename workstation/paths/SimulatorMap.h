#pragma once

class TIMapShowForm;
class TSimForm;

// What the playback does on the map: the playback point and its marker follow
// the shown point, and the map keeps a moving point in view. Every call does
// nothing without a map window.
namespace SimulatorMap {

// One step of play; at the end of the path the marker stays where it was.
void Step(TSimForm &form, TIMapShowForm *map);
// A point the dispatcher picked: the marker goes there at any speed.
void PointPicked(TSimForm &form, TIMapShowForm *map);
// The start of play: the map centred on the shown point, keeping the zoom.
void Center(const TSimForm &form, TIMapShowForm *map);
// The marker shown or hidden with the playback window.
void ShowMarker(TIMapShowForm *map, bool shown);

} // namespace SimulatorMap
