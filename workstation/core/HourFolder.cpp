#include "workstation/core/HourFolder.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

THourFolder::THourFolder(const QString &objectFolder)
    : path_(objectFolder), fd_(::open(QFile::encodeName(objectFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

THourFolder::~THourFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}
