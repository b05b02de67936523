/*
 * Turns an object's record into the rows of the state list and picks the image of its tree node.
 * ForObject runs a Builder for one call, which appends the rows in display order while its row
 * methods take the clock, the colours and the optional callbacks from TStateSources. The row
 * methods also update the record, so a later build starts from what an earlier one stored, such as
 * the last address.
 */
#include "workstation/mainwindow/statelist/StateRows.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/Color.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <QCoreApplication>
#include <cmath>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("StateRows", text); }

using Colors::Green;
using Colors::Red;
using Colors::Yellow;
// Marks a sensor without colours of its own; SensorRow compares against it and never paints with
// it.
constexpr TColor NoReactionColour = 0x1FFFFFFF;
// Times are counted in days, hence the fraction.
constexpr double OneMinute = 1.0 / 1440;

QString Number(double value, const QString &pattern) {
    return FormatFloat(pattern, value, SystemDecimalSeparator());
}

// Values a sensor cannot have count as 0, and stay 0 in the record.
void ClampToRange(float &value, float maximum) {
    // NaN fails both comparisons, so it needs the explicit test. A value above the maximum is not
    // cut to it: 25000 with a limit of 20000 becomes 0.
    if (!std::isfinite(value) || value < 0 || value > maximum)
        value = 0;
}

// Serves a single Build, which moves the finished state out. It holds references to the record and
// the sources, so both must outlive it.
class Builder {
public:
    Builder(TSMovePoint &object, const TStateSources &sources)
        : object_(object), sources_(sources), colours_(sources.Colours), vehicle_(StateRows::IsVehicle(object)) {}

    TObjectState Build(quint64 id) {
        List(tr("IMEI"), QString::number(id), 1);
        List(tr("DisplayName"), object_.MapText, 1);
        List(tr("Type"), sources_.TypeName ? sources_.TypeName(object_.ObjectType) : QString(), 2);
        if (vehicle_)
            List(tr("Model"), object_.Marka + u' ' + object_.Model, 3);
        List(tr("Description"), object_.Description, 4);
        if (vehicle_)
            List(tr("Reg. mark"), object_.RegNum, 5);
        TimeRow();
        NavigatorRow();
        List(tr("Vel. sensor"), Number(object_.Speed, QStringLiteral("0.0")) + tr(" km/h"), 8);
        AddressRow();
        if (vehicle_) {
            // An output whose state is unknown still gets a row, in the list's own colours.
            for (const auto &[number, output] : object_.Outputs) {
                const QString caption = tr("Outp.") + u' ' + QString::number(number);
                if (output.Known)
                    Add(caption, output.Name, output.Color, output.TextColor, 9);
                else
                    List(caption, tr("no data"), 9);
            }
            // No row appears when the callback is unset or finds no driver.
            if (const TDriverInfo *driver = sources_.FindDriver ? sources_.FindDriver(object_) : nullptr)
                List(tr("Driver"), driver->Name, 9);
        }
        for (auto &[key, sensor] : object_.Sensors)
            SensorRow(key, sensor);
        for (const TToInfo &entry : object_.Maintenance)
            MaintenanceRow(entry);
        return std::move(state_);
    }

private:
    void Add(const QString &caption, const QString &value, TColor background, TColor text, int icon) {
        state_.Rows.push_back({caption, value, background, text, icon});
    }
    void List(const QString &caption, const QString &value, int icon) {
        Add(caption, value, colours_.ListBackground, colours_.ListText, icon);
    }

    void TimeRow() {
        const double age = sources_.Now - object_.LastTime;
        // A hair above 1440 so that whole minutes stored as days are not cut short.
        const qint64 minutes = qint64(age * 1440.000000000001);
        const QString text = FormatDateTime(QStringLiteral("dd.mm hh:nn:ss"), object_.LastTime) + AgoText(age);
        bool late = false;
        // The order of the tests matters. With a WaitTime of 5, an age of 4 min 59 s counts as 4
        // minutes and is still in time, while 5 minutes is late. A time at or before the zero time
        // shows a dash and is not treated as late, although its age is huge.
        if (minutes < qint64(object_.WaitTime))
            List(tr("Time"), text, 7);
        else if (object_.LastTime <= UTCToLocal(0))
            List(tr("Time"), QStringLiteral("-"), 7);
        else {
            Add(tr("Time"), text, Red, Yellow, 7);
            late = true;
        }
        // Images come in pairs, the odd one for an object hidden on the map and the next for one
        // shown. Lateness outranks the navigation state: a late object shown on the map gets 3 + 1
        // = 4, whether or not its navigation is valid.
        const int hidden = late ? 3 : object_.NavValid ? 1 : 5;
        state_.NodeImage = object_.ShowOnMap ? hidden + 1 : hidden;
    }

    void NavigatorRow() {
        const QString satellites = QString::number(object_.Satellites) + u' ' + tr("satellites");
        QString value;
        if (object_.NavValid) {
            object_.NavColor = colours_.ListBackground;
            object_.NavTextColor = colours_.ListText;
            value = satellites;
        } else {
            object_.NavColor = Red;
            object_.NavTextColor = Yellow;
            value = tr("no navigation") + QStringLiteral(" (") + satellites + u')';
        }
        Add(tr("Navigator"), value, object_.NavColor, object_.NavTextColor, 6);
    }

    // While the address is being looked up the last one stays, and it is
    // asked again at the next refresh (the lookup's answer brings one).
    void AddressRow() {
        // Limits lookups to one a minute after an answer: an address stored at 12:00:00 is kept at
        // 12:00:30 and asked for again at 12:01:01.
        if (sources_.Now - object_.AddressTime > OneMinute && sources_.AddressText) {
            const QString address = sources_.AddressText(object_.X, object_.Y);
            // Only a null text means no answer yet; an empty but non-null one is stored and
            // restarts the minute.
            if (!address.isNull()) {
                object_.Address = address;
                object_.AddressTime = sources_.Now;
            }
        }
        List(tr("Address"), object_.Address, 10);
    }

    // Keys 1000 to 1003 and 2000 to 2003 have fixed handling, the others go by SType. For an
    // object that is not a vehicle, 1000 and 2000 become the battery charge and the rest of these
    // keys give no row.
    void SensorRow(unsigned key, TSensorInfo &sensor) {
        const bool fuelSystem = (key >= 1000 && key <= 1003) || (key >= 2000 && key <= 2003);
        const bool voltage = key == 1000 || key == 2000;
        if (fuelSystem && !voltage && !vehicle_)
            return;
        const bool showsValue = fuelSystem || sensor.SType == 1 || sensor.SType == 2;
        // Must come before the switch, so that an unknown value is neither formatted nor given a
        // status.
        if (showsValue && !sensor.ValueKnown) {
            List(voltage && !vehicle_ ? tr("Battery charge") : sensor.Name, tr("no data"), 11);
            return;
        }
        QString caption = sensor.Name;
        QString value;
        switch (key) {
        case 1000:
        case 2000:
            if (!vehicle_) {
                caption = tr("Battery charge");
                // The factor makes 5 the full charge: a value of 4 gives 4 * 100 * 0.2 = 80.
                value = Number(double(sensor.Value) * 100 * 0.2, QStringLiteral("0%"));
                break;
            }
            if (sensor.Value > 10) {
                SetStatus(sensor, tr("is working"), Green, Yellow);
            } else {
                // Values above 10 took the other branch, so this only turns negative values and
                // NaN into 0.
                ClampToRange(sensor.Value, 10);
                SetStatus(sensor, tr("is stopped"), colours_.ListBackground, colours_.ListText);
            }
            value = sensor.StatusText + u' ' + Number(sensor.Value, sensor.UFormat);
            break;
        case 1001:
        case 2001: {
            ClampToRange(sensor.Value, 20000);
            value = Number(sensor.Value, sensor.UFormat);
            // The two keys stand for separate tanks, each with its own volume; a volume of 0 is
            // left out of the text.
            const int volume = key == 1001 ? object_.FuelVol : object_.FuelVol2;
            if (volume != 0)
                value += u'/' + QString::number(volume) + u' ' + tr("л") + u' ';
            // Without a status text the colours go back to the list's, so that none from an
            // earlier state linger. With one, the colours in the record are kept.
            if (sensor.StatusText.isEmpty()) {
                sensor.StatusColor = colours_.ListBackground;
                sensor.StatusTextColor = colours_.ListText;
            } else {
                value += u' ' + sensor.StatusText;
            }
            break;
        }
        case 1002:
        case 1003:
        case 2002:
        case 2003:
            ClampToRange(sensor.Value, 10000);
            value = Number(sensor.Value, sensor.UFormat);
            sensor.StatusColor = colours_.ListBackground;
            sensor.StatusTextColor = colours_.ListText;
            break;
        default:
            if (sensor.SType == 1)
                value = Number(sensor.Value, sensor.UFormat);
            else if (sensor.SType == 2) {
                // Runs before the text and the colours are read, because it fills both. When it is
                // unset, the row shows what the record already holds.
                if (sources_.FillSensorStateText)
                    sources_.FillSensorStateText(sensor);
                value = sensor.StatusText;
            }
        }
        // Equal background and text colours would make the value invisible, so such a pair, like
        // the marker colour, falls back to the edit colours.
        const bool own = sensor.StatusColor != NoReactionColour && sensor.StatusColor != sensor.StatusTextColor;
        Add(caption, value, own ? sensor.StatusColor : colours_.EditBackground,
            own ? sensor.StatusTextColor : colours_.EditText, 11);
    }

    static void SetStatus(TSensorInfo &sensor, const QString &text, TColor background, TColor foreground) {
        sensor.StatusText = text;
        sensor.StatusColor = background;
        sensor.StatusTextColor = foreground;
    }

    void MaintenanceRow(const TToInfo &entry) {
        const bool byDays = entry.Control & 1;
        const bool byHours = entry.Control & 2;
        if ((entry.Control & 7) == 0)
            return;
        // No record carries an engine-hour reading: the hours count from 10.
        const qint32 days = byDays ? qint32(entry.DoTime + entry.DaysDist - qint32(std::trunc(sources_.Now))) : 0;
        const qint32 hours = byHours ? qint32(entry.LastHour + entry.HourDist - 10) : 0;
        QString value;
        // With DoTime 44900, DaysDist 90 and Now 45000.7 the days are 44990 - 45000 = -10, shown
        // as 10 overdue. One overdue measure is enough for this branch, which then leaves out a
        // measure that still has time left. Exactly 0 counts as left.
        if (days < 0 || hours < 0) {
            value = tr("Overdue");
            if (byDays && days < 0)
                value += u' ' + QString::number(-days) + u' ' + tr("d.");
            if (byHours && hours < 0)
                value += u' ' + QString::number(-hours) + u' ' + tr("mh.");
        } else {
            value = tr("Left");
            if (byDays)
                value += u' ' + QString::number(days) + u' ' + tr("d.");
            if (byHours)
                value += u' ' + QString::number(hours) + u' ' + tr("mh.");
        }
        Add(entry.Name, value, colours_.EditBackground, colours_.EditText, -1);
    }

    TSMovePoint &object_;
    const TStateSources &sources_;
    const TStateColours &colours_;
    const bool vehicle_;
    TObjectState state_;
};

} // namespace

namespace StateRows {

bool IsVehicle(const TSMovePoint &object) { return object.ObjectType != 8 && object.ObjectType != 9; }

TObjectState ForObject(TSMovePoint &object, quint64 id, const TStateSources &sources) {
    return Builder(object, sources).Build(id);
}

// A group has no record, so its two rows need just the name, the count and the colours, and
// nothing is written back.
std::vector<TStateRow> ForGroup(const QString &name, int objectCount, const TStateColours &colours) {
    return {{tr("Group"), name, colours.ListBackground, colours.ListText, 0},
            {tr("Number of objects"), QString::number(objectCount), colours.ListBackground, colours.ListText, 0}};
}

} // namespace StateRows
