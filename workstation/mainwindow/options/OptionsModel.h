#pragma once

#include "workstation/mainwindow/options/OptionDeployment.h"
#include "workstation/mainwindow/options/OptionSecrets.h"
#include "workstation/mainwindow/options/OptionValues.h"

class TMessenger;
class TPasswordStore;
class TQuietWriter;
class TRegistry;
class TSerialPortSource;

// The options of the workstation: their values, how they are read from and
// written to the settings store, and the accessors the program reads them by.
class TOptionsModel {
public:
    TOptionsModel(TOptionDeployment deployment, TSerialPortSource &ports, TPasswordStore &keyring,
                  TMessenger &messenger);

    TOptionValues &Values() { return values_; }
    const TOptionValues &Values() const { return values_; }
    const TOptionDeployment &Deployment() const { return deployment_; }

    // Refills the list of serial ports that the navigator port is chosen from.
    void ListComPorts();
    const QStringList &ComPorts() const { return comPorts_; }

    // Reads every value, in place. The user's store is read when it has the
    // \Interface key, else the machine's; with neither, the first-run values
    // are taken and written. Values read from the machine's store, or found
    // missing where that matters, are written back to the user's store.
    void LoadSettings();
    // Writes every value to the user's store (the secrets to the keyring);
    // a store that cannot be written is shown with its reason. A damaged
    // store is read up to its damage, told once, and kept as it is: Apply
    // writes nothing to it.
    void Apply();
    // Apply for the values the dispatcher confirmed in the dialog: when they
    // differ from those `shown`, a damaged store is first set aside and
    // replaced by what was read of it.
    void ApplyFromDialog(const TOptionValues &shown);
    // The first-run values that differ from a never-loaded dialog.
    void SetDefaults();
    // Keeps the change counters of the reactions and the object list, in
    // the values and in the user's store.
    void StoreChangeCounters(int reactions, int objects);
    // Records the program's folder under the base key.
    void WriteProgramDir();
    // Whether the secrets outlive the run.
    bool SecretsPersistent() { return secrets_.Persistent(); }

    int GatewayPort() const;
    int LinkPortNumber() const;          // 0 when the text is not a number
    int NavigatorBaud() const;
    QString GetAddrFormat() const { return values_.AddrFormat; }
    static QString GetListAddrFormat() { return QStringLiteral("%ADDR%"); }
    QString GetUpdateServer() const;
    TProxyOptions Proxy() const;
    float FuelSensitivity() const { return static_cast<float>(values_.LimitCoeff * 0.01); }
    int IconZoom() const { return values_.ViewIconScale + 6; }
    int LabelZoom() const { return values_.ViewIconTextScale + 6; }

private:
    class Reading;
    void ReadUpdate(Reading &reading);
    void ReadLink(Reading &reading);
    void ReadKeys(Reading &reading);
    void ReadNavigatorPort(Reading &reading);
    void ReadSharing(Reading &reading);
    void ReadUpgrading(Reading &reading);
    void ReadSkype(Reading &reading);
    void ReadInterface(Reading &reading);
    void WriteLink(TQuietWriter &write);
    void TellDamage(const TRegistry &store);
    void ShowSaveError(const QString &reason);
    QString FirstUpdateServer() const;

    TOptionDeployment deployment_;
    TSerialPortSource &ports_;
    TOptionSecrets secrets_;
    TMessenger &messenger_;
    TOptionValues values_;
    QStringList comPorts_;
    bool damageTold_ = false;
};

// The address-format preview: the format with its placeholders filled with a sample place.
QString FormatPreview(const QString &format);
