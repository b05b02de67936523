#include "platform/db/DbBackground.h"
#include "platform/folders/DataFolders.h"
#include "platform/i18n/Translation.h"
#include "platform/settingsfile/SettingsFile.h"
#include "platform/threads/WorkerThread.h"
#include "platform/signals/QuitOnSignals.h"
#include "workstation/app/SessionFrame.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/PasswordStore.h"
#include "workstation/core/Splash.h"
#include "workstation/core/WorkstationErrors.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

// How long the end of the program waits for the loader threads, and for
// database calls still under way in the background (an attach waits at
// most its connect time-out).
constexpr int WorkerStopMs = 10000;
constexpr int BackgroundCallsMs = 30000;

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvisto50"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvisto"));
    QApplication::setApplicationVersion(QStringLiteral(KALVISTO_VERSION));
    Translation::SetLanguage(QStringLiteral("ru"));
    TQuitOnSignals quitOnSignals;

    // The settings file is the first argument, else settings.ini beside the program.
    const QString settingsPath = SettingsFile::ForWorkstation(app.arguments().value(1));
    TMessageBoxMessenger messenger;
    TKeyringPasswordStore passwords;
    try {
        TSessionFrame frame(new TDM(settingsPath, FindDataFolders().user, messenger, passwords));
        // Runs before the frame goes: no loader works on while the
        // dispatcher is unregistered.
        const auto stopWorkers = qScopeGuard([] { TWorkerThread::Shutdown(QDeadlineTimer(WorkerStopMs)); });
        if (frame.Start()) {
            quitOnSignals.Arm();
            frame.show();
            QApplication::exec();
        }
    } catch (const EWorkstationError &error) {
        if (!error.Message().isEmpty())
            messenger.ShowError(error.Message());
    } catch (const std::exception &error) {
        messenger.ShowError(QString::fromUtf8(error.what()));
    }
    delete SplForm;
    DbBackground::WaitIdle(QDeadlineTimer(BackgroundCallsMs));
    return 0;
}
