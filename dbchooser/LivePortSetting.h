#pragma once

#include <QtGlobal>

// The port of the server's live-data link as the workstation's options name
// it (LinkPort, read from the dispatcher's store where it holds the options,
// else from the machine's), so that the connection test tries the port the
// workstation will use.
namespace LivePortSetting {
// Where the options name no port, or one out of range.
constexpr quint16 Usual = 1090;

quint16 Read();
} // namespace LivePortSetting
