/*
 * Runs one parking import from the dialog to the new zones in the store. Execute asks for the
 * settings, prepares the HTTP client, lets Import search the tracks and add the zones, then
 * reports through OnZonesAdded or OnError and tidies up in Finish. Events are handled while it
 * works, so Stop, a close request or even the loss of the window can arrive in the middle; flags
 * and a guarded window pointer carry these back to the running code. SetTrackSource must come
 * first, or Execute does nothing.
 */
#include "workstation/map/geofences/ZonesListParkings.h"

#include "platform/db/DbError.h"
#include "platform/http/SwinHttp.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/addresses/BrowserAgent.h"
#include "workstation/map/geofences/ImportCPUnit.h"
#include "workstation/map/geofences/ZoneStore.h"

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

// The object is a child of the list's window and is destroyed with it, so code that has let events
// run must check the window before touching a member.
TZonesParkingImport::TZonesParkingImport(const TParkingListParts &list, TZoneStore &store, TParkingSources sources)
    : QObject(list.Window), Settings(TParkingImportSettings::Initial(Now())), StopButton(new QPushButton(list.Panel)),
      RunDialog([](TImportCPForm &dialog) { return dialog.exec() == QDialog::Accepted; }), list_(list), store_(store),
      sources_(std::move(sources)) {
    StopButton->setObjectName(QStringLiteral("ParkingStopButton"));
    list.Panel->layout()->addWidget(StopButton);
    connect(StopButton, &QPushButton::clicked, this, &TZonesParkingImport::RequestStop);
}

void TZonesParkingImport::SetTrackSource(const QTreeWidget &objectTree, DbQuery &trackQuery,
                                         DbTransaction &readTransaction, const QString &cacheRoot) {
    // Only the addresses of the tree, query and transaction are kept, so these must outlive the
    // imports; the cache path is copied.
    objectTree_ = &objectTree;
    trackQuery_ = &trackQuery;
    readTransaction_ = &readTransaction;
    cacheRoot_ = cacheRoot;
    // During an import the action stays off; Finish turns it on again.
    list_.Action->setEnabled(!running_);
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
        // Queued, because the loop belongs to the calling thread and must be ended there.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A lookup that is already done needs no wait, and a loop ended for another reason is entered
    // again. Should the worker finish between this check and exec, its queued quit is still
    // delivered once the loop runs.
    while (!done)
        loop.exec();
    // The worker may still be posting its quit when done is seen; joining keeps loop alive until
    // it has finished.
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
    list_.Window->repaint();
    // Lives until Execute returns, because the address lookups inside Import hold a reference to
    // it.
    TSwinHttp client;
    client.InThread = false;
    client.Silent = true;
    client.Agent = BrowserAgent();
    client.TimeoutMs = sources_.Geocoder().TimeoutMs;
    client.MaxBodyBytes = GeocoderRequests::AnswerLimitBytes;
    client.Proxy = sources_.Proxy();

    running_ = true;
    // Cleared for each run, or a stop left from the previous import would end this one at once.
    stopRequested_ = false;
    list_.Action->setEnabled(false);
    // The message loop runs between hours: whatever it does to the list,
    // nothing of it is touched once it is gone.
    QPointer<QWidget> alive(list_.Window);
    bool imported = false;
    try {
        imported = Import(choice, client, alive);
    } catch (const std::exception &error) {
        if (alive) {
            // Hides the panel and frees the action before the error is passed on.
            Finish();
            if (OnError)
                OnError(QString::fromUtf8(error.what()));
        }
        return;
    }
    if (!alive)
        return;
    // Comes before Finish, which may close the window.
    if (imported && OnZonesAdded)
        OnZonesAdded();
    Finish();
}

bool TZonesParkingImport::AskSettings(TParkingChoice &choice) {
    TImportCPForm dialog(list_.Window);
    dialog.FillObjectTree(*objectTree_, *sources_.Objects);
    dialog.NameComboBox->setCurrentIndex(Settings.Naming);
    dialog.PictComb->setCurrentIndex(Settings.Icon);
    dialog.ClearListChk->setChecked(Settings.ClearList);
    dialog.RadiusUpDown->setValue(Settings.CreatedRadius);
    dialog.SetPeriod(Settings.PeriodStart, Settings.PeriodEnd);
    // A cancelled dialog leaves Settings as they were, since they are written only below this
    // point.
    if (!RunDialog(dialog))
        return false;
    Settings.Object = dialog.ChosenObjectId();
    Settings.Naming = dialog.NameComboBox->currentIndex();
    Settings.Icon = dialog.PictComb->currentIndex();
    Settings.ClearList = dialog.ClearListChk->isChecked();
    Settings.CreatedRadius = dialog.RadiusUpDown->value();
    Settings.PeriodStart = dialog.PeriodFrom();
    Settings.PeriodEnd = dialog.PeriodTo();
    // These two go into the caller's choice and not into Settings, so they are not carried over to
    // the next dialog.
    choice.MergeRadius = dialog.SkipRadUpDown->value();
    choice.FindAddresses = dialog.DoAddrFind->isChecked();
    return true;
}

// False when stopped or when the list went away.
bool TZonesParkingImport::Import(const TParkingChoice &choice, TSwinHttp &client,
                                 const QPointer<QWidget> &alive) {
    TDbReportHourSource source(*trackQuery_, *readTransaction_);
    TParkingImport import(*sources_.Objects, source, cacheRoot_, sources_.UseHeight());
    import.Hooks.NowUtc = NowUtc;
    import.Hooks.Stopped = [this, alive] { return !alive || stopRequested_; };
    import.OnStage = [this](int maximum, const QString &label) { ShowProgress(maximum, label); };
    import.OnProgress = [this](int position) { list_.Bar->setValue(position); };
    // The dialog's period is in local time, while the search is given UTC.
    const bool done = import.FindParkings(LocalToUTC(Settings.PeriodStart), LocalToUTC(Settings.PeriodEnd),
                                          Settings.Object);
    if (!alive)
        return false;
    // Copied before the check below, so a stopped import also replaces the previous result.
    ResultList = import.ResultList;
    if (!done)
        return false;

    TParkingZoneOptions options;
    options.Naming = TParkingNaming(Settings.Naming);
    // With 7 rows in the list, the numbering starts at 8.
    options.FirstNumber = list_.List->topLevelItemCount() + 1;
    options.Radius = Settings.CreatedRadius;
    options.Icon = Settings.Icon;
    if (choice.FindAddresses) {
        const QUrl service = sources_.Geocoder().PublicNominatimUrl;
        options.Address = [&client, service](double lat, double lon) {
            return LookupOffThread(client, service, lat, lon);
        };
    }
    for (const TZone &zone : ParkingZones(MergeParkings(ResultList, choice.MergeRadius), options))
        AddParkingZone(store_.Zones(), zone);
    return true;
}

void TZonesParkingImport::ShowProgress(int maximum, const QString &label) {
    list_.Label->setText(label);
    list_.Bar->setRange(0, maximum);
    list_.Bar->setValue(0);
    StopButton->setText(tr("Stop"));
    // Measured after the texts are set, as they affect the size the panel needs; it is never
    // narrower than 300.
    const QSize hint = list_.Panel->sizeHint();
    list_.Panel->resize(qMax(300, hint.width()), hint.height());
    const QSize panel = list_.Panel->size();
    // For a 600 x 400 list and a 300 x 90 panel, the centre (299, 199) gives a top left corner at
    // (149, 154).
    list_.Panel->move(list_.List->rect().center() - QPoint(panel.width() / 2, panel.height() / 2));
    list_.Panel->show();
    list_.Panel->raise();
}

void TZonesParkingImport::Finish() {
    list_.Panel->hide();
    // Must precede close(): the window refuses to close while Running() is true.
    running_ = false;
    list_.Action->setEnabled(true);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        list_.Window->close();
    }
}
