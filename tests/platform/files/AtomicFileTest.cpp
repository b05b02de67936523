/*
 * Checks that TAtomicFile replaces a file whole or leaves it as it was. Writes are made to fail by
 * a file size limit of 1000 bytes, held by an object that lives only for the failing step. After
 * each step the tests look at the target's contents, at the reason given and, where it matters, at
 * the permissions and the other files in the folder. Commit may follow an explicit Open or do the
 * opening itself, and both ways are covered.
 */
#include "platform/files/AtomicFile.h"
#include "platform/files/SystemReason.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

unsigned Mode(const QString &path) {
    // Masks off the file type and keeps the permission bits. A file that cannot be examined gives
    // 0.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

struct ShortWriteCase {
    const char *name;
    qsizetype size; // of the new contents, against a limit of 1000 bytes
    // Calls Open before Commit, as a caller does who wants to know early whether the target can be
    // written.
    bool openFirst;
    bool previousFile;
};

} // namespace

// Contents under the write buffer's size are where a buffered save file
// took the cut file as whole; larger ones go through several writes.
TEST(AtomicFileTest, AShortWriteFailsWithTheSystemsReasonAndKeepsThePreviousFile) {
    const ShortWriteCase cases[] = {
        {"smaller than a write buffer", 4000, false, true},
        {"larger than a write buffer", 100000, false, true},
        {"opened before the contents were made", 4000, true, true},
        {"no previous file", 4000, false, false},
    };
    // 13 bytes with a zero among them, ten times over: the comparison of all 130 would notice a
    // file cut at the zero.
    const QByteArray previous = QByteArray("old\0contents\n", 13).repeated(10);
    for (const ShortWriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("target.bin");
        if (c.previousFile) {
            // Written before the limit is in force, so that only the commit meets it.
            ASSERT_TRUE(WriteFileText(path, previous));
        }
        TAtomicFile file(path);
        {
            TFileSizeLimit limit(1000);
            ASSERT_TRUE(limit.Active());
            if (c.openFirst) {
                ASSERT_TRUE(file.Open());
            }
            EXPECT_FALSE(file.Commit(QByteArray(c.size, 'x')));
        }
        // The reason stays readable after the limit has gone.
        EXPECT_EQ(file.ErrorString(), SystemReason::OfError(EFBIG));
        // With no previous file a failed commit must leave none at all, not an empty or partial
        // one.
        EXPECT_EQ(FileText(path), c.previousFile ? previous : QByteArray("<missing>"));
    }
}

TEST(AtomicFileTest, CompleteContentsReplaceThePreviousFileAndNoTemporaryFileStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath("target.bin");
    ASSERT_TRUE(WriteFileText(path, "old"));
    {
        // Fails first, so that the listing at the end also covers what a failed commit might leave
        // behind.
        TAtomicFile failing(path);
        TFileSizeLimit limit(1000);
        EXPECT_FALSE(failing.Commit(QByteArray(4000, 'x')));
    }
    const QByteArray contents(50000, 'n');
    EXPECT_TRUE(TAtomicFile(path).Commit(contents));
    EXPECT_EQ(FileText(path), contents);
    // Empty contents are a proper replacement, not an error: the 50000 bytes give way to an empty
    // file.
    EXPECT_TRUE(TAtomicFile(path).Commit({}));
    EXPECT_EQ(FileText(path), QByteArray());
    // Hidden files are listed too, since the temporary files have names that start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.bin"});
}

TEST(AtomicFileTest, ATargetThatCannotBeWrittenIsKnownAtOpen) {
    QTemporaryDir dir;
    TAtomicFile file(dir.filePath("missing/target.bin"));
    // The parent folder does not exist, so Open already fails with a reason. A Commit after that
    // fails too, and neither of them creates the folder.
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.ErrorString().isEmpty());
    EXPECT_FALSE(file.Commit("x"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

// The ways of reaching the disk differ only in when the bytes are synced:
// each replaces whole or not at all, keeps the target's permissions, gives
// a new file the usual ones and leaves no temporary file.
TEST(AtomicFileTest, EveryWayOfSyncingReplacesWholeAndKeepsPermissions) {
    const struct {
        const char *name;
        TAtomicFile::TSync sync;
    } cases[] = {{"durable", TAtomicFile::Durable}, {"synced later", TAtomicFile::SyncLater},
                 {"not synced", TAtomicFile::NoSync}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("target.bin");
        ASSERT_TRUE(WriteFileText(path, "old"));
        // Unlike the 0644 a new file gets under the common umask of 022, so permissions that were
        // reset instead of kept would show.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        {
            TFileSizeLimit limit(1000);
            ASSERT_TRUE(limit.Active());
            TAtomicFile failing(path, c.sync);
            EXPECT_FALSE(failing.Commit(QByteArray(4000, 'x')));
            EXPECT_EQ(failing.ErrorString(), SystemReason::OfError(EFBIG));
        }
        EXPECT_EQ(FileText(path), QByteArray("old"));

        const QByteArray contents(50000, 'n');
        TAtomicFile opened(path, c.sync);
        ASSERT_TRUE(opened.Open());
        EXPECT_TRUE(opened.Commit(contents));
        EXPECT_EQ(FileText(path), contents);
        EXPECT_EQ(Mode(path), 0640u);

        const QString fresh = dir.filePath("fresh.bin");
        EXPECT_TRUE(TAtomicFile(fresh, c.sync).Commit("new"));
        ASSERT_TRUE(WriteFileText(dir.filePath("plain.bin"), "plain"));
        // Compared with a file written the plain way rather than with a fixed number, so the test
        // holds under any umask.
        EXPECT_EQ(Mode(fresh), Mode(dir.filePath("plain.bin")));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"fresh.bin", "plain.bin", "target.bin"}));

        TAtomicFile missing(dir.filePath("missing/target.bin"), c.sync);
        EXPECT_FALSE(missing.Open());
        EXPECT_FALSE(missing.ErrorString().isEmpty());
    }
}
