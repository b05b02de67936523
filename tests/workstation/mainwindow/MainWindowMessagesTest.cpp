// The main window's messages form and program update over the stand-in database.
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/mainwindow/messages/MessageForm.h"
#include "workstation/mainwindow/options/OptionsFrm.h"
#include "workstation/mainwindow/ShellOpener.h"
#include "workstation/mainwindow/update/UpdateForm.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class MainWindowMessages : public MainWindowTest {
protected:
    MainWindowMessages() : database(FirebirdSandbox::Instance().StandinDatabase()) {
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(database));
        // ShellOpener() gives a reference to state that outlives the fixture. The old opener is
        // saved before the replacement and put back in the destructor; left in place, the lambda
        // would hold a dead `this`.
        savedOpener = ShellOpener();
        ShellOpener() = [this](const QUrl &url) { opened << url.toLocalFile(); };
    }
    ~MainWindowMessages() override { ShellOpener() = savedOpener; }

    // Runs `act` on the modal window that `open` shows, then closes it. The
    // events also run while `open` waits for the database, before the window
    // shows: until it does, the look is made again at the next turn.
    template <typename Form> void OnModal(const std::function<void()> &open, const std::function<void(Form &)> &act) {
        // `open` does not return while its modal window runs, so the first look has to be queued
        // before `open` is called.
        bool reached = false;
        QObject looking; // its end stops the looks
        // The lambda queues itself again by name, which is why it is a std::function and not auto.
        // It captures locals by reference, which holds because `looking` is destroyed before them
        // and takes its pending timers with it.
        std::function<void()> look = [&] {
            auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
            if (!form) {
                QTimer::singleShot(0, &looking, look);
                return;
            }
            reached = true;
            // A failed ASSERT inside `act` leaves only `act`; the close below still runs, so
            // `open` can return and the test does not hang.
            act(*form);
            // `act` may already have closed the form or waited for it to close by itself, as the
            // heartbeat's test does.
            if (form->isVisible())
                form->close();
        };
        QTimer::singleShot(0, &looking, look);
        open();
        // Without a window of this Form, `act` and the expectations in it never ran; this makes
        // that a failure instead of a silent pass.
        EXPECT_TRUE(reached);
    }

    QString database;
    std::function<void(const QUrl &)> savedOpener;
    // Local paths handed to the opener, in the order of the calls.
    QStringList opened;
};

} // namespace

TEST_F(MainWindowMessages, TheStartFetchesAndShowsTheUnreadAndMessagesListsEveryOne) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    ASSERT_NE(window->MessageForm, nullptr);
    // The fetch runs on after the start, and the record count means something only when it has
    // ended.
    ASSERT_EVENTUALLY(window->MessageForm->Fetch.isNull());
    EXPECT_TRUE(window->MessageForm->isVisible());
    EXPECT_EQ(window->MessageForm->Messages.RecordCount(), 3);
    EXPECT_TRUE(QFile::exists(UserFolder() + "/Messages/166.msg"));
    window->MessageForm->ActionRead->trigger();

    // No record count is -1, so a window that never came up cannot pass for an empty list.
    int listed = -1;
    OnModal<TMessageForm>([&] { window->ActionShowMessages->trigger(); },
                          [&](TMessageForm &form) {
                              EXPECT_FALSE(form.Messages.Filtered());
                              ASSERT_EVENTUALLY(form.Fetch.isNull());
                              listed = form.Messages.RecordCount();
                              form.ActionClearReaded->trigger();
                          });
    EXPECT_EQ(listed, 3) << "the read one too";
    EXPECT_EQ(window->MessageForm->Messages.RecordCount(), 3) << "made unread there, shown here";
}

TEST_F(MainWindowMessages, TheNoticeStripTheOptionsAndBothMenusOpenTheUpdate) {
    StoreOptions(0);
    WriteOptions(HKEY_CURRENT_USER, "\\Upgrading", [](TRegistry &r) { r.WriteInteger("CheckUpdates", 1); });
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    // The age is set between the start and FormCreate, since the strip is expected as soon as
    // FormCreate returns.
    dm->VersionAge = 5;
    window->FormCreate();
    EXPECT_FALSE(window->UpdateNotifyPanel->isHidden());
    EXPECT_EQ(window->UpdateNotifyPanel->text(), "Есть обновление программы, для обновления нажмите кнопку");

    QString shown;
    OnModal<TUpdateForm>([&] { window->UpdateNotifyPanel->click(); },
                         [&](TUpdateForm &form) { shown = form.NVerEdit->text(); });
    EXPECT_EQ(shown, "5.0.12.123");
    EXPECT_TRUE(window->UpdateNotifyPanel->isHidden());

    OnModal<TUpdateForm>([&] { window->Options->Button1->click(); },
                         [&](TUpdateForm &form) { EXPECT_TRUE(form.Button1->isEnabled()); });
    for (QAction *item : {window->UpdateItem, window->Updating1}) {
        SCOPED_TRACE(item->objectName().toStdString());
        // Cleared each round, so that the version read from the previous window cannot satisfy the
        // check.
        shown.clear();
        OnModal<TUpdateForm>([&] { item->trigger(); }, [&](TUpdateForm &form) { shown = form.NVerEdit->text(); });
        EXPECT_EQ(shown, "5.0.12.123");
    }
}

TEST_F(MainWindowMessages, TheHeartbeatsUpdateInstallsAKeptPackageAndClosesWithoutItsQuestion) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    window->show();
    // 7 * 1024 * 1024 bytes of the same letter.
    const QByteArray package(7340032, 'k');
    const QString name = "05_00_12_123_20_02_2024.zip";
    QDir().mkpath(CommonFolder() + "/Updates");
    QFile file(CommonFolder() + "/Updates/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(package);
    file.close();
    QFile digest(file.fileName() + ".sha256");
    ASSERT_TRUE(digest.open(QIODevice::WriteOnly));
    // The digest file has the sha256sum layout: the hash in lower-case hex, two spaces, the file
    // name and a line end.
    digest.write(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + "  " + name.toUtf8() + "\n");
    digest.close();

    // At 5 the test above gets only the notice strip; at 31 the heartbeat opens the update form by
    // itself.
    dm->VersionAge = 31;
    bool unattended = false;
    // The timer's handler is called directly, so the test does not wait for the heartbeat's
    // interval.
    OnModal<TUpdateForm>([&] { window->Timer3Timer(); },
                         [&](TUpdateForm &form) {
                             unattended = form.Timer2->isActive() && form.sPanel1->isVisible();
                             // Ten milliseconds a tick lets the unattended form finish well within
                             // the wait. The state is read first, on the line above, because the
                             // form is gone afterwards.
                             form.Timer2->setInterval(10);
                             ASSERT_EVENTUALLY(!form.isVisible());
                         });
    EXPECT_TRUE(unattended);
    EXPECT_EQ(messenger.questions.size(), 1) << "only the install's question, not the close's";
    EXPECT_EQ(window->Tag, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opened, QStringList{file.fileName()});
    EXPECT_FALSE(window->UpdateWanted);
}
