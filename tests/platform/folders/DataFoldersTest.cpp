/*
 * Checks where the program keeps its data: below XDG_DATA_HOME, else below the home folder's
 * default, else beside the program. The tests steer FindDataFolders through environment variables,
 * which belong to the whole process, so the fixture saves them before each test and puts them back
 * after it.
 */
#include "platform/folders/DataFolders.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDataHome = qgetenv("XDG_DATA_HOME");
        savedHome = qgetenv("HOME");
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", savedDataHome);
        qputenv("HOME", savedHome);
    }

    QTemporaryDir dir;
    QByteArray savedDataHome;
    QByteArray savedHome;
};

} // namespace

TEST_F(DataFoldersTest, ProgramFolderIsTheFolderOfTheRunningProgram) {
    // The canonical path is expected, with symbolic links resolved.
    EXPECT_EQ(ProgramFolder(), QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
}

TEST_F(DataFoldersTest, FoldersLieBelowTheDataHome) {
    // The slash at the end must not turn up doubled in the folders found.
    qputenv("XDG_DATA_HOME", dir.filePath("data/").toUtf8());
    DataFolders folders = FindDataFolders();
    EXPECT_EQ(folders.user, dir.filePath("data/Kalvisto/Dispatcher"));
    EXPECT_EQ(folders.common, dir.filePath("data/Kalvisto"));
    // Looking for the folders creates the data home itself but nothing below it.
    EXPECT_TRUE(QFileInfo(dir.filePath("data")).isDir());
    EXPECT_FALSE(QFileInfo::exists(folders.common));

    // A relative data home is not one: the home folder's default applies.
    qputenv("XDG_DATA_HOME", "relative/data");
    qputenv("HOME", dir.filePath("home").toUtf8());
    folders = FindDataFolders();
    EXPECT_EQ(folders.user, dir.filePath("home/.local/share/Kalvisto/Dispatcher"));
    EXPECT_EQ(folders.common, dir.filePath("home/.local/share/Kalvisto"));
}

TEST_F(DataFoldersTest, WithoutAUsableDataHomeTheProgramFolderServes) {
    const DataFolders besideProgram{ProgramFolder() + "/Dispatcher", ProgramFolder()};
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    DataFolders folders = FindDataFolders();
    EXPECT_EQ(folders.user, besideProgram.user);
    EXPECT_EQ(folders.common, besideProgram.common);

    // A plain file where a parent folder would have to be: the data home is absolute but cannot be
    // created, so it is passed over like a missing one.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_HOME", dir.filePath("file/data").toUtf8());
    folders = FindDataFolders();
    EXPECT_EQ(folders.user, besideProgram.user);
    EXPECT_EQ(folders.common, besideProgram.common);
}

TEST_F(DataFoldersTest, ForceDirectoriesCreatesMissingParents) {
    const QString deep = dir.filePath("user/Zones/Иванов И.И.");
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A folder that already exists counts as success, so callers need not check first.
    EXPECT_TRUE(ForceDirectories(deep));
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // A file in the path and an empty path both give false.
    EXPECT_FALSE(ForceDirectories(dir.filePath("file/below")));
    EXPECT_FALSE(ForceDirectories(""));
}
