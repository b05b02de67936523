#include "platform/files/AtomicFile.h"
#include "platform/files/TemporaryFiles.h"
#include "tests/support/FileText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number of a process that has ended.
pid_t GonePid() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// Only hidden temporaries of the program's own naming whose writer is gone
// are taken: a running writer's file and the user's own files stay.
TEST(TemporaryFiles, OnlyWhatAWriterThatIsGoneLeftIsRemoved) {
    const QString gone = QString::number(GonePid());
    const QString alive = QString::number(getpid());
    QTemporaryDir dir;
    const QStringList abandoned = {".r.xlsx.part-" + gone + "-a1B2c3", ".r.ods.part-" + gone + "-a1B2c3.Zz9yY8"};
    const QStringList kept = {".r.xlsx.part-" + alive + "-a1B2c3", "r.xlsx.part-" + gone + "-a1B2c3",
                              ".r.xlsx.part-" + gone + "-a1B2", ".r.xlsx.part-x" + gone + "-a1B2c3",
                              ".hidden.part-" + gone, "r.xlsx", ".~lock.r.xlsx#"};
    for (const QString &name : abandoned + kept)
        ASSERT_TRUE(WriteFileText(dir.filePath(name), "x"));
    for (const QString &name : abandoned)
        EXPECT_TRUE(TemporaryFiles::IsAbandoned(name)) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_FALSE(TemporaryFiles::IsAbandoned(name)) << name.toStdString();

    // A file replaced beside them clears the folder of what was abandoned.
    ASSERT_TRUE(TAtomicFile(dir.filePath("cache"), TAtomicFile::NoSync).Commit("data"));
    QStringList expected = kept;
    expected << "cache";
    expected.sort();
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, expected);
}
