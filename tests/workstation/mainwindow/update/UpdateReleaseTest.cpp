/*
 * Checks how a release's version and date become file names, how HTTP codes and byte counts become
 * status texts and progress units, and how a package body is accepted or refused. Acceptance takes
 * two steps: DigestFromSumText picks the SHA-256 digest for a given file name out of a sum file's
 * text, and Refusal then holds the body against the expected size and that digest, an empty result
 * meaning the package is kept.
 */
#include "workstation/mainwindow/update/UpdateRelease.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include "tests/support/MemoryBound.h"

namespace {
// The time of day is fixed at 14:30 and shows up in none of the expected names; the date part
// alone does.
TUpdateRelease release(std::array<int, 4> version, QDate date)
{
    TUpdateRelease r;
    r.Version = version;
    r.ChTime = QDateTime(date, QTime(14, 30));
    return r;
}
} // namespace

TEST(UpdateRelease, NamesTheReleasePackage)
{
    const TUpdateRelease r = release({1, 5, 7, 9}, QDate(2011, 11, 3));
    EXPECT_EQ(r.BaseName(), QStringLiteral("01_05_07_09_03_11_2011"));
    EXPECT_EQ(r.DownloadFileName(), QStringLiteral("01_05_07_09_03_11_2011.zip"));
    EXPECT_EQ(r.InstallerFileName(), r.DownloadFileName());
    EXPECT_EQ(r.DigestFileName(), QStringLiteral("01_05_07_09_03_11_2011.zip.sha256"));
    EXPECT_EQ(r.VersionText(), QStringLiteral("1.5.7.9"));
    // Version parts are padded to two digits but not cut, so 0 gives 00 and 1000 stays 1000. The
    // date follows as day, month, year.
    EXPECT_EQ(release({12, 123, 0, 1000}, QDate(2020, 1, 31)).BaseName(), QStringLiteral("12_123_00_1000_31_01_2020"));
}

TEST(UpdateRelease, StatusTextsAndProgressUnits)
{
    const std::pair<int, const char *> statuses[] = {
        {300, "Redirected"}, {302, "Redirected"}, {307, "Redirected"}, {308, "308"},
        {400, "Bad request"}, {409, "Bad request"}, {419, "Bad request"}, {420, "420"},
        {449, "Bad request"}, {401, "Not authorized"}, {404, "Not found"}, {408, "Timeout expired"},
        {456, "Not correctable error"}, {504, "The gateway does not respond"}, {505, "505"},
    };
    for (const auto &[code, text] : statuses)
        EXPECT_EQ(UpdateTexts::HttpStatusText(code), QString::fromLatin1(text)) << code;
    EXPECT_EQ(UpdateTexts::ProgressUnits(0), 0);
    EXPECT_EQ(UpdateTexts::ProgressUnits(499), 0);
    // Bytes are rounded to the nearest thousand: 499 gives 0, 500 gives 1 and 123456 gives 123.
    EXPECT_EQ(UpdateTexts::ProgressUnits(500), 1);
    EXPECT_EQ(UpdateTexts::ProgressUnits(123'456), 123);
}

TEST(UpdateRelease, KeepsOnlyAPackageOfTheRightSizeAndDigest)
{
    const QByteArray body("package body");
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
    const QString name = QStringLiteral("01_05_07_09_03_11_2011.zip");

    EXPECT_EQ(UpdatePackage::DigestFromSumText(digest + "  " + name.toUtf8() + "\n", name), digest);
    // An upper-case digest comes back in lower case, and the asterisk that sha256sum puts before a
    // name in binary mode is not part of the name.
    EXPECT_EQ(UpdatePackage::DigestFromSumText(digest.toUpper() + " *" + name.toUtf8(), name), digest);
    EXPECT_EQ(UpdatePackage::DigestFromSumText(digest + "\n", name), digest) << "a lone digest";
    EXPECT_TRUE(UpdatePackage::DigestFromSumText(digest + "  other.zip\n", name).isEmpty());
    EXPECT_TRUE(UpdatePackage::DigestFromSumText("<html>Not found</html>", name).isEmpty());

    EXPECT_TRUE(UpdatePackage::Refusal(body, body.size(), digest).isEmpty());
    EXPECT_TRUE(UpdatePackage::Refusal(body, body.size(), digest.toUpper()).isEmpty());
    EXPECT_FALSE(UpdatePackage::Refusal(body, body.size() + 1, digest).isEmpty()) << "wrong size";
    EXPECT_FALSE(UpdatePackage::Refusal(body, body.size(), QByteArray()).isEmpty()) << "no digest";
    QByteArray other = digest;
    // Changing one hex digit keeps the length and form valid, so the refusal must come from
    // comparing the digests.
    other[0] = other[0] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(UpdatePackage::Refusal(body, body.size(), other).isEmpty()) << "wrong digest";
}

// A digest file from a hostile or broken server gives a digest of the
// right form or none, in memory of its size.
TEST(UpdateRelease, HostileDigestFilesGiveADigestOrNone)
{
    const QString name = QStringLiteral("01_05_07_09_03_11_2011.zip");
    const QByteArray digest(64, 'a');
    const struct {
        const char *name;
        QByteArray text;
        bool found;
    } cases[] = {
        {"empty", "", false},
        {"cut", digest.left(40), false},
        {"shifted", "\x01\x02" + digest + "  " + name.toUtf8(), false},
        {"not hex", QByteArray(64, 'z') + "  " + name.toUtf8(), false},
        {"binary", QByteArray(100000, '\0'), false},
        {"many lines", QByteArray("x  other.zip\n").repeated(100000) + digest + "  " + name.toUtf8(), true},
    };
    for (const auto &c : cases) {
        const int outcome = MemoryBound::Run(64 << 20, [&] {
            const QByteArray read = UpdatePackage::DigestFromSumText(c.text, name);
            // Gives 0 when a 64-digit result appears exactly where the case expects one and
            // anything non-empty equals the digest, otherwise 10. The bound of 64 << 20 is 64 MiB,
            // against about 1.3 MB for the longest text.
            return (read.size() == 64) == c.found && (read.isEmpty() || read == digest) ? 0 : 10;
        });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}
