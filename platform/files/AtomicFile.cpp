#include "platform/files/AtomicFile.h"

TAtomicFile::TAtomicFile(const QString &fileName) : file_(fileName) {}

bool TAtomicFile::Open() {
    if (file_.isOpen() || file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    return Fail();
}

bool TAtomicFile::Commit(QByteArrayView bytes) {
    if (!Open())
        return false;
    // A write cut short is tried on for the rest, which then fails with the
    // system's own reason (no space, file too large).
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file_.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            Fail();
            file_.cancelWriting();
            return false;
        }
        done += written;
    }
    if (file_.commit())
        return true;
    return Fail();
}

bool TAtomicFile::Fail() {
    error_ = file_.errorString();
    return false;
}
