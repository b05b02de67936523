#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/mainwindow/link/FrameDecoders.h"
#include "workstation/mainwindow/link/LinkFaultLog.h"
#include "workstation/mainwindow/link/LiveUpdatesSink.h"
#include "workstation/mainwindow/link/ServerFrame.h"

#include <QByteArray>

#include <functional>
#include <optional>

class QIODevice;

struct TLinkReadResult {
    // The clock at the last position frame, when one arrived.
    std::optional<TDateTime> LastReception;
    // A header at the front of the buffer waits for bytes that may not
    // come: scan it again after this long, even if nothing arrives.
    std::optional<TLinkScanner::TClock> ScanAgainIn;
};

// Applies the frames of the live link to the live object records. The state
// list of the object on show is refreshed once per scan, after its frames.
class TLiveUpdates {
public:
    using TClock = std::function<TDateTime()>;
    // A steady clock, for how long a header has held the link.
    using TWaitClock = std::function<TLinkScanner::TClock()>;

    TLiveUpdates(TSMovePointSet &objects, const TReactionInfoMap &reactions, TLiveUpdatesSink &sink,
                 TClock clock = Now, TWaitClock waitClock = SteadyClock);

    static TLinkScanner::TClock SteadyClock();

    // The options' "show the idle state" flag.
    bool ShowNotMovingState = false;

    // Reads what the device holds, in blocks of at most 4000 bytes, into the
    // buffer and scans it after each block that may change what a scan
    // finds. A call made while a read or scan is under way returns at once:
    // the outer read takes its bytes.
    TLinkReadResult ReadAvailable(QIODevice &device, QByteArray &buffer);
    // Applies the complete frames at the front of the buffer and removes
    // them with the garbage before them; also what a header that has held
    // them too long leaves.
    TLinkReadResult ParseServerData(QByteArray &buffer);
    // The buffer was emptied for a new connection, whose first byte starts a frame.
    void StartStream() { scanner_.Emptied(); }
    // The link closed or was reset: what the buffer holds is all there will
    // be. A frame waiting for later bytes is applied when its end marker is
    // in place, and the buffer is emptied. Called during a read or scan, it
    // is done when that ends.
    TLinkReadResult EndStream(QByteArray &buffer);

private:
    void AppendTailPoint(TSMovePoint &object, double x, double y);
    void DropTailPoint(TSMovePoint &object);
    void SetIdleStateFlag(TSMovePoint &object, bool idle);
    void Parse(QByteArray &buffer, TLinkReadResult &result, TStreamEnd streamEnd = TStreamEnd::Open);
    void EndIfAsked(QByteArray &buffer, TLinkReadResult &result);
    void ApplyFrame(const std::uint8_t *data, const TFrameRef &frame, TLinkReadResult &result);
    void ApplyPosition(quint64 id, const TPositionFrame &frame, TLinkReadResult &result);
    void ApplyEvent(quint64 id, const TEventFrame &frame);
    void ApplyEventState(TSMovePoint &object, const TEventFrame &frame, const TReactionInfo &reaction);
    void ApplyPositionExt(quint64 id, const TPositionExtFrame &frame, bool noUpperLimit);
    void ApplyPositionExt3(quint64 id, const TPositionExt3Frame &frame);
    void FinishScan();

    TSMovePoint *Find(quint64 id);
    void UpdateTail(TSMovePoint &object, const TFixFields &fix);
    void UpdateTreeIcon(TSMovePoint &object);
    void SetOutput(TSMovePoint &object, std::uint8_t state);
    void ApplyExtSensors(TSMovePoint &object, const TPositionExtFrame &frame);

    TSMovePointSet &objects_;
    const TReactionInfoMap &reactions_;
    TLiveUpdatesSink &sink_;
    TClock clock_;
    TWaitClock waitClock_;
    // The clock, read once per scan: a scan takes far less than a clock tick
    // the records could show.
    TDateTime now_ = 0;
    TLinkFaultLog faults_;
    bool busy_ = false;
    bool endAsked_ = false;
    // Whether the buffer's front follows a whole frame, and what the last
    // scan waits for.
    TLinkScanner scanner_;
    bool refreshWanted_ = false;
    bool driverChangedOnShow_ = false;
    // Decoded frames, kept to reuse their storage.
    TPositionExt3Frame ext3_;
};
