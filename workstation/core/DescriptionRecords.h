#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/Color.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <map>
#include <vector>

class QTreeWidgetItem;

// One sensor of an object.
struct TSensorInfo {
    static constexpr quint8 Analog = 1, Digital = 2, Fuel = 3; // the kinds of SType

    QString Name;
    QString StatusText;
    QString UFormat = QStringLiteral("0.0");
    float Value = 0;
    quint8 SType = 0; // 1 analog, 2 digital, 3 fuel-system sensor
    TColor StatusColor = 0x1FFFFFFF; // 0x1FFFFFFF: no reaction colour set
    TColor StatusTextColor = 0x1FFFFFFF;
    int Reaction0 = 0;
    int Reaction1 = 0;
    int MappedIn = 0;
    int TrackColumn = 6; // 1-based column of the track query that carries the value
    bool ForReports = true;
    bool Stale = false;
    int Id = 0;
    // Listed as a checked source in the events report's next dialog (in memory only).
    bool EventSelected = false;
    // False after a start while neither the object-state file nor a frame
    // has given the value: the state list says so rather than show 0.
    bool ValueKnown = true;

    void SetValue(float value) {
        Value = value;
        ValueKnown = true;
    }

    // The track query column of a sensor: the fuel systems' own sensors have
    // fixed columns, every other sensor is a bit of the switch word.
    static int TrackColumnFor(int sensorId);
};
using TSensorInfoSet = std::map<unsigned, TSensorInfo>;

struct TOutputInfo {
    QString Name;
    quint8 State = 0;
    TColor Color = 0x00FFFFFF;
    TColor TextColor = 0;
    bool Known = true; // false until a frame reports the state
};
using TOutputInfoSet = std::map<unsigned, TOutputInfo>;

struct TCommandInfo {
    QString Name;
    qint16 SType = 0;
    qint16 Id = 0;
    qint16 Command = 0;
};
using TCommandInfoSet = std::map<unsigned, TCommandInfo>;

// One maintenance entry; the server defines what the numbers mean.
struct TToInfo {
    int DoTime = 0;
    float LastRun = 0;
    int LastHour = 0;
    int RunDist = 0;
    int HourDist = 0;
    int DaysDist = 0;
    qint16 Control = 0;
    QString Name;
};
using TToInfoSet = std::vector<TToInfo>;

// A digital sensor shown with a path, with what the analysis keeps of it.
struct TUsedDigSensorsInfo {
    qint16 State = 0;
    TDateTime StateStart = 0; // when the current state began
    TDateTime LastTime = 0;   // when the state before it began
    QString Name;
    double X = 0;
    double Y = 0;
    // The state names when the server gives none, in the program's language.
    QString StateText0 = QCoreApplication::translate("TUsedDigSensorsInfo", "Включен");
    QString StateText1 = QCoreApplication::translate("TUsedDigSensorsInfo", "Выключен");
    QString EventText0;
    QString EventText1;
    int Counter = 0;
    int SensorId = 0;
};

struct TReactionInfo {
    QString DispMsgText;
    TColor DispMsgBgColor = 0x00FFFFFF;
    TColor DispMsgFontColor = 0;
    QString StateMsgText;
    TColor StateMsgBgColor = 0x00FFFFFF;
    TColor StateMsgFontColor = 0;
    quint8 StateIcon = 0;
    quint8 PlaySound = 0;
    bool Seen = false;
};
using TReactionInfoMap = std::map<unsigned, TReactionInfo>;

struct TDriverInfo {
    quint64 Code = 0;
    QString Name;
    QString Role;
    QString Phone;
    QString Phone2;
    QString Group;
    QString Description;
    QImage Photo; // null when the driver has none
};
using TDriverInfoMap = std::map<unsigned, TDriverInfo>;

// One group of the object tree; its name is the text of its tree node.
struct TGroupInfo {
    QTreeWidgetItem *TreeNode = nullptr; // not owned
    TColor Color = 0x00FFFFFF;
    int MapSymbol = 0;
    int IconType = 0; // 0 the objects' own symbols, 1 the status icon
    QString MapTextTemplate = QStringLiteral("%Name%");
};
using TGroupInfoList = std::map<int, TGroupInfo>;

// An object's place in the object tree.
struct TObjListElemInfo {
    int Group = 0;
    bool ShowOnMap = true;
};
using TObjListElemInfoList = std::map<qint64, TObjListElemInfo>;
