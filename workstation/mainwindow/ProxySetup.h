#pragma once

#include "platform/http/HttpProxy.h"
#include "workstation/mainwindow/OptionValues.h"

class TIMapShowForm;

// The proxy options as one HTTP client takes them: a manual proxy serves
// plain and secure addresses alike (a port that was not a number is 8080),
// else the system's configuration decides. User and password go along only
// while "Autorisation need" is ticked, with either kind of proxy.
THttpProxyOptions HttpProxyFor(const TProxyOptions &proxy);

// The same options for the map's tile loader.
void ApplyTilesProxy(TIMapShowForm &map, const TProxyOptions &proxy);
