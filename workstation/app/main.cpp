#include "platform/db/DbBackground.h"
#include "platform/i18n/CNumbers.h"
#include "platform/i18n/Translation.h"
#include "platform/settingsfile/SettingsFile.h"
#include "platform/signals/EndOnDisplayLoss.h"
#include "platform/signals/QuitOnSignals.h"
#include "platform/threads/WorkerThread.h"
#include "workstation/app/ReportKinds.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/ExeVersion.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/core/PasswordStore.h"
#include "workstation/core/Splash.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/mainwindow/DispMainForm.h"
#include "workstation/mainwindow/options/OptionSecrets.h"
#include "workstation/mainwindow/options/SerialPorts.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/TrackDlg.h"

#include <QApplication>
#include <QScopeGuard>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace {

// How long the end of the program waits for database calls still under
// way in the background (a ping or a release ends as soon as its
// connection has gone; an attach to a server that took the connection but
// does not answer stays until it does).
constexpr int BackgroundCallsMs = 3000;

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    KeepCNumbers();
    QApplication::setApplicationName(QStringLiteral("Kalvisto50"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvisto"));
    QApplication::setApplicationVersion(GetExeVersion());
    Translation::SetLanguage(QStringLiteral("ru"));
    TQuitOnSignals quitOnSignals;
    TEndOnDisplayLoss displayLoss;
    RegisterReportKinds();

    TMessageBoxMessenger messenger;
    TKeyringPasswordStore loginPasswords;
    TKeyringPasswordStore optionsKeyring(30000, TOptionSecrets::KeyringService);
    TSystemSerialPorts ports;
    TMainFrmServices services;
    // The settings file is the first argument, else settings.ini beside the program.
    services.SettingsPath = SettingsFile::ForWorkstation(app.arguments().value(1));
    services.Messenger = &messenger;
    services.LoginPasswords = &loginPasswords;
    services.OptionsKeyring = &optionsKeyring;
    services.Ports = &ports;
    services.NewDataModule = [&](const QString &settingsPath, const QString &userFolder) {
        return new TDM(settingsPath, userFolder, messenger, loginPasswords);
    };
    services.NewMapWindow = [](QWidget *owner, QMenu *mapMenu) { return new TIMapShowForm(owner, mapMenu); };
    try {
        // A start that ended early has shown why; the window is then never shown.
        TMainFrm window(services);
        // Runs before the window goes: no loader works on while the
        // dispatcher is unregistered.
        const auto stopWorkers = qScopeGuard([] { TWorkerThread::Shutdown(QDeadlineTimer(TMainFrm::WorkerStopMs)); });
        if (window.Started()) {
            // Made once and reused by every path request.
            TTrackParamsFrm trackParamsFrm(window.MapWindow->Objects, &window);
            // Ended from outside, the window closes without asking.
            window.CloseOnSystemRequests(quitOnSignals);
            window.EndOnDisplayLoss(displayLoss);
            window.FormCreate();
            quitOnSignals.Arm();
            window.ShowAsLeft();
            QApplication::exec();
        }
    } catch (const EWorkstationError &error) {
        if (!error.Message().isEmpty())
            messenger.ShowError(error.Message());
    } catch (const std::exception &error) {
        messenger.ShowError(QString::fromUtf8(error.what()));
    }
    delete SplForm;
    // A call still inside the database client must not meet the client's
    // own shutdown, which frees what the call uses: past the wait the
    // program ends without the exit handlers.
    if (!DbBackground::WaitIdle(QDeadlineTimer(BackgroundCallsMs))) {
        QThreadPool::globalInstance()->waitForDone(BackgroundCallsMs);
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
