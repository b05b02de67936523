// The main window's face of the commands to objects and of the navigator.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/db/ServiceSettings.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/mainwindow/Navigator.h"
#include "workstation/mainwindow/ObjectCommands.h"
#include "workstation/mainwindow/ObjectTree.h"
#include "workstation/mainwindow/OptionsModel.h"

void TMainFrm::CreateCommands() {
    ObjectCommands = new TObjectCommands(*this, TComCoder::ShiftSetting(ServiceSettings::Load(services_.SettingsPath)));
    TNavigatorParts parts;
    parts.Messenger = &messenger_;
    parts.Tree = ObjectsTree;
    parts.MapWindow = [this] { return MapWindow; };
    parts.SelectedObjectId = [this] { return SelectedObjectId(); };
    parts.RefreshSelectedState = [this](quint64 id) { RefreshSelectedState(id); };
    parts.RebuildObjectTree = [this] { RebuildObjectTree(); };
    Navigator = new TNavigator(std::move(parts), this);
}

void TMainFrm::SetupNavigator() {
    if (!Navigator || !optionsModel_)
        return;
    const TOptionValues &values = optionsModel_->Values();
    try {
        Navigator->SetupNavigator({values.UseNavigator, values.GPSCOMPort, optionsModel_->NavigatorBaud()});
    } catch (const EWorkstationError &error) {
        messenger_.ShowError(error.Message());
    }
}

void TMainFrm::UnloadNavigator() {
    if (Navigator)
        Navigator->UnloadNavigator();
}
