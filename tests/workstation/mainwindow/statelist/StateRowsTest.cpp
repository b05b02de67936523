/*
 * Tests how an object's record becomes the captioned, coloured rows of the state list and the icon
 * of its tree node. The fixture holds a record, the sources the rows draw on (clock, colours,
 * driver, address) and a Build that joins them; a test changes a few fields, builds and reads rows
 * by caption. Building also writes to the record: navigator colours, corrected sensor values and
 * the time of the last address stay there for the next build. The order of builds within a test
 * therefore matters.
 */
#include "workstation/mainwindow/statelist/StateRows.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/Translation.h"
#include "tests/support/QtPrinters.h"
#include "workstation/core/TimeConversion.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QString StateTr(const char *text) { return QCoreApplication::translate("StateRows", text); }

// Times are counted in days, so n seconds are n / 86400. Noon keeps the additions and subtractions
// of a minute or two within the same day.
const TDateTime kNow = EncodeDate(2026, 3, 14) + EncodeTime(12, 0, 0);
constexpr TColor kRed = 255, kYellow = 0xFFFF;

class StateRowsTest : public ::testing::Test {
protected:
    StateRowsTest() {
        sources.Now = kNow;
        // List background and text, then edit background and text. The two text colours are nearly
        // black but differ, so a test can tell which pair a row took.
        sources.Colours = {0xE4E4E4, 0x000001, 0xFAFAFA, 0x000002};
        sources.TypeName = [](int type) { return QStringLiteral("type %1").arg(type); };
        sources.FindDriver = [this](const TSMovePoint &) { return driver.Name.isEmpty() ? nullptr : &driver; };
        sources.AddressText = [this](double x, double y) {
            ++addressCalls;
            return QStringLiteral("at %1 %2").arg(x).arg(y);
        };
        object.MapText = QStringLiteral("Van 7");
        object.LastTime = kNow - 30.0 / 86400;
        object.NavValid = 1;
        object.Satellites = 9;
        object.WaitTime = 2;
        object.Outputs.clear();
    }

    // Passes the record itself, not a copy, so what ForObject writes is seen by the test and by
    // the next Build.
    TObjectState Build() { return StateRows::ForObject(object, 42, sources); }
    // The pointer leads into state.Rows: keep the state in a variable for as long as the row is
    // used. With equal captions the first row wins.
    const TStateRow *Row(const TObjectState &state, const QString &caption) const {
        for (const TStateRow &row : state.Rows)
            if (row.Caption == caption)
                return &row;
        return nullptr;
    }
    QString Value(const QString &caption) {
        const TObjectState state = Build();
        const TStateRow *row = Row(state, caption);
        return row ? row->Value : QStringLiteral("<none>");
    }
    static QString Num(double value, const char *pattern) {
        return FormatFloat(QString::fromLatin1(pattern), value, SystemDecimalSeparator());
    }

    TSMovePoint object;
    TStateSources sources;
    TDriverInfo driver;
    int addressCalls = 0;
};

} // namespace

TEST_F(StateRowsTest, TheRowsOfAVehicleComeInTheirOrderWithTheirIcons) {
    object.Outputs[2] = {QStringLiteral("Siren"), 1, 0x00FF00, 0x0000FF};
    object.Sensors[5] = {};
    object.Sensors[5].Name = QStringLiteral("Door");
    object.Sensors[5].SType = 1;
    object.Sensors[5].Value = 3.25f;
    driver.Name = QStringLiteral("Ivanov");
    const TObjectState state = Build();
    // Compares order and icons at once. Icons do not follow the position: Time has 7 and stands
    // before Navigator with 6, and the output and the driver share 9.
    std::vector<std::pair<QString, int>> seen;
    for (const TStateRow &row : state.Rows)
        seen.emplace_back(row.Caption, row.Icon);
    const std::vector<std::pair<QString, int>> expected{
        {StateTr("IMEI"), 1},     {StateTr("DisplayName"), 1}, {StateTr("Type"), 2},        {StateTr("Model"), 3},
        {StateTr("Description"), 4}, {StateTr("Reg. mark"), 5}, {StateTr("Time"), 7},      {StateTr("Navigator"), 6},
        {StateTr("Vel. sensor"), 8}, {StateTr("Address"), 10}, {StateTr("Outp.") + " 2", 9}, {StateTr("Driver"), 9},
        {QStringLiteral("Door"), 11}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Row(state, StateTr("IMEI"))->Value, "42");
    EXPECT_EQ(Row(state, StateTr("Outp.") + " 2")->Background, 0x00FF00u);
    EXPECT_EQ(Row(state, StateTr("Navigator"))->Value, "9 " + StateTr("satellites"));
    EXPECT_EQ(Row(state, QStringLiteral("Door"))->Value, Num(3.25, "0.0"));
    EXPECT_EQ(state.NodeImage, 1);
}

// Time row and tree icon: fresh, late (red), never received ("-").
TEST_F(StateRowsTest, TheTimeRowByAgeAndTheNodeIcon) {
    struct Case {
        double ageSeconds;
        bool never;
        int navValid;
        bool shown;
        QString value; // empty: the time text
        TColor background;
        int nodeImage;
    };
    const Case cases[] = {
        {119, false, 1, false, {}, 0xE4E4E4, 1},  // 1:59 with 2 minutes: m = 1, fresh
        {121, false, 1, true, {}, kRed, 4},       // 2:01: red, timed out and shown
        {121, false, 0, false, {}, kRed, 3},
        {0, true, 0, false, "-", 0xE4E4E4, 5},    // never: "-", icon by validity
        {0, true, 1, true, "-", 0xE4E4E4, 2},
    };
    for (const Case &c : cases) {
        // A record that never received data holds the zero time converted to local time, not a
        // plain 0. Its age is enormous, yet its row must not turn red.
        object.LastTime = c.never ? UTCToLocal(0) : kNow - c.ageSeconds / 86400;
        object.NavValid = c.navValid;
        object.ShowOnMap = c.shown;
        const TObjectState state = Build();
        const TStateRow &row = *Row(state, StateTr("Time"));
        EXPECT_EQ(row.Background, c.background) << c.ageSeconds;
        if (c.value.isEmpty())
            EXPECT_TRUE(row.Value.startsWith(FormatDateTime(QStringLiteral("dd.mm hh:nn:ss"), object.LastTime)));
        else
            EXPECT_EQ(row.Value, c.value);
        EXPECT_EQ(row.TextColor, c.background == kRed ? kYellow : 0x000001u);
        EXPECT_EQ(state.NodeImage, c.nodeImage) << c.ageSeconds << " " << c.navValid;
    }
}

// The build stores the navigator's colours in the record. The second build, with a valid fix, must
// put the list colours back, or the red would stay.
TEST_F(StateRowsTest, ANavigatorWithoutFixIsRedAndTheRecordKeepsItsColours) {
    object.NavValid = 0;
    object.Satellites = 2;
    EXPECT_EQ(Value(StateTr("Navigator")), StateTr("no navigation") + " (2 " + StateTr("satellites") + ")");
    EXPECT_EQ(object.NavColor, kRed);
    EXPECT_EQ(object.NavTextColor, kYellow);
    object.NavValid = 1;
    Build();
    EXPECT_EQ(object.NavColor, 0xE4E4E4u);
    EXPECT_EQ(object.NavTextColor, 0x000001u);
}

TEST_F(StateRowsTest, APersonHasNoVehicleRowsAndShowsItsBatteryCharge) {
    object.ObjectType = 8;
    // Output and driver are both filled in, so their missing rows come from the object type and
    // not from missing data.
    object.Outputs[1] = {QStringLiteral("Out"), 0, 0, 0};
    object.FuelVol = 400;
    driver.Name = QStringLiteral("Ivanov");
    for (unsigned key : {1000u, 1001u, 1002u, 2001u}) {
        object.Sensors[key].Name = QStringLiteral("s%1").arg(key);
        object.Sensors[key].Value = 12.5f;
    }
    const TObjectState state = Build();
    for (const TStateRow &row : state.Rows) {
        for (const char *absent : {"Model", "Reg. mark", "Driver"})
            EXPECT_NE(row.Caption, StateTr(absent));
        EXPECT_FALSE(row.Caption.startsWith(StateTr("Outp."))) << row.Caption.toStdString();
        EXPECT_FALSE(row.Caption.startsWith("s")) << row.Caption.toStdString();
    }
    ASSERT_NE(Row(state, StateTr("Battery charge")), nullptr);
    // The reading of 12.5 becomes 250%: the percentage is not cut off at 100.
    EXPECT_EQ(Row(state, StateTr("Battery charge"))->Value, "250%");
}

TEST_F(StateRowsTest, SensorValuesOutOfRangeShowAndStayZero) {
    struct Case {
        unsigned key;
        float value;
        float kept;
    };
    const Case cases[] = {{1002, 12000, 0},  {1003, 9999, 9999}, {2002, -1, 0},
                          {1001, 20001, 0},  {2001, 150, 150},   {1000, std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case &c : cases) {
        object.Sensors.clear();
        object.Sensors[c.key].Name = QStringLiteral("level");
        object.Sensors[c.key].Value = c.value;
        const TObjectState state = Build();
        // An impossible reading is replaced by 0 in the record as well as in the row: 20001 for
        // sensor 1001 becomes 0, while 150 for 2001 stays, and NaN must go too. The check of the
        // row's end allows for the words an engine row puts before its number.
        EXPECT_EQ(object.Sensors[c.key].Value, c.kept) << c.key << " " << c.value;
        EXPECT_TRUE(Row(state, QStringLiteral("level"))->Value.endsWith(Num(c.kept, "0.0"))) << c.key;
    }
}

// A value nothing has given since the start reads "no data" in list colours,
// never a 0 or an output's default: of a new record's output, of each sensor
// kind that shows a value, and of a person's battery.
TEST_F(StateRowsTest, ValuesNotYetKnownReadNoData) {
    // Only the last case expects no row: a person shows its battery from sensor 1000 but nothing
    // of sensor 1001.
    const struct {
        unsigned key;
        quint8 type;
        int objectType;
        const char *caption; // null: the sensor's name
        bool row;
    } cases[] = {
        {1000, 0, 1, nullptr, true}, {2000, 0, 1, nullptr, true},  {1001, 0, 1, nullptr, true},
        {1002, 0, 1, nullptr, true}, {2003, 0, 1, nullptr, true},  {5, 1, 1, nullptr, true},
        {7, 2, 1, nullptr, true},    {1000, 0, 8, "Battery charge", true}, {1001, 0, 8, nullptr, false},
    };
    bool filled = false;
    sources.FillSensorStateText = [&filled](TSensorInfo &) { filled = true; };
    for (const auto &c : cases) {
        object.Sensors.clear();
        object.ObjectType = c.objectType;
        TSensorInfo &sensor = object.Sensors[c.key];
        sensor.Name = QStringLiteral("sensor");
        sensor.SType = c.type;
        sensor.StatusColor = 0x123456;
        sensor.StatusTextColor = 0x654321;
        sensor.ValueKnown = false;
        const TObjectState state = Build();
        const TStateRow *row = Row(state, c.caption ? StateTr(c.caption) : QStringLiteral("sensor"));
        ASSERT_EQ(row != nullptr, c.row) << c.key;
        if (!row)
            continue;
        EXPECT_EQ(row->Value, StateTr("no data")) << c.key << " " << c.objectType;
        EXPECT_EQ(row->Background, 0xE4E4E4u) << c.key;
        EXPECT_EQ(row->TextColor, 0x000001u) << c.key;
        EXPECT_FALSE(sensor.ValueKnown) << "only a frame makes it known";
    }
    EXPECT_FALSE(filled) << "no reaction's text for a state not known";

    object.ObjectType = 1;
    object.Sensors.clear();
    // Brings back the default output that the fixture removed. Its value is unknown until a whole
    // output is assigned, which then reads "off".
    object.Outputs = TSMovePoint().Outputs;
    ASSERT_EQ(object.Outputs.size(), 1u);
    EXPECT_EQ(Value(StateTr("Outp.") + " 0"), StateTr("no data")) << "a new record's output";
    object.Outputs[0] = {QStringLiteral("off"), 0, 0xFAFAFA, 0x000002};
    EXPECT_EQ(Value(StateTr("Outp.") + " 0"), "off") << "reported";
}

TEST_F(StateRowsTest, EngineAndFuelTexts) {
    TSensorInfo &engine = object.Sensors[1000];
    engine.Name = QStringLiteral("Engine");
    engine.Value = 12.5f;
    EXPECT_EQ(Value(QStringLiteral("Engine")), StateTr("is working") + " " + Num(12.5, "0.0"));
    EXPECT_EQ(engine.StatusColor, 0x8000u);
    engine.Value = 4;
    const TObjectState stopped = Build();
    EXPECT_EQ(Row(stopped, QStringLiteral("Engine"))->Value, StateTr("is stopped") + " " + Num(4, "0.0"));
    EXPECT_EQ(Row(stopped, QStringLiteral("Engine"))->Background, 0xE4E4E4u);
    object.Sensors.clear();

    TSensorInfo &fuel = object.Sensors[1001];
    fuel.Name = QStringLiteral("Tank");
    fuel.Value = 50;
    EXPECT_EQ(Value(QStringLiteral("Tank")), Num(50, "0.0"));
    // With a volume known the row reads level/volume and ends in a space. A status text is joined
    // with a space of its own, hence two spaces before "refuel".
    object.FuelVol = 400;
    EXPECT_EQ(Value(QStringLiteral("Tank")), Num(50, "0.0") + "/400 " + StateTr("л") + " ");
    fuel.StatusText = QStringLiteral("refuel");
    EXPECT_EQ(Value(QStringLiteral("Tank")), Num(50, "0.0") + "/400 " + StateTr("л") + "  refuel");
}

TEST_F(StateRowsTest, SensorColoursFallBackToTheEditColours) {
    TSensorInfo &door = object.Sensors[7];
    door.Name = QStringLiteral("Door");
    door.SType = 2;
    // Equal background and text colours would hide the text, so the pair counts as not set and the
    // edit colours are used.
    sources.FillSensorStateText = [](TSensorInfo &sensor) {
        sensor.StatusText = QStringLiteral("open");
        sensor.StatusColor = 0x123456;
        sensor.StatusTextColor = 0x123456; // the same: no colour of its own
    };
    const TObjectState state = Build();
    EXPECT_EQ(Row(state, QStringLiteral("Door"))->Value, "open");
    EXPECT_EQ(Row(state, QStringLiteral("Door"))->Background, 0xFAFAFAu);
    EXPECT_EQ(Row(state, QStringLiteral("Door"))->TextColor, 0x000002u);
    // A sensor of this type gets an empty value, even though its StatusText still says "open".
    door.SType = 3;
    const TObjectState other = Build();
    EXPECT_EQ(Row(other, QStringLiteral("Door"))->Value, QString());
}

TEST_F(StateRowsTest, MaintenanceTexts) {
    const int today = int(std::trunc(kNow));
    struct Case {
        qint16 control;
        int daysLeft;
        int hoursLeft;
        QString expected;
    };
    // Control 1 counts days, 2 hours, 3 both; 4 gives a row without figures. Once one limit has
    // passed, only passed limits are named: with 3 days left and 5 hours over, the row says just
    // the 5 hours.
    const Case cases[] = {
        {3, 3, -5, StateTr("Overdue") + " 5 mh."},
        {3, -2, -5, StateTr("Overdue") + " 2 " + StateTr("d.") + " 5 mh."},
        {1, -2, -5, StateTr("Overdue") + " 2 " + StateTr("d.")},
        {3, 3, 7, StateTr("Left") + " 3 " + StateTr("d.") + " 7 mh."},
        {2, -9, 7, StateTr("Left") + " 7 mh."},
        {4, -9, -9, StateTr("Left")},
    };
    for (const Case &c : cases) {
        TToInfo entry;
        entry.Name = QStringLiteral("Service");
        entry.Control = c.control;
        entry.DoTime = today - 10;
        // Days left are DoTime + DaysDist - today, here -10 + 10 + daysLeft. Hours left are
        // LastHour + HourDist - 10: for 7 left HourDist is -83, and 100 - 83 - 10 = 7.
        entry.DaysDist = 10 + c.daysLeft;
        entry.LastHour = 100;
        entry.HourDist = c.hoursLeft - 100 + 10; // the hours count from 10
        object.Maintenance = {entry};
        const TObjectState state = Build();
        const TStateRow &row = state.Rows.back();
        EXPECT_EQ(row.Value, c.expected) << c.control << " " << c.daysLeft << " " << c.hoursLeft;
        EXPECT_EQ(row.Icon, -1);
        EXPECT_EQ(row.Background, 0xFAFAFAu);
    }
    TToInfo silent;
    silent.Control = 8;
    object.Maintenance = {silent};
    // Control 8 gives no row, so the list ends with Address, there being no output, driver or
    // sensor after it.
    EXPECT_EQ(Build().Rows.back().Caption, StateTr("Address"));
}

// The Russian program says every word of a maintenance row in Russian.
TEST_F(StateRowsTest, MaintenanceTextsInTheRussianProgram) {
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    // The language outlasts this test unless it is set back. The guard restores English on every
    // way out, or later tests would meet Russian texts.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    const int today = int(std::trunc(kNow));
    // The expected texts are written out, since StateTr would follow a missing or wrong
    // translation and still match.
    const struct {
        int daysLeft, hoursLeft;
        const char *expected;
    } cases[] = {{3, 2898, "Осталось 3 д. 2898 м.ч."}, {-76, -5, "Просрочено 76 д. 5 м.ч."}};
    for (const auto &c : cases) {
        TToInfo entry;
        entry.Name = QStringLiteral("ТО-1");
        entry.Control = 3;
        entry.DoTime = today;
        entry.DaysDist = c.daysLeft;
        entry.HourDist = c.hoursLeft + 10; // the hours count from 10
        object.Maintenance = {entry};
        EXPECT_EQ(Build().Rows.back().Value, QString::fromUtf8(c.expected));
    }
}

TEST_F(StateRowsTest, TheAddressIsAskedAtMostOnceAMinute) {
    object.X = 30.5;
    object.Y = 59.9;
    EXPECT_EQ(Value(StateTr("Address")), "at 30.5 59.9");
    // 59 seconds after the answer the address is kept although the object has moved; at 61 the new
    // place is looked up. Two lookups serve three builds.
    sources.Now = kNow + 59.0 / 86400;
    object.X = 31;
    EXPECT_EQ(Value(StateTr("Address")), "at 30.5 59.9");
    EXPECT_EQ(addressCalls, 1);
    sources.Now = kNow + 61.0 / 86400;
    EXPECT_EQ(Value(StateTr("Address")), "at 31 59.9");
    EXPECT_EQ(addressCalls, 2);
    EXPECT_EQ(object.AddressTime, sources.Now);
}

// A lookup under way keeps the last address and is asked for at every
// refresh until its answer is there.
TEST_F(StateRowsTest, ALookupUnderWayKeepsTheLastAddress) {
    object.X = 30.5;
    object.Y = 59.9;
    EXPECT_EQ(Value(StateTr("Address")), "at 30.5 59.9");
    const TDateTime answeredAt = object.AddressTime;
    sources.AddressText = [this](double, double) {
        ++addressCalls;
        return QString();
    };
    // More than a minute later both builds ask again, making three calls with the first. An empty
    // answer means not yet: neither the text nor AddressTime changes, so the next refresh asks
    // without waiting another minute.
    sources.Now = kNow + 61.0 / 86400;
    object.X = 31;
    EXPECT_EQ(Value(StateTr("Address")), "at 30.5 59.9");
    EXPECT_EQ(Value(StateTr("Address")), "at 30.5 59.9");
    EXPECT_EQ(addressCalls, 3);
    EXPECT_EQ(object.AddressTime, answeredAt);
    sources.AddressText = [](double x, double) { return QStringLiteral("found at %1").arg(x); };
    EXPECT_EQ(Value(StateTr("Address")), "found at 31");
    EXPECT_EQ(object.AddressTime, sources.Now);
}

// A group needs no record or clock, only its name, its count and the colours.
TEST_F(StateRowsTest, AGroupShowsItsNameAndItsObjectCount) {
    const std::vector<TStateRow> rows = StateRows::ForGroup(QStringLiteral("Buses"), 3, sources.Colours);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Caption, StateTr("Group"));
    EXPECT_EQ(rows[0].Value, "Buses");
    EXPECT_EQ(rows[1].Value, "3");
    EXPECT_EQ(rows[1].Icon, 0);
    EXPECT_EQ(rows[1].Background, 0xE4E4E4u);
}
