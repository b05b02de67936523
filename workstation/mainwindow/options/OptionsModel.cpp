/*
 * Moves one set of option values, values_, between the settings store, the keyring and the
 * accessors that the rest of the program asks. LoadSettings makes a single pass over the store
 * with a Reading object, section by section; a missing section or an important missing value marks
 * the pass, and a marked pass ends in Apply, which saves the values to the user's store. A damaged
 * store is read but not written until ApplyFromDialog sees a changed value and sets it aside.
 * ListComPorts has to run before LoadSettings, because the stored navigator port is checked
 * against that list. Ports are held as text and become numbers when they are saved or used.
 */
#include "workstation/mainwindow/options/OptionsModel.h"

#include "platform/registry/Registry.h"
#include "workstation/core/Messenger.h"
#include "workstation/mainwindow/options/QuietWriter.h"
#include "workstation/mainwindow/options/SerialPorts.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <optional>

namespace {

// The gateway's and the proxy's port when none or no number is stored.
constexpr int DefaultPortNumber = 8080;
// The text form is needed because the values hold ports as text, while NumberOr falls back to the
// number.
const QString DefaultPort = QString::number(DefaultPortNumber);
// Used on a first run and when \Link exists without a readable LinkPort. When the whole \Link key
// is missing, ReadLink takes "0" instead.
const QString DefaultLinkPort = QStringLiteral("1090");
const QString DefaultAddrFormat = QStringLiteral("%ZONE% %ADDR_OR_COORDS%");
// The keys kept in the keyring, and the one kept beside them in the store.
const QStringList SecretKeyNames = {"SearchKey", "SearchKey2", "BingMapsAPIkey", "HereMapsApiCode"};

// Turns a stored number into a list position, with -1 for no entry. With a count of 5, 4 stays 4,
// while 5 and -2 both give -1.
int ListIndex(int value, int count) { return value >= 0 && value < count ? value : -1; }

// Surrounding blanks are ignored, but the rest must be a whole number: " 8081 " gives 8081, while
// "80a" and an empty text give the fallback.
int NumberOr(const QString &text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// One loading pass: the store being read and the mark that asks for a write-back.
class TOptionsModel::Reading {
public:
    TRegistry Registry{HKEY_CURRENT_USER};
    // Goes from false to true only. One mark is enough, since the write-back is a full Apply and
    // not a repair of single values.
    bool WriteBack = false;

    // A missing subkey asks for a write-back, so that Apply creates it. The caller then sets its
    // own fallbacks and must not read on, as no key of its own is open.
    bool Open(const QString &subkey) {
        if (Registry.OpenKeyReadOnly(OptionsBaseKey + subkey))
            return true;
        WriteBack = true;
        return false;
    }
    // An unreadable value becomes an empty optional here, so the exception costs one option its
    // stored value and does not end the whole pass.
    std::optional<qint32> Integer(const QString &name) {
        try {
            return Registry.ReadInteger(name);
        } catch (const ERegistryException &) {
            return std::nullopt;
        }
    }
    // Absent reads as empty text; only a value of another type fails.
    std::optional<QString> Text(const QString &name) {
        try {
            return Registry.ReadString(name);
        } catch (const ERegistryException &) {
            return std::nullopt;
        }
    }
    // writeBack tells whether a missing value is worth saving the options again; with false the
    // default is used silently and the store stays as it was.
    int Int(const QString &name, int whenMissing, bool writeBack) {
        const auto value = Integer(name);
        WriteBack |= !value && writeBack;
        return value.value_or(whenMissing);
    }
    // Any number but 0 counts as on, so a stored 2 reads as true and is saved as 1 by the next
    // Apply.
    bool Flag(const QString &name, bool whenMissing, bool writeBack) {
        const auto value = Integer(name);
        WriteBack |= !value && writeBack;
        return value ? *value != 0 : whenMissing;
    }
    // The fallback covers a value of the wrong type only. An absent string comes back empty and
    // sets no mark, so callers that need a default for it must test for empty text themselves.
    QString String(const QString &name, const QString &whenWrongType = {}, bool writeBack = false) {
        const auto value = Text(name);
        WriteBack |= !value && writeBack;
        return value.value_or(whenWrongType);
    }
    // For ports, which the store keeps as integers and the values as text: a stored 1090 becomes
    // "1090".
    QString IntegerText(const QString &name, const QString &whenMissing, bool writeBack) {
        const auto value = Integer(name);
        WriteBack |= !value && writeBack;
        return value ? QString::number(*value) : whenMissing;
    }
};

// The ports source and the messenger are kept by reference and must outlive the model.
TOptionsModel::TOptionsModel(TOptionDeployment deployment, TSerialPortSource &ports, TPasswordStore &keyring,
                             TMessenger &messenger)
    : deployment_(std::move(deployment)), ports_(ports), secrets_(keyring), messenger_(messenger) {
    // The parameter has been moved from by now, so the server list must come from deployment_.
    // This preset also survives a load in which the \Upgrading key is missing.
    values_.Server = FirstUpdateServer();
}

// Call this before LoadSettings: with an empty list no stored navigator port can be matched, and
// ReadNavigatorPort leaves the port empty.
void TOptionsModel::ListComPorts() { comPorts_ = ports_.PortNames(); }

void TOptionsModel::LoadSettings() {
    Reading reading;
    // A damaged store still holds the dispatcher's options before the damage:
    // they are read, and nothing is written back over the rest.
    const bool damaged = reading.Registry.Held();
    if (damaged)
        TellDamage(reading.Registry);
    else if (!reading.Registry.KeyExists(OptionsInterfaceKey)) {
        // The user has no options yet, so the machine's are read. The mark makes Apply copy them
        // to the user's store, where the next load finds them.
        reading.Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        reading.WriteBack = true;
    }
    // Asked again because the root may have changed just above; this time a missing key means that
    // neither store has options.
    if (!damaged && !reading.Registry.KeyExists(OptionsInterfaceKey)) {
        // The model may have been loaded or edited before, so the values are reset first. The town
        // text and the map rectangle are carried over the reset.
        const TOptionValues held = values_;
        values_ = TOptionValues();
        values_.Server = FirstUpdateServer();
        values_.TownText = held.TownText;
        std::copy(std::begin(held.MapRect), std::end(held.MapRect), values_.MapRect);
        // The section readers must not run after this: their fallbacks for missing keys differ
        // from the first-run values, for example link port "0" against "1090" and skin 1 against
        // 0.
        SetDefaults();
        Apply();
        return;
    }
    ReadUpdate(reading);
    ReadLink(reading);
    ReadSharing(reading);
    ReadUpgrading(reading);
    ReadSkype(reading);
    ReadInterface(reading);
    reading.Registry.CloseKey();
    // Apply opens the user's store by itself, so values read under the machine's root still end up
    // with the user. For a damaged store the mark is ignored.
    if (reading.WriteBack && !damaged)
        Apply();
}

void TOptionsModel::TellDamage(const TRegistry &store) {
    // The flag lasts as long as the model, so loading again does not repeat the message.
    if (damageTold_)
        return;
    damageTold_ = true;
    const QString reason = store.UnreadableReason();
    const QString copy = TRegistry::DamagedCopy(store.RootKey());
    // The order of the tests matters: a line number is reported only when the store could be read
    // and is not empty.
    if (!reason.isEmpty())
        messenger_.ShowError(QCoreApplication::translate("TOptions",
                                                         "The options store %1 cannot be read: %2. No stored "
                                                         "option is used; the file is kept as it is until you "
                                                         "change an option, and is then set aside as %3.")
                                 .arg(store.FileName(), reason, copy));
    else if (store.EmptyStore())
        messenger_.ShowError(QCoreApplication::translate("TOptions",
                                                         "The options store %1 is empty. No stored option is "
                                                         "used; the file is kept as it is until you change an "
                                                         "option, and is then set aside as %2.")
                                 .arg(store.FileName(), copy));
    else
        messenger_.ShowError(QCoreApplication::translate("TOptions",
                                                         "The options store %1 is damaged at line %2. The options "
                                                         "before that line are used; the file is kept as it is until "
                                                         "you change an option, and is then set aside as %3.")
                                 .arg(store.FileName(), QString::number(store.DamagedLine()), copy));
}

void TOptionsModel::ReadUpdate(Reading &reading) {
    if (!reading.Open(QStringLiteral("\\Update"))) {
        values_.ObjList = 0;
        return;
    }
    // Too low and too high are treated differently: a stored -3 becomes entry 0, while a number at
    // or past the end of the list becomes -1, no selection.
    values_.ObjList = ListIndex(std::max(0, reading.Int("ObjList", 0, true)), ObjListEntries);
}

void TOptionsModel::ReadLink(Reading &reading) {
    TOptionValues &v = values_;
    // Only the options set here fall back when the key is missing. The others, such as LoadDepth,
    // AddrFormat and the search keys, keep what values_ already held.
    if (!reading.Open(QStringLiteral("\\Link"))) {
        v.IPGatePort = DefaultPort;
        v.LinkPort = QStringLiteral("0");   // no server link until a port is set
        v.UseHTTPProxy = false;
        v.HTTPProxy.clear();
        v.HTTPProxyPort = DefaultPort;
        v.HTTPUser.clear();
        v.HTTPPass.clear();
        v.UseHTTPAutoring = false;
        v.RevGecoderBase.clear();
        return;
    }
    v.IPGatePort = reading.IntegerText("IPGatePort", DefaultPort, true);
    v.LinkPort = reading.IntegerText("LinkPort", DefaultLinkPort, true);
    // A missing depth means the maximum, unlike the first run, where SetDefaults takes 0.
    v.LoadDepth = std::clamp(reading.Int("LoadDepth", LoadDepthMax, false), 0, LoadDepthMax);
    v.UseHTTPProxy = reading.Flag("UseHTTPProxy", false, false);
    v.HTTPProxy = reading.String("HTTPProxy");
    v.HTTPProxyPort = reading.IntegerText("HTTPProxyPort", DefaultPort, false);
    v.HTTPUser = reading.String("HTTPUser");
    // The password comes from the keyring, while the user name beside it is in the store.
    // WriteLink splits them the same way.
    v.HTTPPass = secrets_.Read(QStringLiteral("HTTPPass"));
    v.UseHTTPAutoring = reading.Flag("UseHTTPAutoring", false, false);
    ReadKeys(reading);
    v.UseNavigator = reading.Flag("UseNavigator", false, false);
    const int bitRate = reading.Int("NavigatorPortVel", 1, false);
    // A negative number selects entry 1, but one past the end gives -1, for which NavigatorBaud
    // answers 9600.
    v.NavigatorPortVel = bitRate < 0 ? 1 : ListIndex(bitRate, NavigatorBitRates.size());
    v.RevGecoderBase = reading.String("RevGecoderBase");
    v.GeonamesUser = reading.String("GeonamesUser");
    v.GeonamesServer = reading.String("GeonamesServer");
    v.NominatimEmail = reading.String("NominatimEmail");
    v.RevGecoderInet = reading.String("RevGecoderInet");
    const QString &retired = deployment_.RetiredNominatimHost;
    // The test for an empty host is needed because every string contains the empty one, and the
    // replacement would then spoil any address.
    if (!retired.isEmpty() && v.RevGecoderInet.contains(retired, Qt::CaseInsensitive)) {
        v.RevGecoderInet.replace(retired, deployment_.PublicNominatimHost, Qt::CaseInsensitive);
        // Saves the new host, so that the replacement need not be made at each start.
        reading.WriteBack = true;
    }
    const auto reactions = reading.Integer("REACT_CH_ID");
    const auto objects = reading.Integer("OBJ_CH_ID");
    // The two counters are taken as a pair. If either cannot be read, both keep their present
    // values, so a stored one is never combined with one from memory.
    if (reactions && objects) {
        v.REACT_CH_ID = *reactions;
        v.OBJ_CH_ID = *objects;
    }
    const QString format = reading.String("AddrFormat");
    // An absent format also reads as empty, so this one test covers a missing, an emptied and a
    // wrongly typed value.
    v.AddrFormat = format.isEmpty() ? DefaultAddrFormat : format;
    // Must come after UseNavigator has been read, since that flag decides whether a lost port is
    // replaced.
    ReadNavigatorPort(reading);
}

void TOptionsModel::ReadKeys(Reading &reading) {
    TOptionValues &v = values_;
    const auto hereId = reading.Text("HereMapsApiID");
    // Reached when the identifier has the wrong type, not when it is absent; an absent one reads
    // as empty text and the keyring is still asked for the four keys.
    if (!hereId) {
        v.SearchKey.clear();
        v.SearchKey2.clear();
        v.BingMapsAPIkey.clear();
        v.HereMapsApiID.clear();
        v.HereMapsApiCode.clear();
        return;
    }
    v.HereMapsApiID = *hereId;
    v.SearchKey = secrets_.Read(QStringLiteral("SearchKey"));
    v.SearchKey2 = secrets_.Read(QStringLiteral("SearchKey2"));
    v.BingMapsAPIkey = secrets_.Read(QStringLiteral("BingMapsAPIkey"));
    v.HereMapsApiCode = secrets_.Read(QStringLiteral("HereMapsApiCode"));
}

void TOptionsModel::ReadNavigatorPort(Reading &reading) {
    const auto stored = reading.Text("GPSCOMPort");
    if (!stored) {
        // value(0) gives an empty text when there are no ports, where first() would need a
        // non-empty list.
        values_.GPSCOMPort = comPorts_.value(0);
        return;
    }
    values_.GPSCOMPort = comPorts_.contains(*stored) ? *stored : QString();
    // With "COM7" stored and COM3 and COM4 present, a navigator in use gets COM3 and the
    // dispatcher is told. With the navigator off, the port is just left empty. An absent port
    // takes the same path as a lost one.
    if (values_.UseNavigator && values_.GPSCOMPort.isEmpty() && !comPorts_.isEmpty()) {
        values_.GPSCOMPort = comPorts_.first();
        messenger_.ShowMessage(
            QCoreApplication::translate("TOptions", "The serial port specified in the settings could not be found!\n") +
            QCoreApplication::translate("TOptions", "To communicate with the navigator will be used Port:") +
            QLatin1Char(' ') + values_.GPSCOMPort);
        // Saves the substitute, so the next load finds it in the list and the message is not shown
        // again.
        reading.WriteBack = true;
    }
}

void TOptionsModel::ReadSharing(Reading &reading) {
    if (!reading.Open(QStringLiteral("\\Sharing"))) {
        values_.ShareToVCOM = false;
        return;
    }
    values_.VirtualCom = reading.String("VirtualCom", {}, true);
    values_.ShareToVCOM = reading.Flag("ShareToVCOM", false, true);
}

// Without the key the check is switched off, but Server keeps the value it had, at first the one
// set by the constructor.
void TOptionsModel::ReadUpgrading(Reading &reading) {
    if (!reading.Open(QStringLiteral("\\Upgrading"))) {
        values_.CheckUpdates = false;
        return;
    }
    values_.CheckUpdates = reading.Flag("CheckUpdates", false, true);
    values_.Server = reading.String("Server", FirstUpdateServer(), true);
}

void TOptionsModel::ReadSkype(Reading &reading) {
    // Without the key the five options keep the values they had; the mark set by Open still leads
    // to their being saved.
    if (!reading.Open(QStringLiteral("\\Skype")))
        return;
    values_.UseSkype = reading.Flag("UseSkype", true, true);
    values_.StartSkypeOnStart = reading.Flag("StartSkypeOnStart", true, true);
    values_.CloseSkypeOnExit = reading.Flag("CloseSkypeOnExit", true, false);
    values_.HideSkype = reading.Flag("HideSkype", true, false);
    values_.ShowStatus = reading.Flag("ShowStatus", true, false);
}

void TOptionsModel::ReadInterface(Reading &reading) {
    TOptionValues &v = values_;
    if (!reading.Open(QStringLiteral("\\Interface"))) {
        v.Skin = 1;
        v.Sounder = 1;
        return;
    }
    v.Skin = reading.Int("Skin", 1, true);
    v.Sounder = ListIndex(reading.Int("Sounder", 1, true), SoundEntries);
    // This is a list position and not the zoom itself: IconZoom adds 6, so the default 10 means
    // zoom 16. LabelZoom does the same for the text, where 12 means 18.
    v.ViewIconScale = ListIndex(reading.Int("ViewIconScale", 10, false), ZoomListEntries);
    v.ViewIconTextScale = ListIndex(reading.Int("ViewIconTextScale", 12, false), ZoomListEntries);
    // Held in hundredths: FuelSensitivity turns the default 50 into 0.5.
    v.LimitCoeff = std::clamp(reading.Int("LimitCoeff", 50, false), LimitCoeffMin, LimitCoeffMax);
    v.ToFillZonesCP = reading.Flag("ToFillZonesCP", false, false);
    v.UseHeight = reading.Flag("UseHeight", false, false);
    v.ShowNotMoveState = reading.Flag("ShowNotMoveState", false, false);
}

void TOptionsModel::ApplyFromDialog(const TOptionValues &shown) {
    // By now values_ holds what the dispatcher confirmed, and `shown` is the state to compare it
    // with. If nothing differs, Apply below still runs, but leaves a damaged store alone.
    if (values_ != shown) {
        try {
            // Has to come before Apply, which returns early while the store is held.
            TRegistry(HKEY_CURRENT_USER).SetAsideDamaged();
        } catch (const ERegistryException &error) {
            ShowSaveError(error.Message());
            // Nothing is written after a failed set-aside, and the confirmed values stay in force
            // in memory.
            return;
        }
    }
    Apply();
}

void TOptionsModel::Apply() {
    const TOptionValues &v = values_;
    TRegistry registry(HKEY_CURRENT_USER);
    // Held as it is until the dispatcher changes an option (ApplyFromDialog);
    // the keyring too, which would take the defaults read past the damage.
    if (registry.Held())
        return;
    // Failures are not handled value by value; the registry is asked for its error once at the
    // end, so one message covers the whole save.
    TQuietWriter write(registry);
    // The second argument lets a missing key be created. Each section is opened on its own, so one
    // that fails to open is skipped and the rest are still tried.
    const auto open = [&](const char *subkey) {
        return registry.OpenKey(OptionsBaseKey + QLatin1String(subkey), true);
    };
    if (open("\\Update"))
        write.Integer("ObjList", v.ObjList);
    registry.CloseKey();
    if (open("\\Skype")) {
        write.Integer("UseSkype", v.UseSkype);
        write.Integer("StartSkypeOnStart", v.StartSkypeOnStart);
        write.Integer("CloseSkypeOnExit", v.CloseSkypeOnExit);
        write.Integer("HideSkype", v.HideSkype);
        write.Integer("ShowStatus", v.ShowStatus);
    }
    registry.CloseKey();
    if (open("\\Link"))
        WriteLink(write);
    registry.CloseKey();
    if (open("\\Sharing"))
        write.Integer("ShareToVCOM", v.ShareToVCOM);
    registry.CloseKey();
    if (open("\\Upgrading")) {
        write.Integer("CheckUpdates", v.CheckUpdates);
        write.Text("Server", v.Server);
    }
    registry.CloseKey();
    if (open("\\Interface")) {
        write.Integer("Skin", v.Skin);
        write.Integer("Sounder", v.Sounder);
        write.Integer("ViewIconScale", v.ViewIconScale);
        write.Integer("ViewIconTextScale", v.ViewIconTextScale);
        write.Integer("LimitCoeff", v.LimitCoeff);
        write.Integer("ToFillZonesCP", v.ToFillZonesCP);
        write.Integer("UseHeight", v.UseHeight);
        write.Integer("ShowNotMoveState", v.ShowNotMoveState);
    }
    registry.CloseKey();
    // The values are held for this run only: the dispatcher must know that
    // they will not be there at the next start, and why.
    if (!registry.WriteError().isEmpty())
        ShowSaveError(registry.WriteError());
}

void TOptionsModel::ShowSaveError(const QString &reason) {
    messenger_.ShowError(QCoreApplication::translate("TOptions", "The options could not be saved:") + u'\n' + reason);
}

// Expects \Link to be open in the registry behind the writer. The secrets are saved from here too,
// so they are skipped when that key cannot be opened.
void TOptionsModel::WriteLink(TQuietWriter &write) {
    const TOptionValues &v = values_;
    // Text that is not a number is saved as the default port, the same one that GatewayPort gives,
    // so the port in use and the stored one agree.
    write.Integer("IPGatePort", NumberOr(v.IPGatePort, DefaultPortNumber));
    write.Integer("LinkPort", LinkPortNumber());
    write.Integer("LoadDepth", v.LoadDepth);
    write.Integer("UseHTTPProxy", v.UseHTTPProxy);
    write.Text("HTTPProxy", v.HTTPProxy);
    write.Integer("HTTPProxyPort", NumberOr(v.HTTPProxyPort, DefaultPortNumber));
    write.Text("HTTPUser", v.HTTPUser);
    secrets_.Write(QStringLiteral("HTTPPass"), v.HTTPPass);
    write.Integer("UseHTTPAutoring", v.UseHTTPAutoring);
    // The order must match SecretKeyNames, since the loop pairs them by index. A new secret needs
    // an entry in both lists and a line in ReadKeys; a name without a value here would read past
    // the array.
    const QString secretValues[] = {v.SearchKey, v.SearchKey2, v.BingMapsAPIkey, v.HereMapsApiCode};
    for (int i = 0; i < SecretKeyNames.size(); ++i)
        secrets_.Write(SecretKeyNames[i], secretValues[i]);
    write.Text("HereMapsApiID", v.HereMapsApiID);
    write.Integer("UseNavigator", v.UseNavigator);
    write.Text("GPSCOMPort", v.GPSCOMPort);
    write.Integer("NavigatorPortVel", v.NavigatorPortVel);
    write.Text("RevGecoderBase", v.RevGecoderBase);
    write.Text("GeonamesUser", v.GeonamesUser);
    write.Text("GeonamesServer", v.GeonamesServer);
    write.Text("NominatimEmail", v.NominatimEmail);
    write.Text("RevGecoderInet", v.RevGecoderInet);
    write.Integer("REACT_CH_ID", v.REACT_CH_ID);
    write.Integer("OBJ_CH_ID", v.OBJ_CH_ID);
    write.Text("AddrFormat", v.AddrFormat);
}

// Sets only some of the values. LoadSettings therefore resets values_ before the call, otherwise
// the rest would stay from an earlier load.
void TOptionsModel::SetDefaults() {
    values_.ObjList = 0;
    // The path is only joined, without a look at the disk: a common folder /srv/common gives
    // /srv/common/Maps/OSM/osm.til.
    values_.DefaultMapFile = QDir(deployment_.CommonFolder).filePath(QStringLiteral("Maps/OSM/osm.til"));
    values_.IPGatePort = DefaultPort;
    values_.LinkPort = DefaultLinkPort;
    values_.LoadDepth = 0;
    values_.Sounder = 0;
    values_.Skin = 0;
    values_.RevGecoderBase = QDir(deployment_.ProgramFolder).filePath(QStringLiteral("Address"));
}

void TOptionsModel::StoreChangeCounters(int reactions, int objects) {
    // Memory is updated first, so the counters hold for this run even if the key cannot be opened,
    // and a later Apply writes these same numbers.
    values_.REACT_CH_ID = reactions;
    values_.OBJ_CH_ID = objects;
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(OptionsBaseKey + QStringLiteral("\\Link"), true))
        return;
    TQuietWriter write(registry);
    // Writes just the two counters, so other options changed in memory but not yet applied are not
    // saved along with them.
    write.Integer(QStringLiteral("REACT_CH_ID"), reactions);
    write.Integer(QStringLiteral("OBJ_CH_ID"), objects);
}

void TOptionsModel::WriteProgramDir() {
    TRegistry registry(HKEY_CURRENT_USER);
    // Opens the base key itself, not one of the sections. cleanPath brings the folder to one plain
    // form: /opt/ws/./bin/ is stored as /opt/ws/bin.
    if (registry.OpenKey(OptionsBaseKey, true))
        TQuietWriter(registry).Text(QStringLiteral("ProgramDir"), QDir::cleanPath(deployment_.ProgramFolder));
}

int TOptionsModel::GatewayPort() const { return NumberOr(values_.IPGatePort, DefaultPortNumber); }

int TOptionsModel::LinkPortNumber() const { return NumberOr(values_.LinkPort, 0); }

int TOptionsModel::NavigatorBaud() const {
    // Catches the -1 that ReadLink stores for an unknown entry, which must not be used as an
    // index.
    if (values_.NavigatorPortVel < 0 || values_.NavigatorPortVel >= NavigatorBitRates.size())
        return 9600;
    return NumberOr(NavigatorBitRates[values_.NavigatorPortVel], 9600);
}

// Gives an empty text when the deployment names no servers.
QString TOptionsModel::FirstUpdateServer() const { return deployment_.UpdateServers.value(0); }

QString TOptionsModel::GetUpdateServer() const {
    // A text of blanks alone counts as no server. Anything else is returned as it was entered,
    // blanks at the ends included.
    return values_.Server.trimmed().isEmpty() ? FirstUpdateServer() : values_.Server;
}

TProxyOptions TOptionsModel::Proxy() const {
    const TOptionValues &v = values_;
    TProxyOptions proxy;
    proxy.Manual = v.UseHTTPProxy;
    proxy.Host = v.HTTPProxy;
    proxy.Port = NumberOr(v.HTTPProxyPort, DefaultPortNumber);
    proxy.NeedsAuthorisation = v.UseHTTPAutoring;
    // The user and password are passed on only when authorisation is switched on, so stored ones
    // that are not in use stay out of the result. Host and port are filled in even when the proxy
    // is off.
    if (v.UseHTTPAutoring) {
        proxy.User = v.HTTPUser;
        proxy.Password = v.HTTPPass;
    }
    return proxy;
}

// The closing percent signs keep the placeholders apart: %ADDR% does not match inside
// %ADDR_OR_COORDS%, nor does %COORDS%. Unknown placeholders stay as typed. Untranslated, "%ZONE%
// %ADDR_OR_COORDS%" becomes: Warehouse "North" Verkhneozyorsk, Sadovaya st., 12.
QString FormatPreview(const QString &format) {
    const QString zone = QCoreApplication::translate("TOptions", "Warehouse \"North\"");
    const QString address = QCoreApplication::translate("TOptions", "Verkhneozyorsk, Sadovaya st., 12");
    QString preview = format;
    preview.replace(QStringLiteral("%ZONE%"), zone);
    preview.replace(QStringLiteral("%_ZONE_%"), QCoreApplication::translate("TOptions", "Zone '") + zone + "'");
    // The sample place has an address, so %ADDR_OR_COORDS% shows that and not the coordinates.
    for (const char *placeholder : {"%ADDR%", "%_ADDR_%", "%ADDR_OR_COORDS%"})
        preview.replace(QLatin1String(placeholder), address);
    preview.replace(QStringLiteral("%COORDS%"), QStringLiteral("N0.00000 W0.00000"));
    return preview;
}
