#include "workstation/mainwindow/update/UpdateDownload.h"

#include "platform/http/SwinHttp.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/live/CommandGateway.h"
#include "tests/platform/http/TestHttpServer.h"
#include "tests/support/Eventually.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One line as sha256sum writes it: the hex digest, two spaces, the file name.
QByteArray Sha256Line(const QByteArray &body, const QString &name)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "  " + name.toUtf8() + "\n";
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class UpdateDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Version and date make up the package name: two digits for each of these parts, then day,
        // month and year, giving 01_05_07_09_03_11_2011.zip.
        release.Version = {1, 5, 7, 9};
        release.ChTime = QDateTime(QDate(2011, 11, 3), QTime(0, 0));
        release.DSize = body.size();
        // Port 0 lets the system choose a free port.
        ASSERT_TRUE(standin.Listen(0));
    }

    // The stand-in's HTTP server serving the folder `served`.
    QString StandinServer() { return QStringLiteral("http://127.0.0.1:%1/updates").arg(standin.Port()); }

    // Runs one download to its end; returns its error text.
    QString Download(const QString &server)
    {
        TUpdateDownload download(http, release, updates, server);
        // The spies are connected before Start, so no early signal is missed.
        QSignalSpy finished(&download, &TUpdateDownload::Finished);
        QSignalSpy units(&download, &TUpdateDownload::Progress);
        download.Start();
        // A failed assertion returns without a value from the function it stands in, which one
        // returning QString cannot do; the lambda gives it a void one.
        [&] { ASSERT_EVENTUALLY(finished.count() == 1); }();
        lastUnits = units.isEmpty() ? -1 : units.last().first().toInt();
        return finished.isEmpty() ? QStringLiteral("never finished") : finished.first().first().toString();
    }

    QStringList Kept() const { return QDir(updates).entryList(QDir::Files); }

    QByteArray body = QByteArray(123'456, 'p');
    TUpdateRelease release;
    // The order matters: the two paths below are made from dir when the fixture is built, and the
    // gateway needs the server before it.
    QTemporaryDir dir;
    QString served = dir.filePath("served");
    QString updates = dir.filePath("common/Updates");
    LoopbackHttpServer standin;
    CommandGateway gateway{standin, 0, [](quint64, int) { return std::nullopt; }, served, [](const QString &) {}};
    TSwinHttp http;
    int lastUnits = -1;
};

} // namespace

TEST_F(UpdateDownloadTest, KeepsAVerifiedPackageFromTheStandin)
{
    const QString name = QStringLiteral("01_05_07_09_03_11_2011.zip");
    QDir().mkpath(served);
    Write(QDir(served).filePath(name), body);
    Write(QDir(served).filePath(name + ".sha256"), Sha256Line(body, name));

    EXPECT_EQ(Download(StandinServer()), QString());
    EXPECT_EQ(lastUnits, 123) << "progress in units of 1000 bytes";
    // An object that was never started finds the package the first one left on disk.
    TUpdateDownload kept(http, release, updates, StandinServer());
    EXPECT_EQ(kept.Address(), StandinServer() + "/" + name);
    ASSERT_TRUE(kept.PackageKept());
    EXPECT_EQ(kept.CheckKept(), QString());
    QFile file(kept.PackagePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);

    Write(kept.PackagePath(), body + "x");
    EXPECT_FALSE(kept.CheckKept().isEmpty()) << "a package changed since is refused at install";
}

TEST_F(UpdateDownloadTest, TheServerAddressAndTheNameJoinWithOneSlash)
{
    const QString name = QStringLiteral("01_05_07_09_03_11_2011.zip");
    QDir().mkpath(served);
    Write(QDir(served).filePath(name), body);
    Write(QDir(served).filePath(name + ".sha256"), Sha256Line(body, name));
    for (const QString &suffix : {QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("/ ")}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString server = StandinServer() + suffix;
        EXPECT_EQ(TUpdateDownload(http, release, updates, server).Address(), StandinServer() + "/" + name);
        // Clears the package of the last round, so that each suffix starts with an empty folder.
        QDir(updates).removeRecursively();
        EXPECT_EQ(Download(server), QString());
    }
}

TEST_F(UpdateDownloadTest, RefusesWhatIsNotTheRelease)
{
    // The download steps build on each other and leave one thing wrong at a time: no digest, the
    // digest of other bytes, then the right digest with a size one byte off.
    const QString name = QStringLiteral("01_05_07_09_03_11_2011.zip");
    QDir().mkpath(served);
    Write(QDir(served).filePath(name), body);
    EXPECT_FALSE(Download(StandinServer()).isEmpty()) << "no digest published";
    EXPECT_TRUE(Kept().isEmpty());

    Write(QDir(served).filePath(name + ".sha256"), Sha256Line("other", name));
    EXPECT_FALSE(Download(StandinServer()).isEmpty()) << "wrong digest";
    EXPECT_TRUE(Kept().isEmpty());

    Write(QDir(served).filePath(name + ".sha256"), Sha256Line(body, name));
    release.DSize = body.size() + 1;
    EXPECT_FALSE(Download(StandinServer()).isEmpty()) << "wrong size";
    EXPECT_TRUE(Kept().isEmpty());

    EXPECT_EQ(Download(QStringLiteral("file:///etc")),
              QStringLiteral("The update server address must begin with http:// or https://"));
}

TEST_F(UpdateDownloadTest, ReportsTheHttpStatus)
{
    TTestHttpServer server;
    // 302 is reported and not followed, 420 has no text of its own and shows its number, and a 200
    // with no bytes counts as too short.
    const std::pair<int, const char *> cases[] = {{404, "HTTP error: Not found"},
                                                  {302, "HTTP error: Redirected"},
                                                  {420, "HTTP error: 420"},
                                                  {200, "The file size is insufficient!"}};
    for (const auto &[status, text] : cases) {
        server.SetAnswer("/u/01_05_07_09_03_11_2011.zip", TAnswer{status, QByteArray()});
        EXPECT_EQ(Download(server.Url("/u")), QString::fromLatin1(text)) << status;
        EXPECT_TRUE(Kept().isEmpty());
    }
}

TEST_F(UpdateDownloadTest, AStoppedDownloadReportsNothing)
{
    TTestHttpServer server;
    server.SetAnswer("/u/01_05_07_09_03_11_2011.zip", TAnswer{200, body, TAnswer::Send::Part});
    auto download = std::make_unique<TUpdateDownload>(http, release, updates, server.Url("/u"));
    QSignalSpy started(download.get(), &TUpdateDownload::Started);
    QSignalSpy finished(download.get(), &TUpdateDownload::Finished);
    download->Start();
    ASSERT_EVENTUALLY(started.count() == 1);
    EXPECT_EQ(started.first().first().toInt(), 123);
    // Destroys the object in mid-download, which the partial answer keeps from finishing.
    download.reset();
    EXPECT_FALSE(http.OnWorkEnd) << "no handler is left on the client";
    EXPECT_EQ(finished.count(), 0);
}

// A package that goes on past the release's size, one that never ends and
// one cut off by the time-out are stopped with a reason; nothing is kept.
TEST_F(UpdateDownloadTest, AnOverlongOrCutPackageIsStoppedAndNothingKept)
{
    TTestHttpServer server;
    // Half a second keeps the case that waits for the time-out short.
    http.TimeoutMs = 500;
    const QString path = QStringLiteral("/u/01_05_07_09_03_11_2011.zip");
    const std::pair<TAnswer, const char *> cases[] = {
        {TAnswer{200, body + QByteArray(100'000, 'x')}, "longer than"},
        {TAnswer{200, {}, TAnswer::Send::Endless}, "longer than"},
        {TAnswer{200, body, TAnswer::Send::Part}, "No answer"},
    };
    for (const auto &[answer, reason] : cases) {
        SCOPED_TRACE(reason);
        server.SetAnswer(path.toLatin1(), answer);
        // mid(3) drops "/u/" and leaves the file name. The digest is that of the right package, so
        // a missing digest cannot be the reason for the refusal.
        server.SetAnswer((path + ".sha256").toLatin1(), TAnswer{200, Sha256Line(body, path.mid(3))});
        const QString error = Download(server.Url("/u"));
        EXPECT_TRUE(error.contains(QLatin1String(reason))) << error.toStdString();
        EXPECT_TRUE(Kept().isEmpty()) << Kept().join(' ').toStdString();
        // Surplus bytes must not push the progress past the 123 units of the release.
        EXPECT_LE(lastUnits, UpdateTexts::ProgressUnits(release.DSize));
    }
}
