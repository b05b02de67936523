#include "workstation/mainwindow/update/UpdateForm.h"

#include "platform/db/DbConnection.h"
#include "platform/http/SwinHttp.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/live/CommandGateway.h"
#include "tests/platform/http/TestHttpServer.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/workstation/core/SessionFakes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void Write(const QString &path, const QByteArray &bytes) {
    // Creates the folder first, since opening a file for writing does not. The file is closed on
    // return, so whoever reads it next finds it complete.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class UpdateFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        release.Version = {1, 5, 7, 9};
        release.ChTime = QDateTime(QDate(2011, 11, 3), QTime(0, 0));
        release.DSize = body.size();
        release.Comment = "Новые отчёты";
        ASSERT_TRUE(standin.Listen(0));
        // By default package and digest fit; a test that wants a refusal serves again with a
        // digest of other bytes.
        Serve(body, body);
    }

    // The stand-in's update server publishes `package` with the digest of `digested`.
    void Serve(const QByteArray &package, const QByteArray &digested) {
        Write(QDir(served).filePath(name), package);
        Write(QDir(served).filePath(name + ".sha256"),
              QCryptographicHash::hash(digested, QCryptographicHash::Sha256).toHex() + "  " + name.toUtf8() + "\n");
    }

    std::unique_ptr<TUpdateForm> NewForm(const std::optional<TUpdateRelease> &shown) {
        auto form = std::make_unique<TUpdateForm>(nullptr, http, messenger);
        form->CommonFolder = dir.filePath("common");
        form->UpdateServer = QStringLiteral("http://127.0.0.1:%1/updates").arg(standin.Port());
        // Instead of closing a window or opening a file, the two hooks record the call. Like the
        // folder and the server they are set before FormCreate.
        form->CloseMainWindow = [this] { ++mainWindowClosed; };
        form->Open = [this](const QUrl &url) { opened << url.toLocalFile(); };
        form->FormCreate(shown);
        return form;
    }
    QString Package() const { return dir.filePath("common/Updates/" + name); }
    // A command on the dialog's client, as the main window sends one; its
    // answer lands in `answer`.
    void SendCommand(TTestHttpServer &server, QByteArray &answer) {
        server.SetAnswer("/DoCommand", TAnswer{200, "OK"});
        // The handler writes to answer through a reference, so the caller's variable must outlive
        // the request.
        http.OnWorkEnd = [&answer](TSwinHttp *client) { answer = client->Content(); };
        // Drops handlers a download may have left on the shared client, so this request does not
        // report its progress to them.
        http.OnWork = nullptr;
        http.OnWorkBegin = nullptr;
        http.GetOnce(server.Url("/DoCommand"));
        http.OnWorkEnd = nullptr; // the request keeps its own
    }

    const QString name = QStringLiteral("01_05_07_09_03_11_2011.zip");
    QByteArray body = QByteArray(123'456, 'p');
    TUpdateRelease release;
    QTemporaryDir dir;
    QString served = dir.filePath("served");
    LoopbackHttpServer standin;
    CommandGateway gateway{standin, 0, [](quint64, int) { return std::nullopt; }, served, [](const QString &) {}};
    TSwinHttp http;
    TRecordingMessenger messenger;
    int mainWindowClosed = 0;
    QStringList opened;
};

} // namespace

TEST_F(UpdateFormTest, ShowsTheNewestReleaseOfTheServerOrNone) {
    const QString database = FirebirdSandbox::Instance().StandinDatabase();
    DbConnection connection;
    connection.SetDatabaseName(database);
    connection.SetUserName("SYSDBA");
    connection.SetLoginPrompt(false);
    connection.Connect();
    const std::optional<TUpdateRelease> newest = ReadNewestRelease(connection);
    ASSERT_TRUE(newest);
    auto form = NewForm(newest);
    EXPECT_EQ(form->NVerEdit->text(), "5.0.12.123");
    EXPECT_EQ(form->NRelDate->text(), "20.02.2024");
    EXPECT_EQ(form->SizeEdit->text(), "7340032");
    EXPECT_EQ(form->RichEdit1->toPlainText(), "Новые отчёты");
    EXPECT_EQ(form->DownloadFileName(), "05_00_12_123_20_02_2024.zip") << "a part of 123 stays whole";
    EXPECT_FALSE(form->VerEdit->text().isEmpty());
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_FALSE(form->Button2->isEnabled());
    // The connection is closed while the script empties the table and opened again for the second
    // read.
    connection.Disconnect();

    FirebirdSandbox::Instance().RunIsql({database}, "delete from updates;\ncommit;\n");
    connection.Connect();
    const std::optional<TUpdateRelease> none = ReadNewestRelease(connection);
    EXPECT_FALSE(none);
    auto empty = NewForm(none);
    EXPECT_EQ(empty->NVerEdit->text(), TUpdateForm::tr("no release"));
    EXPECT_FALSE(empty->Button1->isEnabled());
    EXPECT_FALSE(empty->Button2->isEnabled());
}

TEST_F(UpdateFormTest, GetsAVerifiedPackageAndInstallHandsItOverAfterAsking) {
    auto form = NewForm(release);
    form->Button1->click();
    EXPECT_EQ(form->Edit1->text(), form->UpdateServer + "/" + name);
    ASSERT_EVENTUALLY(form->StatusLabel->text() == TUpdateForm::tr("File download is complete"));
    EXPECT_EQ(form->ProgressBar1->maximum(), 123) << "units of 1000 bytes";
    // 123456 bytes make 123 units; the remainder of 456 is dropped.
    EXPECT_EQ(form->ProgressBar1->value(), 123);
    EXPECT_TRUE(messenger.errors.isEmpty());
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_TRUE(form->Button2->isEnabled());

    // A refusal first: the question has been asked, but nothing is closed or opened and Button2
    // can be pressed again.
    messenger.answer = false;
    form->Button2->click();
    ASSERT_EQ(messenger.questions.size(), 1);
    const QString digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
    for (const QString &shown : {QString("1.5.7.9"), QString("123456"), digest})
        EXPECT_TRUE(messenger.questions[0].contains(shown)) << shown.toStdString();
    EXPECT_EQ(mainWindowClosed, 0);
    EXPECT_TRUE(opened.isEmpty());

    messenger.answer = true;
    form->Button2->click();
    EXPECT_EQ(mainWindowClosed, 1);
    EXPECT_EQ(opened, QStringList{Package()}) << "the package goes to the desktop, never run";
    EXPECT_EQ(form->result(), 1);
}

// The dialog shares the main window's client with the commands and the
// address search: its install step leaves their requests running.
TEST_F(UpdateFormTest, InstallLeavesAnotherRequestOnTheClientRunning) {
    auto form = NewForm(release);
    form->Button1->click();
    ASSERT_EVENTUALLY(form->Button2->isEnabled());
    TTestHttpServer server;
    QByteArray answer;
    SendCommand(server, answer);
    // Saying no ends the install step after its check, while the command is still out; it must be
    // counted as running right after the click and answered later.
    messenger.answer = false;
    form->Button2->click();
    ASSERT_EQ(messenger.questions.size(), 1);
    EXPECT_EQ(http.RunningRequests(), 1);
    ASSERT_EVENTUALLY(answer == "OK");
}

TEST_F(UpdateFormTest, RefusesAPackageThatIsNotTheRelease) {
    Serve(body, "other");
    auto form = NewForm(release);
    form->Button1->click();
    ASSERT_EVENTUALLY(form->StatusLabel->text() == TUpdateForm::tr("Error!"));
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].startsWith(TUpdateForm::tr("Not able to download the update! Additional information:\n")));
    EXPECT_FALSE(QFile::exists(Package()));
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_EQ(form->ProgressBar1->value(), 0);

    // A kept package changed since its download is refused at install and dropped.
    Serve(body, body);
    form->Button1->click();
    ASSERT_EVENTUALLY(form->Button2->isEnabled());
    // The size stays the same, so only the digest shows the change.
    Write(Package(), QByteArray(body.size(), 'x'));
    form->Button2->click();
    // The first of the two errors is from the failed download above. No question was asked: the
    // check comes before it.
    EXPECT_EQ(messenger.errors.size(), 2);
    EXPECT_TRUE(messenger.questions.isEmpty());
    EXPECT_FALSE(QFile::exists(Package()));
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_EQ(mainWindowClosed, 0);
}

TEST_F(UpdateFormTest, TellsTheHttpStatus) {
    TTestHttpServer server;
    server.SetAnswer("/u/" + name.toUtf8(), TAnswer{404, QByteArray()});
    auto form = NewForm(release);
    // Set after FormCreate and still in force, since the address is read when the download starts.
    form->UpdateServer = server.Url("/u");
    form->Button1->click();
    ASSERT_EVENTUALLY(messenger.errors.size() == 1);
    EXPECT_EQ(messenger.errors[0], "Not able to download the update! Additional information:\nHTTP error: Not found");
    EXPECT_TRUE(form->Button1->isEnabled());
}

TEST_F(UpdateFormTest, TheUnattendedPathDownloadsThenAsks) {
    auto form = NewForm(release);
    EXPECT_EQ(form->Timer2->interval(), 3000);
    // The dialog's own three seconds would only slow the test. Interval and step are both set
    // before show(), after which the timer must be running.
    form->Timer2->setInterval(20);
    form->SetTimer2Step(&TUpdateForm::AutoStart);
    form->show();
    EXPECT_TRUE(form->Timer2->isActive());
    EXPECT_TRUE(form->sPanel1->isVisible());
    EXPECT_FALSE(form->Button1->isVisible());
    // One wait covers the whole chain of download, check, question and install. Nobody clicks, so
    // the messenger's default answer must be yes.
    ASSERT_EVENTUALLY(mainWindowClosed == 1);
    EXPECT_EQ(messenger.questions.size(), 1);
    EXPECT_EQ(opened, QStringList{Package()});

    // Nothing to get and nothing kept: the install step fails.
    auto none = NewForm(std::nullopt);
    none->Timer2->setInterval(20);
    none->SetTimer2Step(&TUpdateForm::AutoStart);
    none->show();
    ASSERT_EVENTUALLY(messenger.messages.size() == 1);
    EXPECT_EQ(messenger.messages[0], TUpdateForm::tr("Update failed!"));
}

TEST_F(UpdateFormTest, ClosingDuringADownloadStopsIt) {
    TTestHttpServer server;
    // The answer stops part way, so the download is still running when Button3 is clicked.
    server.SetAnswer("/u/" + name.toUtf8(), TAnswer{200, body, TAnswer::Send::Part});
    auto form = NewForm(release);
    form->UpdateServer = server.Url("/u");
    form->Button1->click();
    ASSERT_EVENTUALLY(form->StatusLabel->text() == TUpdateForm::tr("Download the file"));
    // A command sent meanwhile is no part of the download.
    QByteArray answer;
    SendCommand(server, answer);
    form->Button3->click();
    EXPECT_EQ(form->result(), 1);
    // Closing must leave none of the dialog's handlers on the client, which outlives the form; a
    // late event would otherwise reach a destroyed object.
    EXPECT_FALSE(http.OnWorkEnd) << "no event is left to run";
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(messenger.errors.isEmpty());
    ASSERT_EVENTUALLY(answer == "OK");
    // Zero shows that the download's own request was ended too; only the command ran to its
    // answer.
    EXPECT_EQ(http.RunningRequests(), 0);
}
