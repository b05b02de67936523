#pragma once

#include <QString>

// The program's own version: four numbers joined by dots, compiled in from
// the build's project version. The about box, the registration, the login
// packet and the update offer all take it from here.
QString GetExeVersion();
