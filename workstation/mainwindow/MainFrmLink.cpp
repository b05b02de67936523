// The main window's side of the live link: the socket link it owns, and
// what the live updates ask of the window.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/db/ServiceSettings.h"
#include "platform/theme/Theme.h"
#include "workstation/core/Colors.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/ExeVersion.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/link/ServerLink.h"
#include "workstation/mainwindow/link/LinkLogin.h"
#include "workstation/mainwindow/link/LiveUpdates.h"

#include <QCoreApplication>
#include <QTreeWidget>

// Needs the map window and the data module, whose object and reaction maps the live updates work
// on. The updates are made before the link, which takes a reference to them.
void TMainFrm::StartServerLink() {
    liveUpdates_ = std::make_unique<TLiveUpdates>(MapWindow->Objects, dm_->Lists->ReactionMap, *this);
    liveUpdates_->ShowNotMovingState = ShowNotMovingState;
    TServerLinkHost host;
    // These callbacks look the values up at the moment of the call, so later changes to the
    // options or the data module reach the link. They capture the window, which is also the link's
    // parent.
    host.DataModuleExists = [this] { return dm_ != nullptr; };
    host.DatabaseName = [this] { return DatabaseName(); };
    host.ServerParameter = [this] { return ServerParameter(); };
    host.LinkPortOption = [this] { return optionsModel_->LinkPortNumber(); };
    host.LoginPacket = [this] {
        // The settings are loaded anew for each packet. Without a data module the group id is left
        // out rather than sent as 0.
        return LinkLoginPacket(ServiceSettings::Load(services_.SettingsPath), qint32(WorkstationValue),
                               dm_ ? std::optional<qint32>(dm_->GroupId) : std::nullopt,
                               GetExeVersion());
    };
    ServerLink = new TServerLink(std::move(host), *liveUpdates_, *Shape1, LastReceptionTime, this);
}

// 0 means that there is no link yet. In the same way, the calls below do nothing until
// StartServerLink has run.
int TMainFrm::LinkSocketPort() const { return ServerLink ? ServerLink->Port : 0; }

bool TMainFrm::LinkConnected() const { return ServerLink && ServerLink->Connected(); }

void TMainFrm::SendLinkByte(bool goodbye) {
    if (ServerLink)
        ServerLink->SendLinkByte(goodbye);
}

void TMainFrm::CloseLink() {
    if (ServerLink)
        ServerLink->Close();
}

void TMainFrm::SetLinkSocketPort(int port) {
    if (ServerLink)
        ServerLink->Port = port;
}

void TMainFrm::ConnectServerLink() {
    if (ServerLink)
        ServerLink->ConnectServerLink();
}

// The window keeps its own copy, so a choice made before the live updates exist is not lost:
// StartServerLink passes it on.
void TMainFrm::SetShowNotMovingState(bool show) {
    ShowNotMovingState = show;
    if (liveUpdates_)
        liveUpdates_->ShowNotMovingState = show;
}

// Returns 0 when nothing is selected or the current node is not an object.
quint64 TMainFrm::SelectedId() const {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    if (node == nullptr || ObjectTreeNodes::Kind(*node) != ObjectTreeNodes::TNodeKind::Object)
        return 0;
    return ObjectTreeNodes::NodeId(*node);
}

// Does nothing until a handler is set in LiveEffects. AddEvent and PlayEventSound follow the same
// rule.
void TMainFrm::ShowDriverPhoto(TSMovePoint &object) {
    if (LiveEffects.ShowDriverPhoto)
        LiveEffects.ShowDriverPhoto(object);
}

void TMainFrm::AddEvent(const TEventLogRec &event) {
    if (LiveEffects.AddEvent)
        LiveEffects.AddEvent(event);
}

void TMainFrm::PlayEventSound() {
    if (LiveEffects.PlayEventSound)
        LiveEffects.PlayEventSound();
}

int TMainFrm::NodeStateImage(QTreeWidgetItem *node) const { return ObjectTreeNodes::StateImage(*node); }

void TMainFrm::SetNodeStateImage(QTreeWidgetItem *node, int image) { ObjectTreeNodes::SetStateImage(*node, image); }

TColor TMainFrm::ActiveEditColor() const { return FromQColor(theme_->GetActiveEditColor()); }

TColor TMainFrm::ActiveEditFontColor() const { return FromQColor(theme_->GetActiveEditFontColor()); }
