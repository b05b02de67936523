#pragma once

// Valid frames whose payloads hold what reads as the link's headers and
// whole frames, as positions, events and the kinds the link ignores carry them.

#include "tests/workstation/mainwindow/link/TestFrames.h"

#include "workstation/mainwindow/link/ServerFrame.h"

#include <utility>
#include <vector>

namespace TestFrames {

// A driver code whose third byte is "<": with the item count and the first
// item's identifier after it, a header of a kind with a layout.
inline QByteArray DriverCode(quint64 id, std::vector<std::pair<qint32, float>> items) {
    return PositionExt3(id, {}, {false, 0, 0x113C2233u, std::move(items)});
}

// A tank level whose float has "<" for its third byte, then a last item of
// sensor 6: a keep-alive header whose ">>" is the frame's own.
inline QByteArray TankBeforeSensor6(quint64 id, float level) {
    return PositionExt3(id, {}, {false, 0, 0, {{1002, level}, {6, 11.5f}}});
}

// The last 14 payload bytes read as a keep-alive header.
// `before` bytes ahead of the end marker: the whole header, or its first
// bytes with the end marker and the next frame's bytes in its identifier.
inline QByteArray KeepAliveHeaderAtTheEnd(QByteArray frame,
                                          qsizetype before = qsizetype(sizeof(TServerFrame))) {
    const qsizetype at = frame.size() - 2 - before;
    frame.replace(at, 6, QByteArray("<<\x06\x00\x00\x00", 6));
    return frame;
}

// A keep-alive between marker bytes: the "<<" before it reads as a header
// of a kind the link ignores, whose length is the keep-alive's kind and
// whose ">>" the last two bytes give, a whole frame over the keep-alive.
inline QByteArray MarkersOverAKeepAlive(quint64 id) {
    return "<<" + ConnAlive(id) + "x\xfe>>";
}

// Two whole frames, `between` apart.
inline QByteArray Carrying(quint16 type, const QByteArray &before, const QByteArray &after,
                           const QByteArray &between = {}) {
    return Frame(type, 40 + type,
                 before + PositionExt(41, {}) + between + PositionExt3(42, {}, {false, 0, 0, {{1, 2}}}) +
                     after);
}

// A parked van's report: from its byte 57 on, the payload reads as the
// header of an older position. After garbage such a frame is held or lost;
// in step it is taken at once.
inline QByteArray Parked(quint64 id) {
    return EndingIn(PositionExt(id, {}), HeaderStart(dtPosition, 41) + QByteArray(5, '\0'));
}

} // namespace TestFrames
