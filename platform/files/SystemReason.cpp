/*
 * Turns errno values and failed Qt devices into translated reasons. OfError looks the number up in
 * a table of texts. OfFile has just Qt's wording to go by, so it first finds the errno that Qt
 * words the same way and passes it to OfError; failing that it tests for a folder, and at last
 * returns Qt's words unchanged.
 */
#include "platform/files/SystemReason.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace {

// Text is the untranslated source string; it is translated when a reason is asked for, so the
// table can be constant.
struct TReasonText {
    int Error;
    const char *Text;
};

// The errors a file's opening, writing, renaming or reading can meet.
constexpr TReasonText Reasons[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("SystemReason", "No space left on the disk")},
    {EDQUOT, QT_TRANSLATE_NOOP("SystemReason", "The disk quota is used up")},
    {EFBIG, QT_TRANSLATE_NOOP("SystemReason", "The file is too large")},
    {EROFS, QT_TRANSLATE_NOOP("SystemReason", "The disk is read-only")},
    {EACCES, QT_TRANSLATE_NOOP("SystemReason", "No rights to the file or its folder")},
    {EPERM, QT_TRANSLATE_NOOP("SystemReason", "The operation is not permitted")},
    {EIO, QT_TRANSLATE_NOOP("SystemReason", "The disk failed to read or write")},
    {ENOENT, QT_TRANSLATE_NOOP("SystemReason", "No such file or folder")},
    {ENOTDIR, QT_TRANSLATE_NOOP("SystemReason", "A part of the path is not a folder")},
    {EISDIR, QT_TRANSLATE_NOOP("SystemReason", "It is a folder, not a file")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SystemReason", "The file name is too long")},
    {ELOOP, QT_TRANSLATE_NOOP("SystemReason", "Too many symbolic links in the path")},
    {EMFILE, QT_TRANSLATE_NOOP("SystemReason", "Too many files are open")},
    {ENFILE, QT_TRANSLATE_NOOP("SystemReason", "Too many files are open")},
    {EBUSY, QT_TRANSLATE_NOOP("SystemReason", "The file is busy")},
    {ETXTBSY, QT_TRANSLATE_NOOP("SystemReason", "The file is in use")},
    {EEXIST, QT_TRANSLATE_NOOP("SystemReason", "The file already exists")},
    {EXDEV, QT_TRANSLATE_NOOP("SystemReason", "The file is on another disk")},
    {ENXIO, QT_TRANSLATE_NOOP("SystemReason", "The device is not available")},
    {ENODEV, QT_TRANSLATE_NOOP("SystemReason", "The device is not available")},
    {ENOMEM, QT_TRANSLATE_NOOP("SystemReason", "Not enough memory")},
};

// The context here must match the one in the QT_TRANSLATE_NOOP marks, or the translation is not
// found and the English text is returned.
QString Translated(const char *text) { return QCoreApplication::translate("SystemReason", text); }

// The errno values run below this; Qt words a system error by its number alone.
constexpr int ErrorsEnd = 200;

// Words each number from 1 to 199 through Qt and compares the result with the text. This works in
// any language as long as the text was worded under the same one. For the text of ENOSPC the loop
// stops at that number, and OfError then finds its table entry.
std::optional<int> ErrorWordedAs(const QString &text) {
    for (int error = 1; error < ErrorsEnd; ++error)
        if (qt_error_string(error) == text)
            return error;
    return std::nullopt;
}

} // namespace

QString SystemReason::OfError(int error) {
    for (const TReasonText &reason : Reasons)
        if (reason.Error == error)
            return Translated(reason.Text);
    // An errno outside the table keeps its number: 32 gives "System error 32" in the English text.
    return Translated(QT_TRANSLATE_NOOP("SystemReason", "System error %1")).arg(error);
}

QString SystemReason::OfFile(const QIODevice &file) {
    const QString words = file.errorString();
    if (const std::optional<int> error = ErrorWordedAs(words))
        return OfError(*error);
    // Other devices have no file name to test, so the cast gives null and their own words are
    // used.
    const auto *named = qobject_cast<const QFileDevice *>(&file);
    // Reached when Qt's words match no system error, as when Qt itself refuses to open a folder.
    if (named && !named->fileName().isEmpty() && QFileInfo(named->fileName()).isDir())
        return OfError(EISDIR);
    return words;
}
