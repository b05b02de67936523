/*
 * Derives the package's file names and version text from a release, words status codes and
 * progress for the update dialog, and decides whether a downloaded package may be kept.
 * DigestFromSumText first picks the digest out of the published checksum text. Refusal, for a body
 * in memory, or FileRefusal, for a file on disk, then passes size and digest to one shared helper,
 * so both judge in the same order with the same messages. An empty result means accepted.
 */
#include "UpdateRelease.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <QList>
#include <QRegularExpression>

namespace {
QString tr(const char *text)
{
    // The dialog's translation context is named here because these free functions have no class
    // context of their own.
    return QCoreApplication::translate("TUpdateForm", text);
}
} // namespace

QString TUpdateRelease::BaseName() const
{
    QStringList parts;
    for (const int part : Version)
        parts << QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
    return parts.join(u'_') + u'_' + ChTime.date().toString(QStringLiteral("dd_MM_yyyy"));
}

QString TUpdateRelease::DownloadFileName() const
{
    return BaseName() + QStringLiteral(".zip");
}

QString TUpdateRelease::VersionText() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Version[0]).arg(Version[1]).arg(Version[2]).arg(Version[3]);
}

QString UpdateTexts::HttpStatusText(int code)
{
    if (code >= 300 && code <= 307)
        return QStringLiteral("Redirected");
    static const QList<int> badRequest{400, 402, 405, 406, 409, 410, 411, 412, 413, 414, 415,
                                       416, 417, 418, 419, 422, 425, 426, 449};
    if (badRequest.contains(code))
        return tr("Bad request");
    switch (code) {
    case 401: return tr("Not authorized");
    case 403: return tr("Forbidden");
    case 404: return tr("Not found");
    case 407: return tr("Require proxy authentication");
    case 408: return tr("Timeout expired");
    case 456: return tr("Not correctable error");
    case 500: return tr("Internal server error");
    case 501: return tr("Not implemented");
    case 502: return tr("Bad gateway");
    case 503: return tr("Service is unavailable");
    case 504: return tr("The gateway does not respond");
    // A code listed nowhere above, such as 429, is shown as its bare number.
    default: return QString::number(code);
    }
}

int UpdateTexts::ProgressUnits(qint64 bytes)
{
    // Rounding by the remainder: 1499 bytes give 1 unit, 1500 give 2.
    return int(bytes / 1000 + (bytes % 1000 >= 500 ? 1 : 0));
}

QByteArray UpdatePackage::DigestFromSumText(const QByteArray &text, const QString &fileName)
{
    // Group 1 is the digest, group 2 the optional name after blanks and an optional "*". The lazy
    // name leaves trailing blanks, such as the CR of a CR LF line, to the end of the pattern.
    static const QRegularExpression line(QStringLiteral("^([0-9a-fA-F]{64})(?:\\s+\\*?(.*?))?\\s*$"));
    const QStringList lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &l : lines) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(2);
        // A digest without a name counts only when it stands on the single non-empty line; a named
        // one must match fileName exactly.
        if (name.isEmpty() ? lines.size() == 1 : name == fileName)
            return m.captured(1).toLower().toLatin1();
    }
    return {};
}

namespace {
QString SizeAndDigestRefusal(qint64 size, qint64 expectedSize, const QByteArray &digest,
                             const std::function<QByteArray()> &sha256)
{
    if (size != expectedSize)
        return tr("The file size %1 differs from the release size %2!").arg(size).arg(expectedSize);
    if (digest.isEmpty())
        return tr("The update server publishes no checksum of the file!");
    // The hash is computed last, through the callback, so a wrong size or a missing digest is
    // refused without reading the package.
    if (sha256().toHex() != digest.toLower())
        return tr("The file checksum does not match the one the update server publishes!");
    return {};
}
} // namespace

QString UpdatePackage::Refusal(const QByteArray &body, qint64 expectedSize, const QByteArray &digest)
{
    return SizeAndDigestRefusal(body.size(), expectedSize, digest,
                                [&body] { return QCryptographicHash::hash(body, QCryptographicHash::Sha256); });
}

QString UpdatePackage::FileRefusal(const QString &path, qint64 expectedSize, const QByteArray &digest)
{
    QFile file(path);
    // A file that cannot be opened gets size -1, which no real package has, so the size check
    // refuses it.
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : -1;
    return SizeAndDigestRefusal(size, expectedSize, digest, [&file] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result();
    });
}
