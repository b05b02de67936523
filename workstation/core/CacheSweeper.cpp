#include "workstation/core/CacheSweeper.h"

#include "platform/folders/FolderTree.h"
#include "workstation/core/DatabaseCaches.h"

#include <QFileInfo>

TCacheSweeper::TCacheSweeper(QString userFolder, QObject *parent)
    : TWorkerThread(parent), discarded_(DatabaseCaches::DiscardedPath(userFolder)) {}

TCacheSweeper::~TCacheSweeper() {
    Terminate();
    WaitFor();
}

void TCacheSweeper::Start() {
    if (!isRunning() && QFileInfo(discarded_).isDir())
        start(QThread::LowPriority);
}

void TCacheSweeper::Execute() {
    FolderTree::RemoveTree(discarded_, [this] { return Terminated(); });
}
