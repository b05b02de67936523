// The main window's face of the commands to objects and of the navigator.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/db/ServiceSettings.h"
#include "platform/debuglog/DebugLog.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/mainwindow/Navigator.h"
#include "workstation/mainwindow/ObjectCommands.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/options/OptionsModel.h"

// Needs ObjectsTree to exist already, since the navigator receives its pointer now. The map window
// is passed as a function instead, so each request sees its current value. Without a shift setting
// the command object is still created and the lack is logged.
void TMainFrm::CreateCommands() {
    const std::optional<int> shift = TComCoder::ShiftSetting(ServiceSettings::Load(services_.SettingsPath));
    if (!shift)
        DebugLog(QStringLiteral("CommandShift is not set: commands to objects cannot be sent"));
    ObjectCommands = new TObjectCommands(*this, shift);
    TNavigatorParts parts;
    parts.Messenger = &messenger_;
    parts.Tree = ObjectsTree;
    parts.MapWindow = [this] { return MapWindow; };
    parts.SelectedObjectId = [this] { return SelectedObjectId(); };
    parts.RefreshSelectedState = [this](quint64 id) { RefreshSelectedState(id); };
    parts.RebuildObjectTree = [this] { RebuildObjectTree(); };
    Navigator = new TNavigator(std::move(parts), this);
}

// Applies the current option values to the navigator, and does nothing until both the navigator
// and the options model exist.
void TMainFrm::SetupNavigator() {
    if (!Navigator || !optionsModel_)
        return;
    const TOptionValues &values = optionsModel_->Values();
    try {
        Navigator->SetupNavigator({values.UseNavigator, values.GPSCOMPort, optionsModel_->NavigatorBaud()});
    } catch (const EWorkstationError &error) {
        // A workstation error, such as one raised while setting up the port, is shown to the user
        // and goes no further; other exceptions reach the caller.
        messenger_.ShowError(error.Message());
    }
}

void TMainFrm::UnloadNavigator() {
    if (Navigator)
        Navigator->UnloadNavigator();
}
