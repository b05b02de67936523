#pragma once

// The live updates over a small fleet, with a sink that records what the
// main window would be asked to do.

#include "workstation/mainwindow/link/LiveUpdates.h"

#include "tests/workstation/mainwindow/link/TestFrames.h"

#include "platform/debuglog/DebugLog.h"
#include "workstation/core/TimeConversion.h"

#include <QStringList>
#include <QTimeZone>
#include <QTreeWidgetItem>

#include <map>
#include <memory>
#include <vector>

namespace LiveRig {

// Local time is UTC+3 all year; the clock stands still unless moved.
inline const TDateTime kNowLocal = EncodeDate(2026, 12, 13) + 12 * OneHour;
inline const TDateTime kNowUtc = kNowLocal - 3 * OneHour;

// A fix `minutes` from now (UTC), moving and valid unless told otherwise.
inline TestFrames::Fix At(double minutes, quint16 speed = 40, bool valid = true, float x = 37.5f) {
    TestFrames::Fix fix;
    fix.Time = kNowUtc + minutes * OneMinute;
    fix.Speed = speed;
    fix.Valid = valid;
    fix.X = x;
    return fix;
}

constexpr quint64 kCarA = 1001;
constexpr quint64 kCarB = 1002;
constexpr quint64 kMan = 1003;

// Reactions: 5 logs and sets a state, 6 only sets a state, 7 only logs, 13
// is the idle reaction.
constexpr int kLogAndState = 5;
constexpr int kStateOnly = 6;
constexpr int kLogOnly = 7;
constexpr int kIdle = 13;

constexpr TColor kEditColor = 0x00EEEEEE;
constexpr TColor kEditFontColor = 0x00111111;

class RecordingSink : public TLiveUpdatesSink {
public:
    quint64 Selected = 0;
    std::vector<quint64> Refreshes;
    std::vector<const TSMovePoint *> Photos;
    std::vector<TEventLogRec> Events;
    int Sounds = 0;
    std::map<QTreeWidgetItem *, int> Images;
    std::function<void()> OnEvent; // lets a test act from inside the scan

    quint64 SelectedId() const override { return Selected; }
    void RefreshSelectedState(quint64 id) override { Refreshes.push_back(id); }
    void ShowDriverPhoto(TSMovePoint &object) override { Photos.push_back(&object); }
    void AddEvent(const TEventLogRec &event) override {
        Events.push_back(event);
        if (OnEvent)
            OnEvent();
    }
    void PlayEventSound() override { ++Sounds; }
    int NodeStateImage(QTreeWidgetItem *node) const override {
        const auto found = Images.find(node);
        return found == Images.end() ? 0 : found->second;
    }
    void SetNodeStateImage(QTreeWidgetItem *node, int image) override { Images[node] = image; }
    TColor ActiveEditColor() const override { return kEditColor; }
    TColor ActiveEditFontColor() const override { return kEditFontColor; }
};

inline TSensorInfo Sensor(quint8 type, int mappedIn = 0) {
    TSensorInfo sensor;
    sensor.SType = type;
    sensor.MappedIn = mappedIn;
    return sensor;
}

inline TReactionInfo Reaction(const QString &message, const QString &state) {
    TReactionInfo reaction;
    reaction.DispMsgText = message;
    reaction.StateMsgText = state;
    reaction.StateMsgBgColor = 0x000080FF;
    reaction.StateMsgFontColor = 0x00FF0000;
    return reaction;
}

struct Rig {
    TSMovePointSet Objects;
    TReactionInfoMap Reactions;
    RecordingSink Sink;
    TDateTime Clock = kNowLocal;
    // The steady clock that times how long a header holds the link.
    TLinkScanner::TClock Steady{0};
    TLiveUpdates Live{Objects, Reactions, Sink, [this] { return Clock; }, [this] { return Steady; }};
    QByteArray ReceiveBuffer;
    QStringList Log;
    DebugLogSink previousLog;
    QTreeWidgetItem NodeA;

    Rig() {
        SetLocalTimeZone(QTimeZone(3 * 3600));
        previousLog = SetDebugLogSink([this](const QString &line) { Log << line; });
        for (const quint64 id : {kCarA, kCarB, kMan}) {
            TSMovePoint &object = Objects[id];
            object.Outputs[0].Name = QStringLiteral("Вкл.");
            for (const unsigned key : {1u, 2u, 3u, 1000u, 1001u, 1002u, 1003u, 2000u, 2001u, 2002u, 2003u})
                object.Sensors[key] = Sensor(3);
            object.Sensors[21] = Sensor(2, 3); // digital on input 3
            object.Sensors[22] = Sensor(1, 2); // analog on input 2
            object.Sensors[23] = Sensor(1, 5); // analog on an input frames do not carry
            object.Sensors[24] = Sensor(0);    // of a kind frames do not touch
            object.Sensors[24].Value = 42;
        }
        Objects[kCarA].TreeNode = &NodeA;
        Reactions[kLogAndState] = Reaction(QStringLiteral("Alarm"), QStringLiteral("Alarm state"));
        Reactions[kStateOnly] = Reaction({}, QStringLiteral("Quiet state"));
        Reactions[kLogOnly] = Reaction(QStringLiteral("Note"), {});
        Reactions[kIdle] = Reaction({}, QStringLiteral("Idle"));
    }
    ~Rig() { SetDebugLogSink(previousLog); }

    // Appends what a socket read delivers and scans, as the read handler does.
    TLinkReadResult Receive(const QByteArray &bytes) {
        ReceiveBuffer.append(bytes);
        return Live.ParseServerData(ReceiveBuffer);
    }
    TSMovePoint &A() { return Objects[kCarA]; }
    TSMovePoint &B() { return Objects[kCarB]; }
};

} // namespace LiveRig
