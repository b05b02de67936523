// Closing the program while a report builds or exports in the report
// window, which lets the message loop run after every row and while it
// waits on the server: the build is stopped (an export ends first), a box
// it shows meanwhile ends as its OK would, and the program then ends as
// after any close.

#include "MainWindowLinkFixture.h"
#include "platform/signals/QuitOnSignals.h"
#include "platform/db/DbBackground.h"
#include "platform/db/DbConnection.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/RecordingReport.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>

namespace {

constexpr int LongReportRows = 100000;
constexpr int LoadingEntry = 1; // of the built-in reports list

// Notes the text of every message box the program shows, as it shows.
class TBoxWatch : public QObject {
public:
    explicit TBoxWatch(std::function<void()> onShown) : onShown_(std::move(onShown)) {
        qApp->installEventFilter(this);
    }
    ~TBoxWatch() override { qApp->removeEventFilter(this); }

    QStringList Shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                Shown << box->text();
                onShown_();
            }
        return false;
    }

private:
    std::function<void()> onShown_;
};

// The program update closes the window as it starts the installer.
void UpdateClose(TMainFrm &window) {
    window.Tag = 1;
    window.close();
}

class MainWindowReportClose : public MainWindowLink {
protected:
    // The report window's "Loading" entry as a report of rows.
    void MakeReport(TMainFrm &window, int rows, const std::function<void(int row)> &onRow,
                    const std::function<void()> &onExport) {
        window.ShowReportWindow(-1);
        window.ReportForm->Factory.Register(
            LoadingEntry,
            ReportCreator::Trips([this, rows, onRow, onExport](
                                     QWidget *owner, DbConnection *, TReportPreview *preview, const QString &file,
                                     TProgressEvent progress, TStatusCallback status, bool, QTreeWidget *, DbQuery *,
                                     DbTransaction *, TIMapShowForm *, const QString &, const TShiftMinutes &,
                                     const TShiftMinutes &, bool) {
                auto *form = new TRecordingReport(owner, progress, preview, file, status, log);
                form->Name = QStringLiteral("loading");
                form->Rows = rows;
                form->OnRow = onRow;
                form->OnExport = onExport;
                prepared = form;
                return form;
            }));
    }

    // Runs the program's event loop from the report's opening on; false when
    // it had not ended within the bound, after which the build is stopped.
    bool RunUntilTheEnd(TMainFrm &window) {
        QTimer::singleShot(0, &window, [&window] { window.ShowReportWindow(LoadingEntry); });
        bool late = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            late = true;
            if (window.ReportForm)
                window.ReportForm->StopRunningBuild();
            QCoreApplication::exit(1);
        });
        watchdog.start(kWaitMs);
        const int code = QApplication::exec();
        return !late && code == 0;
    }

    // When the close comes, and whether the row then shows the server's
    // failure in a box over the report window, as a report does with a
    // failed load.
    enum class CloseAt {
        Row,          // on the row, the server up
        WaitOnServer, // while the row waits on the frozen server
        ServerBox,    // while the box about the frozen server is up
        Export,       // while the report built exports
    };
    struct Case {
        const char *how;
        std::function<void(TMainFrm &)> close;
        int questions;
        CloseAt at;
        bool box;
    };

    // Builds a long report, closes the program during it as the case says
    // and checks that the program ended through its whole shutdown.
    void CloseDuringABuild(const Case &c, TQuitOnSignals &quitOnSignals, int port, int &logins) {
        auto window = Start({North});
        ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
        window->FormCreate();
        window->CloseOnSystemRequests(quitOnSignals);
        quitOnSignals.Arm(); // the database client took the signals at its attachment
        OpenLink(*window, port);
        window->ShowAsLeft();
        ASSERT_TRUE(PrintedTimes("login: ", ++logins)) << output.toStdString();
        const QString states = window->ObjectStateFilePath();
        QFile::remove(states);
        QDir user(UserFolder());
        for (const QString &name : user.entryList({"*_OutErrors.txt"}, QDir::Files))
            user.remove(name);
        {
            TRegistry maps(HKEY_CURRENT_USER);
            if (maps.OpenKey(OptionsBaseKey + "\\Maps", false))
                maps.DeleteValue("Zoom");
        }
        messenger.answer = true;
        messenger.questions.clear();
        log.clear();
        TMainFrm *const closing = window.get();
        TScriptedDM *const module = dm;
        TBoxWatch boxes([&c, closing] {
            if (c.at == CloseAt::ServerBox)
                QTimer::singleShot(0, closing, [&c, closing] { c.close(*closing); });
        });
        const bool exporting = c.at == CloseAt::Export;
        // The export waits until the close has been decided under it.
        const auto closeDuringTheExport = [&c, closing] {
            c.close(*closing);
            EXPECT_TRUE(QTest::qWaitFor([closing] { return closing->CloseWhenReportsIdle; }, kWaitMs))
                << "the close was decided during the export";
        };
        MakeReport(*window, exporting ? 3 : LongReportRows, [&c, closing, module, this](int row) {
            if (row != 5 || c.at == CloseAt::Export)
                return;
            if (c.at != CloseAt::ServerBox)
                QTimer::singleShot(0, closing, [&c, closing] { c.close(*closing); });
            if (c.at == CloseAt::Row)
                return;
            module->SetBounds(3, 4);
            FirebirdSandbox::Instance().FreezeServer(true);
            module->GetOdometerCorrection(kVan, Now());
            if (c.box && prepared)
                MessengerOf(*prepared).ShowError(module->FirstErrorText);
        }, closeDuringTheExport);
        if (exporting)
            QObject::connect(
                window->ReportForm, &TReportForm::Idle, closing,
                [closing] {
                    QTimer::singleShot(0, closing->ReportForm, [closing] { closing->ReportForm->ActionExport->trigger(); });
                },
                Qt::SingleShotConnection);

        EXPECT_TRUE(RunUntilTheEnd(*window)) << "the program's loop did not end";
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(log.contains(exporting ? "loading Export Excel" : "loading StopGeneration"))
            << log.join('\n').toStdString();
        ASSERT_TRUE(prepared);
        EXPECT_LT(prepared->RowsPrepared(), LongReportRows);
        const QString frozen = DbConnection::tr("The database server did not answer within %1 s").arg(4);
        EXPECT_EQ(boxes.Shown.filter(frozen).size(), c.box ? 1 : 0) << boxes.Shown.join('|').toStdString();
        window.reset();
        EXPECT_TRUE(QFileInfo(states).size() > 0) << "the object states";
        EXPECT_TRUE(UserValueExists("\\Maps", "Zoom")) << "the map's options";
        EXPECT_TRUE(PrintedTimes("goodbye: ", logins)) << "the link's goodbye\n" << output.toStdString();
        QString errorFile;
        for (const QString &name : user.entryList({"*_OutErrors.txt"}, QDir::Files))
            errorFile += QString::fromUtf8(FileText(user.filePath(name)));
        EXPECT_EQ(errorFile.contains(frozen), c.box) << "the box's text kept at the end\n" << errorFile.toStdString();
        EXPECT_EQ(messenger.questions.size(), c.questions);
        FirebirdSandbox::Instance().FreezeServer(false);
        ASSERT_TRUE(DbBackground::WaitIdle(QDeadlineTimer(kWaitMs)));
    }

    // Each case with a program of its own, on one link.
    void CloseDuringBuilds(const std::vector<Case> &cases) {
        const int port = StartLink("silent\n");
        ASSERT_NE(port, 0) << output.toStdString();
        TQuitOnSignals quitOnSignals;
        const auto thaw = qScopeGuard([] { FirebirdSandbox::Instance().FreezeServer(false); });
        int logins = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.how);
            CloseDuringABuild(c, quitOnSignals, port, logins);
        }
    }

    QStringList log;
    QPointer<TRecordingReport> prepared;
};

TEST_F(MainWindowReportClose, AProgramClosedDuringABuildOrAnExportEndsSavingItsState) {
    CloseDuringBuilds({
        {"the window's close, answered Yes", [](TMainFrm &window) { window.close(); }, 1, CloseAt::Row, false},
        {"SIGTERM", [](TMainFrm &) { ::raise(SIGTERM); }, 0, CloseAt::Row, false},
        {"the program update's close", UpdateClose, 0, CloseAt::Row, false},
        {"SIGTERM during an export", [](TMainFrm &) { ::raise(SIGTERM); }, 0, CloseAt::Export, false},
        {"the program update's close during an export", UpdateClose, 0, CloseAt::Export, false},
        {"the window's close, the server frozen", [](TMainFrm &window) { window.close(); }, 1, CloseAt::WaitOnServer,
         false},
        {"SIGTERM, the server frozen", [](TMainFrm &) { ::raise(SIGTERM); }, 0, CloseAt::WaitOnServer, false},
    });
}

// The frozen server's box, which nobody may be there to answer, ends with
// the close as its OK would, whether it came before the close or after it.
TEST_F(MainWindowReportClose, AProgramClosedDuringABuildEndsWhileTheFrozenServersBoxIsUp) {
    CloseDuringBuilds({
        {"the window's close answered Yes, the box after it", [](TMainFrm &window) { window.close(); }, 1,
         CloseAt::WaitOnServer, true},
        {"SIGTERM, the box after it", [](TMainFrm &) { ::raise(SIGTERM); }, 0, CloseAt::WaitOnServer, true},
        {"SIGTERM while the box is up", [](TMainFrm &) { ::raise(SIGTERM); }, 0, CloseAt::ServerBox, true},
    });
}

} // namespace
