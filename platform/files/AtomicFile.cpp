#include "platform/files/AtomicFile.h"

TAtomicFile::TAtomicFile(const QString &fileName) : file_(fileName) {}

bool TAtomicFile::Open() {
    if (failed_)
        return false;
    if (file_.isOpen() || file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    return Fail();
}

bool TAtomicFile::Append(QByteArrayView bytes) { return Open() && WriteAll(bytes); }

bool TAtomicFile::Commit(QByteArrayView bytes) {
    if (!Open() || !WriteAll(bytes))
        return false;
    if (file_.commit())
        return true;
    return Fail();
}

// A write cut short is tried on for the rest, which then fails with the
// system's own reason (no space, file too large); the new file is dropped.
bool TAtomicFile::WriteAll(QByteArrayView bytes) {
    if (failed_)
        return false;
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file_.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            Fail();
            failed_ = true;
            file_.cancelWriting();
            return false;
        }
        done += written;
    }
    return true;
}

bool TAtomicFile::Fail() {
    error_ = file_.errorString();
    return false;
}
