#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <functional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Replaces a file in a forked child and kills the child with SIGKILL while
// the new contents beside the target have grown to a share of `size` that
// moves on with each round (the first rounds early in the write, the last
// near its end); a child that finishes first is let be. Gives the target's
// bytes after each round. The folder must hold only the target; what a
// killed child leaves beside it is removed after each round, or, with
// KeepLeftovers, left for the next writer to find.
enum class TLeftovers { Remove, Keep };

inline std::vector<QByteArray> KillMidWrite(const QString &target, int rounds, qint64 size,
                                           const std::function<void(int round)> &write,
                                           TLeftovers leftovers = TLeftovers::Remove) {
    const QDir folder = QFileInfo(target).absoluteDir();
    const QString name = QFileInfo(target).fileName();
    QStringList before; // what lay beside the target when the round began
    // The bytes of the new file being written beside the target; -1 while there is none.
    const auto pending = [&] {
        qint64 bytes = -1;
        for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden))
            if (entry.fileName() != name && !before.contains(entry.fileName()))
                bytes = std::max(bytes, entry.size());
        return bytes;
    };
    std::vector<QByteArray> seen;
    for (int round = 0; round < rounds; ++round) {
        before = folder.entryList(QDir::Files | QDir::Hidden);
        const qint64 threshold = size * round / rounds;
        const pid_t child = fork();
        if (child == 0) {
            write(round);
            _exit(0);
        }
        int status = 0;
        bool exited = false;
        bool killed = false;
        while (!killed && !(exited = waitpid(child, &status, WNOHANG) == child)) {
            if (pending() < threshold) {
                sched_yield();
                continue;
            }
            // The child may have put the file in place since it was seen: it
            // is stopped and looked at again, so the kill lands mid-write.
            kill(child, SIGSTOP);
            if (waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) {
                exited = true;
                break;
            }
            killed = pending() >= threshold;
            kill(child, killed ? SIGKILL : SIGCONT);
        }
        if (!exited)
            waitpid(child, &status, 0);
        for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden))
            if (entry.fileName() != name && leftovers == TLeftovers::Remove)
                QFile::remove(entry.absoluteFilePath());
        QFile file(target);
        seen.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>"));
    }
    return seen;
}

// The first round that left neither the file it began with nor the one it
// wrote (`whole` holds what even and odd rounds write); -1 when none did.
// The rounds start from `whole[1]`.
inline int FirstCutRound(const std::vector<QByteArray> &seen, const QByteArray (&whole)[2]) {
    QByteArray previous = whole[1];
    for (std::size_t round = 0; round < seen.size(); ++round) {
        if (seen[round] != previous && seen[round] != whole[round % 2])
            return int(round);
        previous = seen[round];
    }
    return -1;
}
