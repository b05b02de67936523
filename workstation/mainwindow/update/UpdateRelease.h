#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>

// The newest release of the workstation as the server describes it in its
// updates table, and the names derived from it.
struct TUpdateRelease {
    QDateTime ChTime;
    std::array<int, 4> Version{};
    QString Comment;
    qint64 DSize = 0;

    // "01_05_07_09_03_11_2011": each version part with at least two digits,
    // then the release date.
    QString BaseName() const;
    // The package keeps its download name: it is handed to the desktop, never run.
    QString DownloadFileName() const;
    QString InstallerFileName() const { return DownloadFileName(); }
    // Where the update server publishes the package's SHA-256.
    QString DigestFileName() const { return DownloadFileName() + QStringLiteral(".sha256"); }
    QString VersionText() const;
};

namespace UpdateTexts {
// The text of an HTTP status code in the update dialog's messages.
QString HttpStatusText(int code);
// Progress of a download in units of 1000 bytes, rounded half up.
int ProgressUnits(qint64 bytes);
}

// Checks a downloaded package against the release before it is kept.
namespace UpdatePackage {
// The digest of a "sha256sum" line for fileName (or the only line of the
// text); empty when the text holds none.
QByteArray DigestFromSumText(const QByteArray &text, const QString &fileName);
// Empty when the body has the release's size and the digest; otherwise why not.
QString Refusal(const QByteArray &body, qint64 expectedSize, const QByteArray &digest);
// The same for a package file, read piece by piece.
QString FileRefusal(const QString &path, qint64 expectedSize, const QByteArray &digest);
}
