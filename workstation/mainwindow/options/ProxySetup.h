#pragma once

#include "platform/http/HttpProxy.h"
#include "workstation/mainwindow/options/OptionValues.h"

class TIMapShowForm;

// The proxy options as one HTTP client takes them: a manual proxy serves
// plain and secure addresses alike (a port that was not a number is 8080),
// else the system's configuration decides. User and password go along only
// while "Authorisation needed" is ticked, with either kind of proxy.
THttpProxyOptions HttpProxyFor(const TProxyOptions &proxy);

// The same options as the map's tile loader takes them: automatic unless a
// manual proxy is set, which comes with the credentials and a fixed domain.
struct TTilesProxy {
    bool Automatic = true;
    QString Host, Domain, Password, User;
    int Port = 0;
    bool operator==(const TTilesProxy &) const = default;
};
TTilesProxy TilesProxyFor(const TProxyOptions &proxy);
void ApplyTilesProxy(TIMapShowForm &map, const TProxyOptions &proxy);
