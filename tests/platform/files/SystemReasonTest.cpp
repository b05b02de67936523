/*
 * Checks the texts SystemReason gives for failed file work, in Russian and in English. The first
 * test feeds error numbers in directly; the second makes real files fail and asks for the reason
 * from the file object. Both switch the language of the whole process and set it back to English
 * at the end, for the tests that follow.
 */
#include "platform/files/SystemReason.h"
#include "platform/i18n/Translation.h"
#include "tests/support/FileText.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The reasons a file's writing meets, in the program's language and never
// in the system's.
TEST(SystemReason, TheReasonsAFileWriteMeetsAreInTheProgramsLanguage) {
    // A guard rather than a last line, because a failed ASSERT leaves the test early and must not
    // leave it in Russian.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // The last entry stands for errors without a text of their own: they get a general sentence
    // with the number in it.
    const struct {
        int error;
        const char *english;
        const char *russian;
    } cases[] = {
        {ENOSPC, "No space left on the disk", "На диске не осталось места"},
        {EISDIR, "It is a folder, not a file", "Это папка, а не файл"},
        {EROFS, "The disk is read-only", "Диск доступен только для чтения"},
        {EACCES, "No rights to the file or its folder", "Нет прав на файл или его папку"},
        {EDQUOT, "The disk quota is used up", "Дисковая квота исчерпана"},
        {EFBIG, "The file is too large", "Файл слишком большой"},
        {EIO, "The disk failed to read or write", "Ошибка чтения или записи диска"},
        {ENOENT, "No such file or folder", "Нет такого файла или папки"},
        {ENOTDIR, "A part of the path is not a folder", "Часть пути не является папкой"},
        {EPERM, "The operation is not permitted", "Операция не разрешена"},
        {EMFILE, "Too many files are open", "Открыто слишком много файлов"},
        {ENAMETOOLONG, "The file name is too long", "Слишком длинное имя файла"},
        {EBADMSG, "System error %1", "Системная ошибка %1"},
    };
    for (const char *language : {"ru", "en"}) {
        ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(language)));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.error);
            // Comparing with a std::string compares the letters, not the pointers. Only the
            // general sentence has a %1 to fill; arg returns the other texts unchanged.
            const QString expected =
                QString::fromUtf8(language == std::string("ru") ? c.russian : c.english).arg(c.error);
            EXPECT_EQ(SystemReason::OfError(c.error), expected) << language;
        }
    }
}

// A failed file gives the system's reason behind Qt's words, a folder where
// a file was asked for included, in Russian with the Russian catalogue.
TEST(SystemReason, AFailedFileGivesItsReasonInTheProgramsLanguage) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    QTemporaryDir dir;
    // A folder under the name of a file, to be met below both when saving and when reading.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));

    // On Linux a write to this device fails as if the disk were full. Unbuffered makes the error
    // come from write itself and not from a later flush.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_LT(full.write("settings", 8), 1);
    EXPECT_EQ(SystemReason::OfFile(full), QStringLiteral("На диске не осталось места"));

    // QSaveFile refuses a folder already at open, and OfFile takes it just as it takes a QFile.
    QSaveFile folderSaved(dir.filePath(QStringLiteral("settings.ini")));
    ASSERT_FALSE(folderSaved.open(QIODevice::WriteOnly));
    EXPECT_EQ(SystemReason::OfFile(folderSaved), QStringLiteral("Это папка, а не файл"));

    ASSERT_TRUE(WriteFileText(dir.filePath(QStringLiteral("plain")), "x"));
    // Three ways for a read to fail at open: the path is a folder, the path goes through a plain
    // file as if it were a folder, and nothing is there.
    const struct {
        const char *path;
        QString reason;
    } reads[] = {
        {"settings.ini", QStringLiteral("Это папка, а не файл")},
        {"plain/settings.ini", QStringLiteral("Часть пути не является папкой")},
        {"missing.ini", QStringLiteral("Нет такого файла или папки")},
    };
    for (const auto &read : reads) {
        QFile file(dir.filePath(QString::fromLatin1(read.path)));
        ASSERT_FALSE(file.open(QIODevice::ReadOnly)) << read.path;
        EXPECT_EQ(SystemReason::OfFile(file), read.reason) << read.path;
    }
}

} // namespace
