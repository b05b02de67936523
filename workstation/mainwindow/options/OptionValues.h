#pragma once

#include <QString>
#include <QStringList>

// The dispatcher's options key; its subkeys hold the options and the layout.
inline const QString OptionsBaseKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp");
inline const QString OptionsInterfaceKey = OptionsBaseKey + QStringLiteral("\\Interface");

// The proxy of the program's HTTP clients, as one plain value.
struct TProxyOptions {
    bool Manual = false;             // else the system's proxy is detected
    QString Host;
    int Port = 8080;
    bool NeedsAuthorisation = false;
    QString User;
    QString Password;

    bool operator==(const TProxyOptions &) const = default;
};

// Every option, named as it is stored. Texts edited as text stay text
// (ports included); list choices are item indexes, -1 for none. The
// initializers are the state of a dialog that was never loaded.
struct TOptionValues {
    // \Update
    int ObjList = 0;                 // 0 on a command, 1 at program start
    // \Skype (kept only)
    bool UseSkype = false;
    bool StartSkypeOnStart = false;
    bool CloseSkypeOnExit = false;
    bool HideSkype = false;
    bool ShowStatus = false;
    // \Link
    QString IPGatePort = QStringLiteral("8080");
    QString LinkPort = QStringLiteral("1090");
    int LoadDepth = 0;               // days, 0..31
    bool UseHTTPProxy = false;
    QString HTTPProxy;
    QString HTTPProxyPort = QStringLiteral("8080");
    QString HTTPUser;
    QString HTTPPass;                // kept in the keyring
    bool UseHTTPAutoring = false;
    QString SearchKey;               // keyring
    QString SearchKey2;              // keyring
    QString BingMapsAPIkey;          // keyring
    QString HereMapsApiID;
    QString HereMapsApiCode;         // keyring
    bool UseNavigator = false;
    QString GPSCOMPort;              // the chosen serial port; empty for none
    int NavigatorPortVel = 1;        // index into NavigatorBitRates
    QString RevGecoderBase;
    QString GeonamesUser;
    QString GeonamesServer;
    QString NominatimEmail;
    QString RevGecoderInet;
    qint32 REACT_CH_ID = 0;
    qint32 OBJ_CH_ID = 0;
    QString AddrFormat = QStringLiteral("%_ZONE_% %ADDR% ");
    // \Sharing
    QString VirtualCom;              // read only, never written
    bool ShareToVCOM = false;
    // \Upgrading
    bool CheckUpdates = false;
    QString Server;
    // \Interface
    int Skin = 0;                    // 0 "<Classic>", then the skin names
    int Sounder = 0;                 // 0 none, 1 sound device, 2 PC speaker
    int ViewIconScale = 0;           // zoom = index + 6; the last entry is "off"
    int ViewIconTextScale = 0;
    int LimitCoeff = 100;            // 10..100
    bool ToFillZonesCP = true;
    bool UseHeight = false;
    bool ShowNotMoveState = false;

    // Held for the run, never stored.
    QString DefaultMapFile;
    QString TownText;
    double MapRect[4] = {0, 0, 0, 0};

    bool operator==(const TOptionValues &) const = default;
};

// The choices of the navigator's bit rate.
inline const QStringList NavigatorBitRates = {"2400", "4800", "9600", "115200", "230400", "460800"};
// Entries of the two zoom lists: "6" to "23", then "off".
inline constexpr int ZoomListEntries = 19;
inline constexpr int ObjListEntries = 2;
inline constexpr int SoundEntries = 3;
inline constexpr int LoadDepthMax = 31;
inline constexpr int LimitCoeffMin = 10;
inline constexpr int LimitCoeffMax = 100;
