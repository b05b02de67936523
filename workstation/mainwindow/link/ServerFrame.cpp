#include "workstation/mainwindow/link/ServerFrame.h"

#include "workstation/mainwindow/link/LinkBytes.h"

TScanResult ScanServerData(const std::uint8_t *data, std::size_t size) {
    TScanResult result;
    if (size < kFrameOverhead)
        return result;
    std::size_t at = 0;
    while (at < size) {
        if (data[at] != '<') {
            ++at;
            continue;
        }
        if (size - at < kFrameOverhead)
            break;
        const auto length = ReadLinkValue<std::uint16_t>(data + at + offsetof(TServerFrame, Length));
        if (length > kMaxFramePayload) {
            result.OversizedHeaders.push_back(at);
            ++at;
            continue;
        }
        const std::size_t frameSize = length + kFrameOverhead;
        if (size - at < frameSize)
            break;
        if (data[at + kFramePayloadOffset + length] != '>') {
            ++at;
            continue;
        }
        result.Frames.push_back({at, ReadLinkValue<std::uint16_t>(data + at + offsetof(TServerFrame, Type)),
                                 length,
                                 ReadLinkValue<std::uint64_t>(data + at + offsetof(TServerFrame, ObjectId))});
        at += frameSize;
    }
    result.Consumed = at;
    return result;
}
