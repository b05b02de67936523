/*
 * Writes tracks with RawTrackFile::Write and judges the result from outside the writer. Made-up
 * points go in, and the resulting file is parsed by a separate Python script, so a mistake in the
 * writer's record layout cannot cancel itself out in the test. Further tests cover an empty track,
 * a target that cannot be opened, and writes that are killed or refused halfway, after which the
 * file must hold one complete track.
 */
#include "workstation/paths/RawTrackFile.h"
#include "platform/files/SystemReason.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/KillMidWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Gives point n a time n seconds after noon of the start day and lets longitude, speed, flag and
// type vary with n. A record that was shifted, repeated or lost therefore shows up in the printed
// line. The other fields stay constant.
TTrackPoint Point(int n) {
    TTrackPoint point;
    point.REG_TIME = 45356.5 + n / 86400.0;
    point.O_X = 37.5f + n * 0.001f;
    point.O_Y = 55.75f;
    point.O_VEL = float(n % 90);
    point.O_CUR = 180;
    point.O_POW = 12.5f;
    point.O_POW2 = 24;
    point.O_FUEL1 = 10;
    point.O_FUEL2 = 20;
    point.O_FUEL1_2 = 30;
    point.O_FUEL2_2 = 40;
    point.O_RASH = 1.5f;
    point.O_RASH_2 = 2.5f;
    point.Analog[0] = 99; // a charted value, not written
    point.Flags = (n % 2) ? tpNavValid : 0;
    point.O_PTYPE = qint16(n % 3);
    point.O_H = 150;
    return point;
}

// Reads the file with Python's struct module, apart from the writer's own layout.
QString ReadBack(const QString &file) {
    // The formats add up to the 140-byte record: 8 for the time, 40 for ten floats, 80 for twenty
    // more and 12 for the tail. The leading '<' fixes little-endian order without padding. Floats
    // 10 and 11 of the twenty are printed by themselves, and the last column turns 1 if another of
    // them is not zero, as a leaked Analog[0] would be.
    const QString reader = QStringLiteral(R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert len(data) % 140 == 0, len(data)
for i in range(0, len(data), 140):
    r = data[i:i + 140]
    t, = struct.unpack_from('<d', r, 0)
    x, y, v, c, p, p2, f1, f2, f12, f22 = struct.unpack_from('<10f', r, 8)
    univ = struct.unpack_from('<20f', r, 48)
    sw, nav, res, ptype, h = struct.unpack_from('<iBBhf', r, 128)
    others = [u for k, u in enumerate(univ) if k not in (10, 11)]
    print('%.6f %.3f %.2f %g %g %g %g %g %g %g %g %g %g %d %d %d %d %g %d' % (
        t, x, y, v, c, p, p2, f1, f2, f12, f22, univ[10], univ[11], sw, nav, res, ptype, h, any(others)))
)");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), reader, file});
    python.waitForFinished(60000);
    // A failed length assertion ends up in the error output, which is appended here so that the
    // caller's line count or comparison fails with the Python message at hand.
    return QString::fromUtf8(python.readAllStandardOutput()) + QString::fromUtf8(python.readAllStandardError());
}

} // namespace

TEST(RawTrackFileTest, OneRecordPerPointAtItsOffsetsAndAPumpPerThousand) {
    QTemporaryDir dir;
    TTrackPointSet points;
    for (int n = 0; n < 2500; ++n)
        points.push_back(Point(n));
    int pumps = 0;
    QString error;
    const QString file = dir.filePath("track.dat");
    ASSERT_TRUE(RawTrackFile::Write(file, points, [&pumps] { ++pumps; }, error)) << error.toStdString();
    // 2500 records of 140 bytes.
    EXPECT_EQ(QFileInfo(file).size(), 350000);
    // The two full thousands and the started third one each count, so 2500 points give 3 calls.
    EXPECT_EQ(pumps, 3);
    const QStringList lines = ReadBack(file).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2500);
    EXPECT_EQ(lines[0], "45356.500000 37.500 55.75 0 180 12.5 24 10 20 30 40 1.5 2.5 0 0 0 0 150 0");
    // For n = 1001 the time is 1001/86400 = 0.011586 of a day past noon, the speed is 1001 % 90 =
    // 11, the odd n sets the valid flag to 1, and the type is 1001 % 3 = 2.
    EXPECT_EQ(lines[1001], "45356.511586 38.501 55.75 11 180 12.5 24 10 20 30 40 1.5 2.5 0 1 0 2 150 0");
}

TEST(RawTrackFileTest, NoPointsGiveAnEmptyFileAndAnUnwritableTargetFails) {
    QTemporaryDir dir;
    const QString file = dir.filePath("empty.dat");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Old contents make the size check below meaningful: an empty track must replace the file, not
    // leave it alone.
    old.write("older contents");
    old.close();
    QString error;
    int pumps = 0;
    EXPECT_TRUE(RawTrackFile::Write(file, {}, [&pumps] { ++pumps; }, error));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(pumps, 0);
    // The parent folders do not exist, so the write must fail and fill in a reason.
    EXPECT_FALSE(RawTrackFile::Write(dir.filePath("no/such/folder/x.dat"), {Point(1)}, {}, error));
    EXPECT_FALSE(error.isEmpty());
}

// A raw export killed at any point of its write leaves the previous file or
// the new one whole, never a cut one; a full disk keeps the previous file
// and gives the system's reason.
TEST(RawTrackFileTest, TheFileIsReplacedWholeOrNotAtAll) {
    QTemporaryDir dir;
    // A folder of its own lets the listing at the end show exactly what the writes left behind.
    ASSERT_TRUE(QDir(dir.path()).mkdir("kill"));
    const QString file = dir.filePath("kill/sim.dat");
    TTrackPointSet points[2];
    for (int n = 0; n < 20000; ++n) {
        points[0].push_back(Point(n));
        // The second track is the first shifted by one second. Both files are 20000 * 140 =
        // 2800000 bytes long, so a mix of the two could not be told by its size and the contents
        // have to be compared.
        points[1].push_back(Point(n + 1));
    }
    QByteArray whole[2];
    QString error;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RawTrackFile::Write(file, points[i], {}, error));
        whole[i] = FileText(file);
    }
    const std::vector<QByteArray> seen = KillMidWrite(file, 30, whole[0].size(), [&](int round) {
        QString reason;
        RawTrackFile::Write(file, points[round % 2], {}, reason);
    });
    EXPECT_EQ(FirstCutRound(seen, whole), -1);
    // Without any observed round the file still holds the last write of the loop above, which was
    // points[1].
    const QByteArray previous = seen.empty() ? whole[1] : seen.back();

    {
        // Half of the size lets the write begin and then fail partway. The limit object lives in
        // its own block, so it is gone before the file is read back.
        TFileSizeLimit limit(whole[0].size() / 2);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(RawTrackFile::Write(file, points[0], {}, error));
    }
    // EFBIG is the system's error for growing a file past the size limit.
    EXPECT_EQ(error, SystemReason::OfError(EFBIG));
    EXPECT_EQ(FileText(file), previous);
    // Hidden files are listed too, so a temporary file left by a killed or refused write would
    // fail this check.
    EXPECT_EQ(QDir(dir.filePath("kill")).entryList(QDir::Files | QDir::Hidden), QStringList{"sim.dat"});
}
