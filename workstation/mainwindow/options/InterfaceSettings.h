#pragma once

#include <QString>
#include <vector>

// The main window's layout and view choices kept between runs in the
// options' \Interface key. The window copies its panels into this value
// before saving and out of it after loading; the language and the messages
// panel's switch live here throughout the run.
struct TInterfaceSettings {
    QString Language = QStringLiteral("0");   // "0" until loaded
    bool HoldInView = true;
    bool RefreshCash = false;
    bool ViewMessagesWin = true;
    int WinPanel = 295;                       // width of the object panel
    int ObjectsTreeH = 100;                   // height of the state list
    int MessagesPanelH = 100;                 // the messages panel's height while shown
    int TripsPanelH = 100;
    int SelPage = 0;
    std::vector<int> HeadWidths = {120, 60, 60, 53};   // the object list's header sections
    // The window as it was left: maximised, else its size; the panels'
    // pixel sizes above belong to that size.
    bool Maximized = false;
    int Width = 1100;
    int Height = 720;

    bool operator==(const TInterfaceSettings &) const = default;
};

// Reads the values in place. Without the key anywhere: Russian, hold on, the
// messages panel shown, and the rest as it was. A value that cannot be read
// takes the default of a fresh value; a header width that cannot be read
// keeps the section's width.
void LoadInterfaceSettings(TInterfaceSettings &settings);
// Writes them to the user's store; a value that cannot be written is left out.
void SaveInterfaceSettings(const TInterfaceSettings &settings);

// The messages panel's height when it is shown again: the remembered one,
// or 120 when that is hardly more than the status bar.
int MessagesPanelShownHeight(int remembered, int statusBarHeight);
