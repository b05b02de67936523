#pragma once

#include "platform/datetime/DateTime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The rows the stand-in database holds, as plain records named after the
// columns the workstation reads.

struct DispatcherGroup {
    int Id = 0;   // G_ID
    QString Name; // GNAME
};

struct Dispatcher {
    QString Login;        // DISP_ID, upper case
    QString Password;     // PSSWORD
    QString DisplayName;  // DNAME
    int GroupId = 0;
    int Rights = 0;       // URIGHTS: 1 monitoring, 2 editing, 4 commands, 8 reports
    bool Blocked = false;
    int ShiftStarts[3] = {8, 20, 0};
    int ShiftEnds[3] = {20, 8, 0};
};

struct Reaction {
    int Id = 0;
    QString DispMsgText;
    quint32 DispMsgFontColor = 0;
    quint32 DispMsgBgColor = 0x00FFFFFF;
    QString StateMsgText;
    quint32 StateMsgFontColor = 0;
    quint32 StateMsgBgColor = 0x00FFFFFF;
    int StateIcon = 0;
    int PlaySound = 0;
};

struct Sensor {
    int Id = 0;
    int SType = 1;      // 1 analog, 2 digital, 3 fuel system
    QString Name;
    QString UFormat;
    // A switch's REACTION_0 is the code of its active state (input bit set),
    // REACTION_1 that of its rest, as the workstation's charts, playback,
    // state list and sensor-use report read them.
    int Reaction0 = 0;
    int Reaction1 = 0;
    int MappedIn = 1;   // 1-based: analog input, or bit number + 1 of O_SWITCHS
};

struct Command {
    int Id = 0;
    int SType = 0;
    QString Name;
    int Code = 0;       // COMMAND
};

struct Maintenance {
    QString Name;
    int DoTime = 0;     // day number (TDateTime whole part) of the last service
    float LastRun = 0;  // odometer at the last service, km
    int LastHour = 0;   // engine hours at the last service
    int RunDist = 0;
    int HourDist = 0;
    int DaysDist = 0;
    int Control = 0;    // 1 by distance, 2 by engine hours, 4 by days
};

struct Driver {
    int Id = 0;         // DRV_ID
    quint64 Code = 0;   // key card code
    QString Name;       // USERNAME
    QString FirstName, Patronymic, Surname;   // NAME, NAME2, NAME3
    QString Address;
    QString Role;
    QString Phone;
    QString Phone2;
    QString GroupName;
    QString Description;
    QByteArray Photo;   // JPEG
    int DispatcherGroupId = 0;
};

// A reading of an object's odometer (ODO_CORR): the counter from Date on.
struct OdometerReading {
    TDateTime Date = 0;
    double Counter = 0;
};

// What the generator does with an object day by day.
enum class Behaviour { DeliveryTruck, Van, Car, Bus, Tanker, Refrigerated, Stationary, Silent };

// The object list columns of GET_OBJECTS1585, with the generator's own
// description of the vehicle.
struct FleetObject {
    quint64 Id = 0;     // GROUP_ID
    int DispatcherGroupId = 0;
    Behaviour Kind = Behaviour::Car;
    QString Name;       // GROUP_NAME
    QString Description;
    int ObjectType = 0;
    QString Vin, RegNum, Model, EngineNum, Category, CorpuseType, Sim, SmsPhone, MapTextTemplate;
    int ProdYear = 0;
    float Rash = 0, Rash2 = 0, Rash_2 = 0, Rash2_2 = 0;   // litres per 100 km
    int Options = 0, SOptions = 0;
    int DeltaFuelPlus = 0, DeltaFuelMinus = 0, DeltaFuelPlus2 = 0, DeltaFuelMinus2 = 0;
    int DeltaFuelAdd = 0, MinFuel = 0;
    int FuelVol = 0, FuelVol2 = 0;
    int Voltage = 12, Voltage2 = 0;
    int QuorvId = 0;
    int FullProvider = 0, FullProvider2 = 0;
    float RashKoeff1 = 1, RashKoeff2 = 1, RashKoeff1_2 = 1, RashKoeff2_2 = 1;
    int SummerStart = 0x0904;
    float OdoCoeff = 1;
    float WorkKoeff = 0, WorkKoeff2 = 0;   // litres per engine hour standing
    int MinRun = 60, MinStay = 120;        // seconds
    int WaitTime = 10;                     // minutes
    bool TwoLevelSensors = false;          // O_FUEL2 carries part of the first tank
    int HomeNode = 0;                      // where it spends the night
    bool TrackerOnIgnition = false;        // the tracker is supplied through the ignition switch
    int ReportIntervalS = 20;              // while moving

    QByteArray Image;                      // JPEG
    std::vector<int> DriverIds;            // DRV_ID of its drivers
    std::vector<QString> DriverNames;      // and their USERNAME, as its waybills name them

    std::vector<Sensor> Sensors;
    std::vector<Command> Commands;
    std::vector<Maintenance> Maintenances;
    std::vector<OdometerReading> OdometerReadings;
};

// One row of the track table: the columns of the track query but the sums.
struct TrackRow {
    TDateTime RegTime = 0;   // UTC
    double X = 0, Y = 0;
    float H = 0, Vel = 0, Cur = 0;
    int Nav = 1;
    float Pow = 0, Pow2 = 0;
    float Fuel1 = 0, Fuel2 = 0, Fuel1_2 = 0, Fuel2_2 = 0;
    float UnivIn1 = 0, UnivIn2 = 0;
    qint32 Switches = 0;
    float Rash = 0, Rash_2 = 0;
    qint16 PType = 0;
};

// The object option whose motion test checks the supply voltage (O_POW).
constexpr int VoltageCheckOption = 0x0080;

// Bits of O_SWITCHS the generator drives.
constexpr qint32 IgnitionBit = 1 << 0;
constexpr qint32 DoorBit = 1 << 1;
constexpr qint32 PumpBit = 1 << 2;

// What the model put into a track, for tests and for the demo's notes.
// InputOn and InputOff are the changes of a switch input (the ignition's
// too), their Value the input's number (Sensor::MappedIn).
enum class FleetEventKind { Trip, Parking, Refuel, Drain, IgnitionOn, IgnitionOff, Gap, InvalidFixes, PowerLoss,
                            CargoFill, Dispense, InputOn, InputOff };

struct FleetEvent {
    FleetEventKind Kind = FleetEventKind::Trip;
    TDateTime Start = 0;   // UTC
    TDateTime End = 0;
    double Value = 0;      // litres for fuel events, metres for trips
    double Lon = 0, Lat = 0;
};

// A shift as the object's waybill gives it (one row of WAYBILL_SHIFTS).
struct WaybillShift {
    QString Driver;          // VODITEL
    double Run = 0;          // km
    double WorkTime = 0;     // hours
    double Fuel = 0;         // litres
    double Equipment = 0;    // litres spent on equipment (OBORUD)
    TDateTime From = 0;      // UTC
    TDateTime To = 0;        // UTC; a night shift's end may carry its start's date
};

struct ObjectTrack {
    std::vector<TrackRow> Rows;      // in time order
    std::vector<FleetEvent> Events;  // in time order of their start
    std::vector<WaybillShift> Shifts; // in start order
};

// One row of the server's events table.
struct EventRow {
    TDateTime ObjTime = 0;   // UTC
    int SourceId = 0;        // 1 navigator, 3 output, 4 engine or sensor, 9 time loss
    int ElemId = 0;          // 100, 300, 1000, 550 or the sensor's id
    double X = 0, Y = 0;
    QString Message;         // up to 45 characters
    QString SourceName;      // up to 45 characters
};
