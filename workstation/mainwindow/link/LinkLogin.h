#pragma once

#include "workstation/mainwindow/link/LoginPacket.h"

#include <QString>

#include <optional>

class ServiceSettings;

// The login record of a new link connection: the link account of the
// defaults file (LinkUser, LinkPassword), a fresh connection number and the
// program's version. Without a data module the group is sent as 0.
TLoginPacket LinkLoginPacket(const ServiceSettings &settings, qint32 workstationValue,
                             std::optional<qint32> groupId, const QString &version);
