#include "platform/sheet/SheetFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

TReplacingFile::TReplacingFile(const QString &target) : target_(target) {
    const QFileInfo info(target);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        error_ = file.errorString();
        return;
    }
    temporary_ = file.fileName();
    // Readable as a file the user saved would be, not only by its owner.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
}

TReplacingFile::~TReplacingFile() {
    if (!committed_ && !temporary_.isEmpty())
        QFile::remove(temporary_);
}

bool TReplacingFile::Commit() {
    if (temporary_.isEmpty())
        return false;
    if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    committed_ = true;
    return true;
}

namespace {

bool IsOpenElsewhere(const QFileInfo &file) {
    return QFileInfo::exists(file.absolutePath() + QStringLiteral("/.~lock.") + file.fileName() + u'#');
}

} // namespace

QString FreeSpreadsheetName(const QString &path) {
    const QFileInfo info(path);
    if (!IsOpenElsewhere(info))
        return path;
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int number = 2;; ++number) {
        const QString candidate = stem + u'_' + QString::number(number) + suffix;
        if (!IsOpenElsewhere(QFileInfo(candidate)))
            return candidate;
    }
}
