#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/Color.h"
#include "workstation/core/DescriptionRecords.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <map>
#include <vector>

class QTreeWidgetItem;

// Bits of TSMovePoint::Options that the motion rule and the path analysis read.
constexpr quint16 ooCheckVoltage = 0x0080;   // motion also needs the supply voltage
constexpr quint16 ooLowSpeedMotion = 0x0100; // moving from 0.1 km/h instead of 3
constexpr quint16 ooLevelSmoothing = 0x0200; // smooth the fuel level of paths
constexpr quint16 ooFilterMovingFuelEvents = 0x0400; // the fuel report skips events within a movement

// One point of an object's live tail.
struct TCoordPoint {
    TDateTime Time = 0; // local clock at reception
    double X = 0;
    double Y = 0;
};
using TCoordPointSet = std::vector<TCoordPoint>;

// The live record of one mobile object.
struct TSMovePoint {
    TSMovePoint();

    bool Shown = false;
    bool Stale = false;
    QString Name;
    QString MapText;
    QString MapTextTemplate = QStringLiteral("%Name%");
    QString Description;
    QString Text2;       // the marker's second label line
    bool Marked = false; // a user object the dispatcher marked
    QString RegNum;
    QString VIN;
    QString Marka;
    QString Model;
    QString Category;
    QString EngineNum;
    QString SIM;
    double X = 0;
    double Y = 0;
    float Speed = 0;
    float Course = 0;
    int ScreenX = 0;
    int ScreenY = 0;
    int ObjectType = 0;
    int IconType = 0;
    QTreeWidgetItem *TreeNode = nullptr; // not owned
    TCoordPointSet Tail;
    TDateTime LastTime = 0;
    TDateTime AddressTime = 0;
    TSensorInfoSet Sensors;
    TOutputInfoSet Outputs;
    TCommandInfoSet Commands;
    float Rash = 0;
    float Rash2 = 0;
    float Rash_2 = 0;
    float Rash2_2 = 0;
    int DeltaFuelPlus = 50;
    int DeltaFuelMinus = 50;
    int DeltaFuelPlus2 = 50;
    int DeltaFuelMinus2 = 50;
    int Voltage = 12;
    int Voltage2 = 0;
    bool ShowOnMap = false;
    QImage Picture; // null until a loader sets one
    int Satellites = 0;
    int NavValid = 0;
    int MapSymbol = 0;
    TColor LabelColor = 0x0000FFFF;
    TColor LabelTextColor = 0;
    TColor StateColor = clWindow;
    TColor StateTextColor = clWindowText;
    TColor NavColor = clWindow;
    TColor NavTextColor = clWindowText;
    int PathSensors = 3;
    quint16 Options = 0;
    quint16 SOptions = 0;
    QString IdText;
    QString Address;
    quint32 DriverCode = 0;
    int StateFlag = 0;
    // The events report's choice of the fixed sources (bits 0-2), kept in
    // memory for the next dialog.
    quint16 EventSourceFlags = 0;
    int FuelVol = 0;
    int FuelVol2 = 0;
    int FullProvider = 0;
    int FullProvider2 = 0;
    float OdoCoeff = 1.0f;
    float WorkKoeff = 0;
    float WorkKoeff2 = 0;
    quint16 SummerStart = 4;
    quint16 SummerEnd = 9;
    float MinStay = 0.0013888889f; // days: 2 minutes
    float MinRun = 0.00069044f;    // days: about 59.65 s
    quint16 LineType = 0;
    quint16 MinVel = 30;
    quint16 MaxVel = 90;
    quint16 WaitTime = 2; // minutes; 0xFFFF when the server says 0
    TToInfoSet Maintenance;

    // Rebuilds MapText from MapTextTemplate; only the first occurrence of each
    // placeholder is replaced.
    void UpdateMapText();
    // Splits the server's MODEL text at its first two consecutive blanks into
    // make (Marka) and model.
    void SplitModel(const QString &model);
};

// Keyed by the object identifier (GROUP_ID).
using TSMovePointSet = std::map<quint64, TSMovePoint>;

// The seasonal consumption norm of the first or second fuel system for a
// month (1 to 12).
float NormForMonth(const TSMovePoint &object, int month, bool secondSystem);
