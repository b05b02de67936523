/*
 * Applies the frames received over the link to the tracked objects and passes events and display
 * changes to the sink. ReadAvailable, ParseServerData and EndStream are the ways in; they share
 * one busy flag, so a call made from inside another does no parsing. Parse scans the caller's
 * buffer, hands each frame to ApplyFrame, asks for at most one refresh through FinishScan and
 * removes the consumed bytes. Unfinished bytes stay in the buffer, so the caller must pass the
 * same one next time, until EndStream empties it.
 */
#include "workstation/mainwindow/link/LiveUpdates.h"

#include "platform/debuglog/DebugLog.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/mainwindow/link/LinkBytes.h"

#include <QCoreApplication>
#include <QIODevice>

#include <exception>
#include <utility>

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("LiveUpdates", text);
}

constexpr qint64 kReadBlock = 4000;
constexpr std::size_t kTailPoints = 8;
// A frame of the first extended kind stamped further ahead than this is not applied.
constexpr TDateTime kFutureLimit = 20 * OneMinute;
constexpr int kIdleReaction = 13;

// Red is in the lowest byte: 0xFF is red, and 0xFFFF is red plus green, which is yellow.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0;
constexpr TColor kRed = 0xFF;
constexpr TColor kYellow = 0xFFFF;
constexpr TColor kGreen = 0x8000;

// Tree state icons.
constexpr int kIconTimedOutShown = 4;

// Clears the flag on every way out, an exception included. It must be created only after the flag
// was found false, or its destructor would release the outer call's hold.
class TBusyGuard {
public:
    explicit TBusyGuard(bool &busy) : busy_(busy) { busy_ = true; }
    ~TBusyGuard() { busy_ = false; }
    TBusyGuard(const TBusyGuard &) = delete;
    TBusyGuard &operator=(const TBusyGuard &) = delete;

private:
    bool &busy_;
};

// Also decides which types are handled at all: ApplyFrame drops a frame whose type gets null here,
// so a new type has to be added in both places.
const char *FrameTypeName(std::uint16_t type) {
    switch (type) {
    case dtPosition:
        return "dtPosition";
    case dtEvent:
        return "dtEvent";
    case dtPositionExt:
        return "dtPositionExt";
    case dtPositionExt2:
        return "dtPositionExt2";
    case dtConnAlive:
        return "dtConnAlive";
    case dtPositionExt3:
        return "dtPositionExt3";
    default:
        return nullptr;
    }
}

// A failed decode leaves the record alone; the reason goes to the log.
bool Decoded(TDecodeStatus status, const char *typeName, quint64 id) {
    if (status == TDecodeStatus::Ok)
        return true;
    DebugLog(QStringLiteral("%1: OBJ=%2 dropped: %3")
                 .arg(QLatin1String(typeName), QString::number(id), QLatin1String(DecodeStatusText(status))));
    return false;
}

// These codes concern one sensor, whose key is the code plus 1: code 0 means sensor 1, and code
// 999 means sensor 1000, the first fuel system's voltage.
bool EventChangesSensor(std::uint16_t code) {
    return code < 100 || (code >= 999 && code <= 2004);
}

} // namespace

TLiveUpdates::TLiveUpdates(TSMovePointSet &objects, const TReactionInfoMap &reactions, TLiveUpdatesSink &sink,
                           TClock clock, TWaitClock waitClock)
    : objects_(objects), reactions_(reactions), sink_(sink), clock_(std::move(clock)),
      waitClock_(std::move(waitClock)) {}

// A steady clock does not jump when the system time is set, so waits measured with it stay right.
TLinkScanner::TClock TLiveUpdates::SteadyClock() {
    return std::chrono::duration_cast<TLinkScanner::TClock>(std::chrono::steady_clock::now().time_since_epoch());
}

TLinkReadResult TLiveUpdates::ReadAvailable(QIODevice &device, QByteArray &buffer) {
    TLinkReadResult result;
    // A nested call returns an empty result and leaves its bytes in the device. If the outer call
    // is ReadAvailable too, its loop finds them when it tests bytesAvailable again.
    if (busy_)
        return result;
    TBusyGuard guard(busy_);
    while (device.bytesAvailable() > 0) {
        const QByteArray block = device.read(kReadBlock);
        // A read that yields nothing while bytes are reported would otherwise repeat without end.
        if (block.isEmpty())
            break;
        buffer.append(block);
        // Parsing after each block keeps the buffer down to the unfinished bytes plus at most 4000
        // new ones.
        Parse(buffer, result);
    }
    EndIfAsked(buffer, result);
    return result;
}

TLinkReadResult TLiveUpdates::ParseServerData(QByteArray &buffer) {
    TLinkReadResult result;
    if (busy_)
        return result;
    TBusyGuard guard(busy_);
    Parse(buffer, result);
    EndIfAsked(buffer, result);
    return result;
}

TLinkReadResult TLiveUpdates::EndStream(QByteArray &buffer) {
    TLinkReadResult result;
    // Set before the busy test: when the stream ends during a parse, this call returns at once and
    // the outer call does the closing in its own EndIfAsked.
    endAsked_ = true;
    if (busy_)
        return result;
    TBusyGuard guard(busy_);
    EndIfAsked(buffer, result);
    return result;
}

void TLiveUpdates::EndIfAsked(QByteArray &buffer, TLinkReadResult &result) {
    // The request is cleared as it is read, so one EndStream closes the stream once.
    if (!std::exchange(endAsked_, false))
        return;
    // The last scan is told that no more bytes will come. What it still leaves in the buffer can't
    // become a frame, so it is counted as skipped before the buffer is cleared; the scanner is
    // then told that its bytes are gone.
    Parse(buffer, result, TStreamEnd::Closed);
    faults_.Skipped(std::size_t(buffer.size()), 0, {});
    faults_.RunEnded();
    buffer.clear();
    scanner_.Emptied();
}

void TLiveUpdates::Parse(QByteArray &buffer, TLinkReadResult &result, TStreamEnd streamEnd) {
    // This pointer is used until the last frame is applied, so the buffer must not change before
    // the remove at the end. The busy flag keeps nested calls from appending to it or parsing it.
    const auto *data = reinterpret_cast<const std::uint8_t *>(buffer.constData());
    const TLinkScanner::TClock waitNow = waitClock_();
    std::optional<TScanResult> scanned;
    try {
        scanned = scanner_.Scan(data, std::size_t(buffer.size()), streamEnd, waitNow);
    } catch (const std::exception &error) {
        // Bytes that cannot be scanned must not stall the link.
        DebugLog(
            QStringLiteral("ParseServerData: %1; %2 bytes dropped").arg(error.what()).arg(buffer.size()));
        buffer.clear();
        scanner_.Emptied(false);
        return;
    }
    // Set even when the scan gave no result, so that the caller knows when to try again without
    // new bytes. With several blocks, the value of the last parse stands.
    result.ScanAgainIn = scanner_.StallsIn(waitNow);
    if (!scanned)
        return;
    const TScanResult &scan = *scanned;
    // Taken once per scan, so all frames of the scan share one reception time.
    now_ = clock_();
    std::size_t end = 0; // of the last frame
    auto oversized = scan.OversizedHeaders.cbegin();
    // Reports the gap between the last frame's end and the given offset: after a frame ending at
    // 60, a next one at 64 makes 4 skipped bytes. The header iterator only moves forward, so the
    // offsets must ascend, and no target may lie before the last end, as the subtraction is
    // unsigned.
    const auto skipTo = [&](std::size_t to) {
        QString detail;
        const auto first = oversized;
        for (; oversized != scan.OversizedHeaders.cend() && *oversized < to; ++oversized) {
            if (detail.isEmpty())
                detail = QStringLiteral("the header at byte %1 announces %2 payload bytes")
                             .arg(*oversized)
                             .arg(ReadLinkValue<std::uint16_t>(data + *oversized + offsetof(TServerFrame, Length)));
        }
        faults_.Skipped(to - end, std::size_t(oversized - first), detail);
    };
    for (const TFrameRef &frame : scan.Frames) {
        skipTo(frame.Offset);
        // The gap before this frame has to be added first, so that it belongs to the run being
        // written.
        faults_.RunEnded();
        // Moved on before the frame is applied, so a frame that throws is not counted as skipped
        // bytes.
        end = frame.Offset + frame.Length + kFrameOverhead;
        // Caught for each frame, so that one failure does not cost the frames behind it.
        try {
            ApplyFrame(data, frame, result);
        } catch (const std::exception &error) {
            DebugLog(QStringLiteral("ParseServerData:: %1").arg(error.what()));
        }
    }
    // Garbage after the last frame is only added up here; its line waits for the next frame, as
    // the run may go on in the next scan.
    skipTo(scan.Consumed);
    FinishScan();
    // Has to come last, since the frames were read in place from these bytes.
    buffer.remove(0, qsizetype(scan.Consumed));
}

void TLiveUpdates::ApplyFrame(const std::uint8_t *data, const TFrameRef &frame, TLinkReadResult &result) {
    const char *name = FrameTypeName(frame.Type);
    if (name == nullptr)
        return;
    const quint64 id = frame.ObjectId;
    DebugLog(QStringLiteral("%1: OBJ=%2").arg(QLatin1String(name), QString::number(id)));
    switch (frame.Type) {
    case dtPosition: {
        TPositionFrame position;
        if (Decoded(DecodePosition(data, frame, position), name, id))
            ApplyPosition(id, position, result);
        return;
    }
    case dtEvent: {
        TEventFrame event;
        if (Decoded(DecodeEvent(data, frame, event), name, id))
            ApplyEvent(id, event);
        return;
    }
    case dtPositionExt:
    case dtPositionExt2: {
        TPositionExtFrame position;
        if (!Decoded(DecodePositionExt(data, frame, position), name, id))
            return;
        ApplyPositionExt(id, position, frame.Type == dtPositionExt2);
        // Set here even if the object is unknown, whereas ApplyPosition sets it only for a known
        // one. Events leave it alone.
        result.LastReception = now_;
        return;
    }
    case dtPositionExt3:
        // Decoding into a member lets the item list reuse its storage from frame to frame.
        if (!Decoded(DecodePositionExt3(data, frame, ext3_), name, id))
            return;
        ApplyPositionExt3(id, ext3_);
        result.LastReception = now_;
        return;
    default:
        return;
    }
}

TSMovePoint *TLiveUpdates::Find(quint64 id) {
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : &found->second;
}

void TLiveUpdates::ApplyPosition(quint64 id, const TPositionFrame &frame, TLinkReadResult &result) {
    TSMovePoint *object = Find(id);
    if (object == nullptr)
        return;
    object->NavValid = frame.Fix.NavValid();
    object->X = frame.Fix.X;
    object->Y = frame.Fix.Y;
    object->Speed = frame.Fix.Speed;
    // This kind's byte is taken unscaled: 90 means 90, where the extended kinds would make it
    // about 127.56.
    object->Course = frame.Fix.CourseByte;
    // An older position still moves the object; only its time stays.
    const TDateTime time = UTCToLocal(frame.Fix.Time);
    if (time > object->LastTime)
        object->LastTime = time;
    result.LastReception = now_;
    object->Satellites = frame.Fix.Satellites();
    // The tail changes for an older position as well, in step with the coordinates.
    UpdateTail(*object, frame.Fix);
    if (const auto sensor = object->Sensors.find(1); sensor != object->Sensors.end())
        sensor->second.SetValue(frame.Sensor1);
    if (const auto sensor = object->Sensors.find(2); sensor != object->Sensors.end())
        sensor->second.SetValue(frame.Sensor2);
    refreshWanted_ = true;
}

// A reaction can have two independent effects: a display text sends the event to the log and its
// sound, a state text changes the object. Nothing happens when the reaction or the object is
// unknown.
void TLiveUpdates::ApplyEvent(quint64 id, const TEventFrame &frame) {
    if (frame.ReactionId == 0)
        return;
    const auto reaction = reactions_.find(unsigned(frame.ReactionId));
    TSMovePoint *object = Find(id);
    if (reaction == reactions_.end() || object == nullptr)
        return;
    if (!reaction->second.DispMsgText.isEmpty()) {
        TEventLogRec event;
        event.ObjectId = id;
        event.EventCode = frame.Code;
        // Stays in UTC, unlike the objects' times, which are converted to local time.
        event.Time = frame.Time;
        event.ReactionId = frame.ReactionId;
        event.X = frame.X;
        event.Y = frame.Y;
        sink_.AddEvent(event);
        sink_.PlayEventSound();
    }
    if (!reaction->second.StateMsgText.isEmpty()) {
        ApplyEventState(*object, frame, reaction->second);
        refreshWanted_ = true;
    }
}

void TLiveUpdates::ApplyEventState(TSMovePoint &object, const TEventFrame &frame,
                                   const TReactionInfo &reaction) {
    if (EventChangesSensor(frame.Code)) {
        const auto sensor = object.Sensors.find(unsigned(frame.Code) + 1);
        if (sensor != object.Sensors.end()) {
            sensor->second.StatusText = reaction.StateMsgText;
            sensor->second.StatusColor = reaction.StateMsgBgColor;
            sensor->second.StatusTextColor = reaction.StateMsgFontColor;
        }
    } else if (frame.Code == 550) {
        // Code 550 works both ways: reaction 13 marks the object idle, and another reaction with a
        // state text ends that state.
        SetIdleStateFlag(object, frame.ReactionId == kIdleReaction);
    } else if (frame.Code == 100) {
        object.NavColor = reaction.StateMsgBgColor;
        object.NavTextColor = reaction.StateMsgFontColor;
    } else if (frame.Code == 200) {
        object.StateColor = reaction.StateMsgBgColor;
        object.StateTextColor = reaction.StateMsgFontColor;
    }
}

void TLiveUpdates::ApplyPositionExt(quint64 id, const TPositionExtFrame &frame, bool noUpperLimit) {
    TSMovePoint *object = Find(id);
    if (object == nullptr)
        return;
    // Satellites and validity are taken, and a refresh is wanted, even if the time test below
    // turns the rest of the frame away.
    object->Satellites = frame.Fix.Satellites();
    object->NavValid = frame.Fix.NavValid();
    const TDateTime time = UTCToLocal(frame.Fix.Time);
    refreshWanted_ = true;
    // A frame with the same time as the last one is dropped too. At 12:00 the first kind is
    // applied up to just before 12:20; the second kind has no such limit.
    if (time <= object->LastTime || (!noUpperLimit && time >= now_ + kFutureLimit))
        return;
    object->LastTime = time;
    object->X = frame.Fix.X;
    object->Y = frame.Fix.Y;
    object->Speed = frame.Fix.Speed;
    object->Course = frame.Fix.ScaledCourse();
    // Needs the new LastTime and NavValid, so it comes after both are set.
    UpdateTreeIcon(*object);
    UpdateTail(*object, frame.Fix);
    SetOutput(*object, frame.Output);
    ApplyExtSensors(*object, frame);
}

void TLiveUpdates::ApplyExtSensors(TSMovePoint &object, const TPositionExtFrame &frame) {
    for (auto &[key, sensor] : object.Sensors) {
        // The key is tested before SType, so a sensor with a fuel key gets a fuel value whatever
        // its type.
        const bool firstSystem = key >= 1000 && key <= 1003;
        const bool secondSystem = key >= 2000 && key <= 2003;
        if (firstSystem || secondSystem) {
            const TFuelSystemValues &values = frame.Systems[secondSystem ? 1 : 0];
            // Indexed by the key's last digit: voltage, sum of both levels, first level, second
            // level. Key 2001 thus gets the second system's total, which is 0 in a frame of the
            // first kind.
            const float byKey[] = {values.Voltage, values.Level1 + values.Level2, values.Level1,
                                   values.Level2};
            sensor.SetValue(byKey[key % 1000]);
        } else if (sensor.SType == 2) {
            // The value is the bit's weight and not 1: input 3 gives 8 when on. A mapping outside
            // 0 to 7 gives 0.
            const bool onByte = sensor.MappedIn >= 0 && sensor.MappedIn < 8;
            sensor.SetValue(onByte ? float(frame.Digital & (1u << sensor.MappedIn)) : 0.0f);
        } else if (sensor.SType == 1) {
            const bool input = sensor.MappedIn >= 0 && sensor.MappedIn < 4;
            sensor.SetValue(input ? frame.Analog[sensor.MappedIn] : 0.0f);
        }
    }
}

void TLiveUpdates::ApplyPositionExt3(quint64 id, const TPositionExt3Frame &frame) {
    TSMovePoint *object = Find(id);
    if (object == nullptr)
        return;
    const TDateTime time = UTCToLocal(frame.Fix.Time);
    // Tested before anything is written, so an older frame changes nothing at all. Unlike in
    // ApplyPositionExt, an equal time is accepted.
    if (time < object->LastTime)
        return;
    object->Satellites = frame.Fix.Satellites();
    object->NavValid = frame.Fix.NavValid();
    object->LastTime = time;
    // Compared before the new code overwrites the old one.
    const bool driverChanged = frame.DriverCode != object->DriverCode;
    object->DriverCode = frame.DriverCode;
    object->X = frame.Fix.X;
    object->Y = frame.Fix.Y;
    object->Speed = frame.Fix.Speed;
    object->Course = frame.Fix.ScaledCourse();
    SetIdleStateFlag(*object, frame.Idle());
    UpdateTreeIcon(*object);
    UpdateTail(*object, frame.Fix);
    SetOutput(*object, frame.Output());
    // Items are matched to sensors by key. Items the object has no sensor for are passed over, and
    // sensors the frame does not name keep their values.
    for (const TSensorItem &item : frame.Items) {
        const auto sensor = object->Sensors.find(unsigned(item.Id));
        if (sensor != object->Sensors.end())
            sensor->second.SetValue(item.Value);
    }
    refreshWanted_ = true;
    // The photo panel belongs to the object on show: another object's new
    // driver is not shown.
    if (driverChanged && id == sink_.SelectedId())
        driverChangedOnShow_ = true;
}

void TLiveUpdates::FinishScan() {
    // Both flags are taken and cleared before the sink is called, so each request is served once,
    // however many frames of the scan made it.
    const bool refresh = std::exchange(refreshWanted_, false);
    const bool photo = std::exchange(driverChangedOnShow_, false);
    if (!refresh)
        return;
    const quint64 selected = sink_.SelectedId();
    sink_.RefreshSelectedState(selected);
    if (TSMovePoint *object = photo ? Find(selected) : nullptr)
        sink_.ShowDriverPhoto(*object);
}

// A moving object with a valid fix gains a point; otherwise the tail loses its oldest one with
// each frame, so it shrinks away while the object stands still.
void TLiveUpdates::UpdateTail(TSMovePoint &object, const TFixFields &fix) {
    if (fix.NavValid() && fix.Speed > 0)
        AppendTailPoint(object, fix.X, fix.Y);
    else
        DropTailPoint(object);
}

void TLiveUpdates::AppendTailPoint(TSMovePoint &object, double x, double y) {
    object.Tail.push_back({now_, x, y});
    // At most 8 points stay: the ninth pushes out the first. Points are stamped with the reception
    // time, not the frame's.
    if (object.Tail.size() > kTailPoints)
        object.Tail.erase(object.Tail.begin(), object.Tail.end() - kTailPoints);
}

void TLiveUpdates::DropTailPoint(TSMovePoint &object) {
    if (!object.Tail.empty())
        object.Tail.erase(object.Tail.begin());
}

void TLiveUpdates::SetIdleStateFlag(TSMovePoint &object, bool idle) {
    // With the setting off, the flag and the label colours all stay as they are.
    if (!ShowNotMovingState)
        return;
    object.StateFlag = idle ? 1 : 0;
    object.LabelColor = idle ? kWhite : kRed;
    object.LabelTextColor = idle ? kBlack : kYellow;
}

void TLiveUpdates::UpdateTreeIcon(TSMovePoint &object) {
    // Only a node marked as timed out and shown is brought back at once; the
    // heartbeat sets every other icon.
    if (object.TreeNode == nullptr || sink_.NodeStateImage(object.TreeNode) != kIconTimedOutShown)
        return;
    // WaitTime is in minutes and times are in days: a wait of 10 is 10/1440, about 0.0069. An
    // object still beyond its wait keeps the timed-out icon.
    if (now_ - object.LastTime >= double(object.WaitTime) / MinutesPerDay)
        return;
    const bool valid = object.NavValid != 0;
    // Icons 2 and 1 stand for a valid fix, shown on the map or not; 6 and 5 are the same pair
    // without a valid fix.
    const int image = valid ? (object.ShowOnMap ? 2 : 1) : (object.ShowOnMap ? 6 : 5);
    sink_.SetNodeStateImage(object.TreeNode, image);
}

void TLiveUpdates::SetOutput(TSMovePoint &object, std::uint8_t state) {
    if (object.Outputs.empty())
        return;
    // Only the first output is updated, since the frame carries a single output value.
    TOutputInfo &output = object.Outputs.begin()->second;
    output.State = state;
    output.Known = true;
    // Any value but 0 counts as on, while State keeps the value itself. The off colours come from
    // the sink, so the entry looks like an ordinary field.
    if (state != 0) {
        output.Name = tr("It is on");
        output.Color = kGreen;
        output.TextColor = kYellow;
    } else {
        output.Name = tr("It is off");
        output.Color = sink_.ActiveEditColor();
        output.TextColor = sink_.ActiveEditFontColor();
    }
}
