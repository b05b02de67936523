#include "UpdateDownload.h"

#include "platform/files/SystemReason.h"
#include "platform/http/SwinHttp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <utility>

namespace {
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    error = SystemReason::OfFile(file);
    return false;
}

// The digest file is one line beside the package.
constexpr qint64 DigestAnswerLimit = 4096;
// A request ends within its bound whatever the server does; the package's
// bound gives a slow link this pace, and a stalled one no more.
constexpr qint64 SlowestBytesPerSecond = 8 * 1024;
} // namespace

TUpdateDownload::TUpdateDownload(TSwinHttp &http, TUpdateRelease release, QString updatesFolder, QString server,
                                 QObject *parent)
    : QObject(parent), m_http(http), m_release(std::move(release)), m_folder(std::move(updatesFolder)),
      m_server(std::move(server))
{
}

TUpdateDownload::~TUpdateDownload()
{
    Stop();
}

QString TUpdateDownload::Address() const
{
    // The addresses offered end in "/" or not; either way one joins the name.
    QString server = m_server.trimmed();
    while (server.endsWith(u'/'))
        server.chop(1);
    return server + u'/' + m_release.DownloadFileName();
}

QString TUpdateDownload::PackagePath() const
{
    return QDir(m_folder).filePath(m_release.InstallerFileName());
}

// The package arrives here and becomes the package only once it is checked.
QString TUpdateDownload::PartPath() const
{
    return PackagePath() + QStringLiteral(".part");
}

QString TUpdateDownload::DigestPath() const
{
    return QDir(m_folder).filePath(m_release.DigestFileName());
}

bool TUpdateDownload::PackageKept() const
{
    return QFile::exists(PackagePath());
}

QByteArray TUpdateDownload::KeptDigest() const
{
    return UpdatePackage::DigestFromSumText(ReadFile(DigestPath()), m_release.DownloadFileName());
}

QString TUpdateDownload::CheckKept() const
{
    return UpdatePackage::FileRefusal(PackagePath(), m_release.DSize, KeptDigest());
}

void TUpdateDownload::Discard() const
{
    QFile::remove(PackagePath());
    QFile::remove(PartPath());
    QFile::remove(DigestPath());
}

void TUpdateDownload::Start()
{
    Stop();
    const QUrl url(Address());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        Fail(tr("The update server address must begin with http:// or https://"));
        return;
    }
    QDir().mkpath(m_folder);
    m_http.OnWorkBegin = [this](TSwinHttp *, qint64) { emit Started(UpdateTexts::ProgressUnits(m_release.DSize)); };
    m_http.OnWork = [this](TSwinHttp *, qint64 received, qint64) { emit Progress(UpdateTexts::ProgressUnits(received)); };
    m_http.OnWorkEnd = [this](TSwinHttp *) { PackageDone(); };
    // Streamed to its file and stopped once it passes the release's size, so
    // a server that sends more cannot fill the disk.
    m_http.BodyFile = PartPath();
    m_http.MaxBodyBytes = m_release.DSize;
    if (m_http.TimeoutMs > 0) {
        const qint64 pacedMs = std::max<qint64>(m_release.DSize, 0) / SlowestBytesPerSecond * 1000;
        m_http.TotalTimeoutMs =
            int(std::min<qint64>(m_http.TimeoutMs + pacedMs, std::numeric_limits<int>::max()));
    }
    Request(Address());
}

void TUpdateDownload::Stop()
{
    if (!m_request)
        return;
    m_http.Cancel(*std::exchange(m_request, std::nullopt));
    QFile::remove(PartPath());
}

// The request keeps what it was started with; the shared client gets its
// settings back at once, so that no other user's request runs with them.
void TUpdateDownload::Request(const QString &address)
{
    m_request = m_http.Get(address);
    m_http.OnWorkBegin = nullptr;
    m_http.OnWork = nullptr;
    m_http.OnWorkEnd = nullptr;
    m_http.MaxBodyBytes = TSwinHttp::DefaultMaxBodyBytes;
    m_http.TotalTimeoutMs = 0;
    m_http.BodyFile.clear();
}

void TUpdateDownload::PackageDone()
{
    m_request.reset();
    if (!m_http.Result().Answered()) {
        Fail(m_http.ErrorText());
        return;
    }
    if (m_http.StatusCode() != 200) {
        Fail(tr("HTTP error: ") + UpdateTexts::HttpStatusText(m_http.StatusCode()));
        return;
    }
    if (QFileInfo(PartPath()).size() == 0) {
        Fail(tr("The file size is insufficient!"));
        return;
    }
    m_http.OnWorkEnd = [this](TSwinHttp *) { DigestDone(); };
    m_http.MaxBodyBytes = DigestAnswerLimit;
    Request(Address() + QStringLiteral(".sha256"));
}

void TUpdateDownload::DigestDone()
{
    m_request.reset();
    const QByteArray sums = m_http.StatusCode() == 200 ? m_http.Content() : QByteArray();
    const QByteArray digest = UpdatePackage::DigestFromSumText(sums, m_release.DownloadFileName());
    const QString refusal = UpdatePackage::FileRefusal(PartPath(), m_release.DSize, digest);
    if (!refusal.isEmpty()) {
        Fail(refusal);
        return;
    }
    QString error;
    QFile::remove(PackagePath());
    if (!WriteFile(DigestPath(), digest + "  " + m_release.DownloadFileName().toUtf8() + '\n', error)) {
        Fail(error);
        return;
    }
    QFile part(PartPath());
    if (!part.rename(PackagePath())) {
        Fail(SystemReason::OfFile(part));
        return;
    }
    emit Finished(QString());
}

void TUpdateDownload::Fail(const QString &error)
{
    Discard();
    emit Finished(error);
}
