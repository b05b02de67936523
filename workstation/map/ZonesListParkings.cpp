/*
 * Turns the parkings found in an object's tracks into zones on the map. Execute is the whole run:
 * AskSettings collects the settings, Import searches, merges and adds the zones, then the list is
 * refilled and applied, and Finish restores the idle state. Events are still processed during the
 * work, so a stop, a close request or even the list's destruction can arrive midway. RequestStop
 * and CloseWhenDone therefore only set flags, which the search and Finish read later.
 */
#include "workstation/map/ZonesListParkings.h"

#include "platform/db/DbError.h"
#include "platform/http/SwinHttp.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/GeocoderRequests.h"
#include "workstation/map/ImportCPUnit.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/map/ZonesListUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <atomic>
#include <thread>

namespace {

const QString kBrowserAgent = QStringLiteral("Mozilla/5.0 (Windows NT 5.1; rv:26.0) Gecko/20100101 Firefox/26.0");

} // namespace

TZonesParkingImport::TZonesParkingImport(TZonesListForm &list)
    : QObject(&list), Settings(TParkingImportSettings::Initial(Now())), StopButton(new QPushButton(list.sPanel2)),
      RunDialog([](TImportCPForm &dialog) { return dialog.exec() == QDialog::Accepted; }), list_(list) {
    StopButton->setObjectName(QStringLiteral("ParkingStopButton"));
    list.sPanel2->layout()->addWidget(StopButton);
    connect(StopButton, &QPushButton::clicked, this, &TZonesParkingImport::RequestStop);
}

void TZonesParkingImport::SetTrackSource(const QTreeWidget &objectTree, DbQuery &trackQuery,
                                         DbTransaction &readTransaction, const QString &cacheRoot) {
    objectTree_ = &objectTree;
    trackQuery_ = &trackQuery;
    readTransaction_ = &readTransaction;
    cacheRoot_ = cacheRoot;
    // A source set during an import must not enable the action again; Finish does that.
    list_.ActionImportParking->setEnabled(!running_);
}

void TZonesParkingImport::CloseWhenDone() {
    closeWhenDone_ = true;
    RequestStop();
}

namespace {

// A lookup waits on a thread of its own while the list's events go on.
QString LookupOffThread(TSwinHttp &client, const QUrl &service, double lat, double lon) {
    QString address;
    QEventLoop loop;
    std::atomic_bool done{false};
    std::thread worker([&] {
        address = LookupAddress(client, service, lat, lon);
        done = true;
        // The call is queued to the thread that owns the loop, so a quit posted before exec()
        // starts is still delivered once the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The flag decides, not the return of exec(), which could also end for another reason. A
    // worker that has already finished skips the loop altogether.
    while (!done)
        loop.exec();
    // The worker writes to locals of this function, so it has to end before they go out of scope.
    worker.join();
    return address;
}

} // namespace

void TZonesParkingImport::Execute() {
    if (running_ || !trackQuery_)
        return;
    TParkingChoice choice;
    if (!AskSettings(choice))
        return;
    list_.repaint();
    TIMapShowForm &map = list_.MapWindow;
    TSwinHttp client;
    client.InThread = false;
    client.Silent = true;
    client.Agent = kBrowserAgent;
    client.TimeoutMs = map.CurrentGeocoderOptions().TimeoutMs;
    client.MaxBodyBytes = GeocoderRequests::AnswerLimitBytes;
    if (map.AsyncClient)
        client.Proxy = map.AsyncClient->Proxy;

    running_ = true;
    // Cleared at the start of each run, so that a stop left over from an earlier one does not end
    // this one.
    stopRequested_ = false;
    list_.ActionImportParking->setEnabled(false);
    // The message loop runs between hours: whatever it does to the list,
    // nothing of it is touched once it is gone.
    QPointer<TZonesListForm> alive(&list_);
    bool imported = false;
    try {
        imported = Import(choice, client, alive);
    } catch (const std::exception &error) {
        // This object is a child of the list and is destroyed with it, so even its own members are
        // off limits until alive has been checked.
        if (alive) {
            Finish();
            list_.Messenger->ShowError(QString::fromUtf8(error.what()));
        }
        return;
    }
    if (!alive)
        return;
    // A stopped import returns false: nothing is refilled or applied, yet Finish still runs to
    // hide the panel and release the action.
    if (imported) {
        list_.FillZonesList();
        list_.RenumberRows();
        list_.ActionApply->trigger();
    }
    Finish();
}

// Loads the dialog from Settings and copies the values back only on acceptance, so cancelling
// leaves the remembered ones as they were. The merge radius and the address search go into choice
// instead and last for this run only.
bool TZonesParkingImport::AskSettings(TParkingChoice &choice) {
    TImportCPForm dialog(&list_);
    dialog.FillObjectTree(*objectTree_, list_.MapWindow.Objects);
    dialog.NameComboBox->setCurrentIndex(Settings.Naming);
    dialog.PictComb->setCurrentIndex(Settings.Icon);
    dialog.ClearListChk->setChecked(Settings.ClearList);
    dialog.RadiusUpDown->setValue(Settings.CreatedRadius);
    dialog.SetPeriod(Settings.PeriodStart, Settings.PeriodEnd);
    if (!RunDialog(dialog))
        return false;
    Settings.Object = dialog.ChosenObjectId();
    Settings.Naming = dialog.NameComboBox->currentIndex();
    Settings.Icon = dialog.PictComb->currentIndex();
    Settings.ClearList = dialog.ClearListChk->isChecked();
    Settings.CreatedRadius = dialog.RadiusUpDown->value();
    Settings.PeriodStart = dialog.PeriodFrom();
    Settings.PeriodEnd = dialog.PeriodTo();
    choice.MergeRadius = dialog.SkipRadUpDown->value();
    choice.FindAddresses = dialog.DoAddrFind->isChecked();
    return true;
}

// False when stopped or when the list went away.
bool TZonesParkingImport::Import(const TParkingChoice &choice, TSwinHttp &client,
                                 const QPointer<TZonesListForm> &alive) {
    TIMapShowForm &map = list_.MapWindow;
    TDbReportHourSource source(*trackQuery_, *readTransaction_);
    TParkingImport import(map.Objects, source, cacheRoot_, map.UseHeight);
    import.NowUtc = NowUtc;
    import.Stopped = [this, alive] { return !alive || stopRequested_; };
    import.OnStage = [this](int maximum, const QString &label) { ShowProgress(maximum, label); };
    import.OnProgress = [this](int position) { list_.sProgressBar1->setValue(position); };
    // The period is remembered in local time, while the search is given UTC.
    const bool done = import.FindParkings(LocalToUTC(Settings.PeriodStart), LocalToUTC(Settings.PeriodEnd),
                                          Settings.Object);
    if (!alive)
        return false;
    // Copied before done is looked at, so a stopped search replaces the previous result too.
    ResultList = import.ResultList;
    if (!done)
        return false;

    TParkingZoneOptions options;
    options.Naming = TParkingNaming(Settings.Naming);
    // Numbering continues after the rows already listed: with 4 rows the first number is 5.
    options.FirstNumber = list_.ZonesList->topLevelItemCount() + 1;
    options.Radius = Settings.CreatedRadius;
    options.Icon = Settings.Icon;
    if (choice.FindAddresses) {
        const QUrl service = map.CurrentGeocoderOptions().PublicNominatimUrl;
        options.Address = [&client, service](double lat, double lon) {
            return LookupOffThread(client, service, lat, lon);
        };
    }
    // The range is evaluated once, before the first zone is added, so an exception while merging
    // or building leaves the map's zones untouched.
    for (const TZone &zone : ParkingZones(MergeParkings(ResultList, choice.MergeRadius), options))
        AddParkingZone(map.Zones, zone);
    return true;
}

void TZonesParkingImport::ShowProgress(int maximum, const QString &label) {
    list_.sLabel1->setText(label);
    list_.sProgressBar1->setRange(0, maximum);
    list_.sProgressBar1->setValue(0);
    StopButton->setText(tr("Stop"));
    // The label and button texts are set before this because the size hint depends on them, and
    // the move below needs the final size: a 300 by 40 panel is placed 150 left of and 20 above
    // the list's centre.
    const QSize hint = list_.sPanel2->sizeHint();
    list_.sPanel2->resize(qMax(300, hint.width()), hint.height());
    const QSize panel = list_.sPanel2->size();
    list_.sPanel2->move(list_.ZonesList->rect().center() - QPoint(panel.width() / 2, panel.height() / 2));
    list_.sPanel2->show();
    list_.sPanel2->raise();
}

// Both flags are cleared before close(), so whatever the close runs sees no import under way, and
// one close request is served only once.
void TZonesParkingImport::Finish() {
    list_.sPanel2->hide();
    running_ = false;
    list_.ActionImportParking->setEnabled(true);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        list_.close();
    }
}

void TZonesListForm::ActionImportParkingExecute() { Parkings->Execute(); }
