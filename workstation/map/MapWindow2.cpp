#include "workstation/map/MapWindow2.h"

#include "platform/http/SwinHttp.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString Flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

TIMapShowForm::TIMapShowForm(QWidget *owner, QMenu *, int)
    : QWidget(owner), AsyncClient(new TSwinHttp(this)), FindButton(new QPushButton(this)), TownEdit(new QLineEdit(this)),
      Timer1(new QTimer(this)), ActionSelect(NewAction("ActionSelect", false)),
      ActionShowTail(NewAction("ActionShowTail", true)), ActionShowZones(NewAction("ActionShowZones", true)),
      ActionShowVector(NewAction("ActionShowVector", true)), ActionShowIcons(NewAction("ActionShowIcons", true)),
      ActionMapSourceCache(NewAction("ActionMapSourceCache", true)),
      ActionMapSourceInternet(NewAction("ActionMapSourceInternet", true)),
      ActionMapSourceBoth(NewAction("ActionMapSourceBoth", true)),
      ActionInertiaOnPanning(NewAction("ActionInertiaOnPanning", true)),
      ActionZoomAnimation(NewAction("ActionZoomAnimation", true)),
      ActionShowZoomBar(NewAction("ActionShowZoomBar", true)),
      ActionScalebarVisible(NewAction("ActionScalebarVisible", true)),
      ActionStartHTTPLog(NewAction("ActionStartHTTPLog", false)),
      ActionStopHTTPLog(NewAction("ActionStopHTTPLog", false)), placeholder_(new QLabel(this)) {
    setObjectName(QStringLiteral("MapWindow"));
    FindButton->setObjectName(QStringLiteral("FindButton"));
    TownEdit->setObjectName(QStringLiteral("TownEdit"));
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setWordWrap(true);
    auto *bar = new QHBoxLayout;
    bar->addWidget(TownEdit);
    bar->addWidget(FindButton);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(placeholder_, 1);
    Retranslate();
}

QAction *TIMapShowForm::NewAction(const char *objectName, bool checkable) {
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [this, action] { Record(action->objectName()); });
    return action;
}

void TIMapShowForm::Retranslate() {
    placeholder_->setText(tr("The map will be here: objects, their tails, paths and geofences."));
    FindButton->setText(tr("Find"));
    ActionSelect->setText(tr("Select"));
    ActionShowTail->setText(tr("Plume of movement"));
    ActionShowZones->setText(tr("To show zones"));
    ActionShowVector->setText(tr("Vector of movement"));
    ActionShowIcons->setText(tr("Icons of events"));
    ActionMapSourceCache->setText(tr("Map from the cache"));
    ActionMapSourceInternet->setText(tr("Map from the Internet"));
    ActionMapSourceBoth->setText(tr("Map from the cache and the Internet"));
    ActionInertiaOnPanning->setText(tr("Inertia on panning"));
    ActionZoomAnimation->setText(tr("Animation on zoom"));
    ActionShowZoomBar->setText(tr("Zoom bar"));
    ActionScalebarVisible->setText(tr("Scale bar"));
    ActionStartHTTPLog->setText(tr("Start logging of requests"));
    ActionStopHTTPLog->setText(tr("Stop logging of requests"));
}

void TIMapShowForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void TIMapShowForm::closeEvent(QCloseEvent *event) {
    if (OnCloseQuery && !OnCloseQuery())
        event->ignore();
}

void TIMapShowForm::SetObjectsLayerVisible(bool visible) {
    ShowObjects = visible;
    Record(QStringLiteral("SetObjectsLayerVisible ") + Flag(visible));
}

void TIMapShowForm::SetTracksLayerVisible(bool visible) {
    ShowTracks = visible;
    Record(QStringLiteral("SetTracksLayerVisible ") + Flag(visible));
}

void TIMapShowForm::InitMap(int mode) {
    MapKind = mode;
    Record(QStringLiteral("InitMap %1").arg(mode));
}

void TIMapShowForm::LoadViewOptions() { Record(QStringLiteral("LoadViewOptions")); }

void TIMapShowForm::SaveViewOptions() { Record(QStringLiteral("SaveViewOptions")); }

void TIMapShowForm::BuildMapsMenu(QMenu *menu, int kind) {
    Record(QStringLiteral("BuildMapsMenu %1 %2").arg(menu ? menu->objectName() : QString()).arg(kind));
}

void TIMapShowForm::DumpTileProviders(const QString &language, const QString &) {
    Record(QStringLiteral("DumpTileProviders ") + language);
}

void TIMapShowForm::ClearZones() { Record(QStringLiteral("ClearZones")); }

void TIMapShowForm::Timer1Timer() {}

void TIMapShowForm::RedrawMap() { Record(QStringLiteral("RedrawMap")); }

void TIMapShowForm::SetCarImages(const QList<QImage> &pictures) {
    VehicklesImage = pictures;
    Record(QStringLiteral("SetCarImages %1").arg(pictures.size()));
}

void TIMapShowForm::ZoomToBox(bool redrawOnly, float minLon, float maxLon, float minLat, float maxLat) {
    Record(QStringLiteral("ZoomToBox %1 %2 %3 %4 %5")
               .arg(Flag(redrawOnly))
               .arg(minLon)
               .arg(maxLon)
               .arg(minLat)
               .arg(maxLat));
}

void TIMapShowForm::ViewSelected(double lon, double lat) {
    Record(QStringLiteral("ViewSelected %1 %2").arg(lon).arg(lat));
}

void TIMapShowForm::CenterOnPoint(double lat, double lon) {
    Record(QStringLiteral("CenterOnPoint %1 %2").arg(lat).arg(lon));
}

void TIMapShowForm::ViewSelectedArea(double size, double lat, double lon) {
    Record(QStringLiteral("ViewSelectedArea %1 %2 %3").arg(size).arg(lat).arg(lon));
}

void TIMapShowForm::ViewAll() { Record(QStringLiteral("ViewAll")); }

void TIMapShowForm::SelectObject(quint64 objectId) {
    SelectedObjectId = objectId;
    Record(QStringLiteral("SelectObject %1").arg(objectId));
}

void TIMapShowForm::FollowObject(quint64 objectId) { Record(QStringLiteral("FollowObject %1").arg(objectId)); }

void TIMapShowForm::ZoomBy(int delta) { Record(QStringLiteral("ZoomBy %1").arg(delta)); }

void TIMapShowForm::CancelLastPoint() { Record(QStringLiteral("CancelLastPoint")); }

void TIMapShowForm::StartMarkTimer() { Record(QStringLiteral("StartMarkTimer")); }

void TIMapShowForm::SetAddressBaseFolder(const QString &folder) {
    Record(QStringLiteral("SetAddressBaseFolder ") + folder);
}

void TIMapShowForm::SetTilesProxy(bool automatic, const QString &address, const QString &domain, const QString &,
                                  const QString &user, int port) {
    // The password is not recorded: calls may end up in a log.
    Record(QStringLiteral("SetTilesProxy %1 %2 %3 %4 %5").arg(Flag(automatic), address, domain, user).arg(port));
}
