#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/ObjectRecord.h"

#include <QString>
#include <QtGlobal>

class TCustomIniFile;

// The object-state file: per object (a section named by its identifier in
// signed decimal) its last position, satellites, validity, address, time,
// driver and sensor states, so that the tree and the map show something
// before the first live data arrives.
namespace ObjectStateFile {

void Write(TCustomIniFile &file, qint64 id, const TSMovePoint &object);
// Replaces the file with every object's section, keeping the sections of
// objects no longer in `objects`; throws EIniFileException with the reason.
void Save(const QString &path, const TSMovePointSet &objects);
// Takes the saved state unless the record already has a later time; a saved
// time more than 20 minutes ahead of `now` becomes 0. A sensor value the file
// does not hold as it was is not known; a sensor without a state text takes
// text and colours from its reaction.
void Load(const TCustomIniFile &file, qint64 id, TSMovePoint &object, TDateTime now,
          const TReactionInfoMap &reactions);

// The state text and colours of the sensor's reaction for its state; left
// as it is when the reaction or the state is unknown.
void FillSensorStateText(TSensorInfo &sensor, const TReactionInfoMap &reactions);

// "Tim": ISO 8601 local time with milliseconds; read also in the older
// dd.mm.yyyy h:nn:ss form (time optional); anything else reads as 0.
QString TimeText(TDateTime time);
TDateTime ParseTime(const QString &text);

} // namespace ObjectStateFile
