#pragma once

// A hostile peer's stream: rounds of a false header announcing about 15 KiB
// over 120 real positions, its end marker among the sensor items of a long
// position that runs on past it, so the header is decided only once that
// position has come; in step a kind the link ignores, after garbage one of
// the third extended kind cut after its item count. Every real frame is
// taken.

#include "workstation/mainwindow/link/ServerFrame.h"

#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <QByteArray>

#include <cstring>

namespace TestFrames {

// A position of the third extended kind with `items` sensor items, each
// reading ">>>>", four unused bytes, ">>>>".
inline QByteArray MarkedPosition(quint64 id, int items) {
    constexpr qint32 kMarks = 0x3E3E3E3E;
    float marks;
    std::memcpy(&marks, &kMarks, sizeof marks);
    Ext3Values values;
    values.Items.assign(std::size_t(items), {kMarks, marks});
    return PositionExt3(id, {}, values);
}

class LongWaitStream {
public:
    static constexpr int kFramesPerRound = 1 + 120 + 1 + 20;
    QByteArray Bytes;

    explicit LongWaitStream(int rounds) {
        for (int round = 0; round < rounds; ++round) {
            Bytes += PositionExt(quint64(round), {});
            if (round % 2 == 0)
                InStep();
            else
                AfterGarbage();
            for (int after = 0; after < 20; ++after)
                Bytes += PositionExt(quint64(after), {});
        }
    }

private:
    static constexpr int kInner = 120;
    static constexpr qsizetype kItemsOffset = 41;
    // Where the false header's end falls among the long position's items.
    static constexpr qsizetype kEndInItems = 7200 + 2;

    void Inner() {
        for (int inner = 0; inner < kInner; ++inner)
            Bytes += PositionExt3(quint64(inner), {}, {false, 0, 0, {{1, 2.5f}, {2, 3.5f}}});
    }
    void InStep() {
        const qsizetype header = Bytes.size();
        Bytes += HeaderStart(2, 0);
        Inner();
        const qsizetype end = Bytes.size() + kItemsOffset + kEndInItems;
        const quint16 length = quint16(end - header - qsizetype(kFrameOverhead));
        Bytes.replace(header + 4, 2, reinterpret_cast<const char *>(&length), 2);
        Bytes += MarkedPosition(1000, 1100);
    }
    void AfterGarbage() {
        Bytes += QByteArray(40, 'g');
        const qsizetype header = Bytes.size();
        Bytes += QByteArray(41, '\0');
        Inner();
        // Its length steps by a sensor item: the padding puts its end among the marks.
        Bytes += QByteArray((12 - (Bytes.size() - header) % 12) % 12, 'z');
        const qsizetype end = Bytes.size() + kItemsOffset + kEndInItems;
        const quint16 items = quint16((end - header - qsizetype(kFrameOverhead) - 27) / 12);
        Payload payload(27 + 12 * items);
        payload.Put(39, items);
        Bytes.replace(header, 41, Frame(dtPositionExt3, 1001, payload.Bytes()).left(41));
        Bytes += MarkedPosition(1001, 1100);
    }
};

} // namespace TestFrames
