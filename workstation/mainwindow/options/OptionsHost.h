#pragma once

#include "workstation/mainwindow/options/OptionValues.h"

#include <QString>
#include <QUrl>

// The HTTP clients whose proxy the options set.
enum class THttpClientRole { Command, Map };

// The map window's display settings that the options give it.
struct TMapViewOptions {
    QString AddressBaseFolder;
    int IconZoom = 0;        // objects are drawn from this zoom on
    int LabelZoom = 0;       // labels from this one; 24 is "off"
    bool HatchZones = false;
    QString AddressFormat;   // of the "Find the address" command's place text

    bool operator==(const TMapViewOptions &) const = default;
};

// What applying the options needs of the main window.
class TOptionsHost {
public:
    virtual ~TOptionsHost() = default;

    // The data module's database name ("server:path") and its server part.
    virtual QString DatabaseName() const = 0;
    virtual QString ServerParameter() const = 0;

    virtual void SetGatewayUrl(const QUrl &url) = 0;

    // The server link.
    virtual int LinkSocketPort() const = 0;
    virtual bool LinkConnected() const = 0;
    virtual void SendLinkByte(bool goodbye) = 0;
    virtual void CloseLink() = 0;
    virtual void SetLinkSocketPort(int port) = 0;
    virtual void ConnectServerLink() = 0;

    // Re-selects the tree's node and repaints the state list after a skin change.
    virtual void ApplySkinClick() = 0;
    virtual void SetupHttpProxy(THttpClientRole client, const TProxyOptions &proxy) = 0;

    virtual bool MapWindowExists() const = 0;
    // Address folder, zoom thresholds and hatching, then the map saves its view options.
    virtual void ApplyMapViewOptions(const TMapViewOptions &options) = 0;
    virtual void SetMapUseHeight(bool use) = 0;

    virtual void SetFuelSensitivity(float factor) = 0;
    virtual bool ReportWindowExists() const = 0;
    virtual void SetReportAddressFormat(const QString &format) = 0;
    // Binds or releases the GPS receiver by the navigator options.
    virtual void SetupNavigator() = 0;
    virtual void SetShowNotMovingState(bool show) = 0;
};

// What the language switch needs of the main window.
class TLanguageHost {
public:
    virtual ~TLanguageHost() = default;
    virtual bool MapWindowExists() const = 0;
    // Sets the language of the map's tile providers.
    virtual void SetTileProviderLanguage(const QString &code) = 0;
    // Rebuilds the selected object's rows in the new language.
    virtual void RefreshSelectedState() = 0;
};
