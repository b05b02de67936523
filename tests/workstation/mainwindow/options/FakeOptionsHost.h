/*
 * Takes the place of the main window and the language host for the options code. Calls whose order
 * matters are written as words into the one list calls, while most settings just overwrite a
 * field, so there the last value counts. The fields behind the getters, such as linkPort and
 * mapWindow, are set by a test before the options run to choose which steps the sequence takes.
 */
#pragma once

#include "workstation/mainwindow/options/OptionsHost.h"

#include <QStringList>
#include <vector>

// Records what the options sequence asks of the main window.
class TFakeOptionsHost : public TOptionsHost, public TLanguageHost {
public:
    // Server, port and file are in one string; the dialog shows it split into "db.example", "3051"
    // and "/data/fleet.fdb".
    QString DatabaseName() const override { return "db.example/3051:/data/fleet.fdb"; }
    QString ServerParameter() const override { return "db.example/3051"; }
    void SetGatewayUrl(const QUrl &url) override { gatewayUrl = url; }
    int LinkSocketPort() const override { return linkPort; }
    bool LinkConnected() const override { return connected; }
    void SendLinkByte(bool goodbye) override { calls << (goodbye ? "goodbye" : "keep-alive"); }
    void CloseLink() override {
        calls << "close";
        connected = false;
    }
    void SetLinkSocketPort(int port) override {
        calls << QString("port %1").arg(port);
        linkPort = port;
    }
    // Does not set connected again, so after one CloseLink the link counts as down for the rest of
    // the test, and a second port change records no "goodbye".
    void ConnectServerLink() override { calls << "connect"; }
    void ApplySkinClick() override { ++skinRefreshes; }
    void SetupHttpProxy(THttpClientRole client, const TProxyOptions &proxy) override {
        proxies.emplace_back(client, proxy);
    }
    bool MapWindowExists() const override { return mapWindow; }
    void ApplyMapViewOptions(const TMapViewOptions &options) override { mapView = options; }
    void SetMapUseHeight(bool use) override { mapUseHeight = use; }
    void SetFuelSensitivity(float factor) override { fuelSensitivity = factor; }
    bool ReportWindowExists() const override { return reportWindow; }
    void SetReportAddressFormat(const QString &format) override { reportFormat = format; }
    void SetupNavigator() override { calls << "navigator"; }
    void SetShowNotMovingState(bool show) override { showIdle = show; }
    void SetTileProviderLanguage(const QString &code) override { tileLanguage = code; }
    void RefreshSelectedState() override { calls << "refresh selected"; }

    // The same port as the dialog shows by default, so OK without an edit leaves the link alone.
    int linkPort = 1090;
    bool connected = true;
    bool mapWindow = true;
    bool reportWindow = true;
    QStringList calls;
    int skinRefreshes = 0;
    QUrl gatewayUrl;
    // Keeps each call in order, so a test can see which client was set up first and how many were.
    std::vector<std::pair<THttpClientRole, TProxyOptions>> proxies;
    TMapViewOptions mapView;
    bool mapUseHeight = false;
    float fuelSensitivity = 0;
    QString reportFormat;
    bool showIdle = false;
    QString tileLanguage;
};
