/*
 * Carries the options dialog from its first field to the last applied setting, and switches the
 * interface language. The host supplies current values before exec; after OK they come back
 * through the dialog's model and go to the host one subsystem at a time, starting with the gateway
 * and the live link. Calls for the map and report windows are made only while those windows exist.
 */
#include "workstation/mainwindow/options/OptionsSequence.h"

#include "platform/i18n/Translation.h"
#include "workstation/mainwindow/options/InterfaceSettings.h"
#include "workstation/mainwindow/options/OptionsFrm.h"
#include "workstation/mainwindow/options/OptionsHost.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/options/ServerAddress.h"

#include <QComboBox>
#include <QLineEdit>

void ActionShowOptionsExecute(TOptions &options, TOptionsHost &host) {
    const QString database = host.DatabaseName();
    // Cuts at the first colon: "srv:/data/a.fdb" is shown as "/data/a.fdb".
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    options.BaseEdit->setText(colon < 0 ? database : database.mid(colon + 1));
    options.MyIPAddr->setText(ServerAddress::ServerHost(host.ServerParameter()));
    options.IPPort->setText(ServerAddress::ServerPort(host.ServerParameter()));
    // The callback stays set after the return and holds host by reference, so host must outlive
    // it.
    options.OnApplySkin = [&host] { host.ApplySkinClick(); };
    // Read before exec, because the user can move the selector while the dialog is open.
    const int skinBefore = options.SkinSelector->currentIndex();

    if (options.exec() != QDialog::Accepted) {
        options.ApplySkin(skinBefore);
        return;
    }
    const TOptionsModel &model = options.Model();
    host.SetGatewayUrl(ServerAddress::GatewayUrl(host.ServerParameter(), model.GatewayPort()));
    const int port = model.LinkPortNumber();
    // An unchanged port leaves the running link alone. Otherwise the byte goes out before the link
    // closes, and the new port is set before reconnecting.
    if (port != host.LinkSocketPort()) {
        if (host.LinkConnected())
            host.SendLinkByte(true);
        host.CloseLink();
        host.SetLinkSocketPort(port);
        host.ConnectServerLink();
    }
    options.ApplySkin(options.SkinSelector->currentIndex());
    const TProxyOptions proxy = model.Proxy();
    host.SetupHttpProxy(THttpClientRole::Command, proxy);
    if (host.MapWindowExists()) {
        host.SetupHttpProxy(THttpClientRole::Map, proxy);
        host.ApplyMapViewOptions({model.Values().RevGecoderBase, model.IconZoom(), model.LabelZoom(),
                                  model.Values().ToFillZonesCP, model.GetAddrFormat()});
    }
    host.SetFuelSensitivity(model.FuelSensitivity());
    if (host.ReportWindowExists())
        host.SetReportAddressFormat(model.GetAddrFormat());
    host.SetupNavigator();
    if (host.MapWindowExists())
        host.SetMapUseHeight(model.Values().UseHeight);
    host.SetShowNotMovingState(model.Values().ShowNotMoveState);
}

void SwitchLanguage(const QString &code, TInterfaceSettings &settings, TLanguageHost &host) {
    settings.Language = code;
    Translation::SetLanguage(code);
    if (host.MapWindowExists())
        host.SetTileProviderLanguage(code);
    host.RefreshSelectedState();
}
