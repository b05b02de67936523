#pragma once

class QObject;
class QThread;

// Threads for objects that own a network manager. Qt's network manager ends
// its own HTTP thread within a few seconds at most; on a loaded machine that
// takes longer, it leaves that thread to be deleted later by the event loop
// of the thread the manager was used on, and a thread that has ended by then
// never runs the deletion: Qt's thread is left behind. So a thread taken
// here is not ended by its user but given back: it keeps its event loop
// running and serves the next user, and the idle ones end with the
// application.
namespace NetworkThreads {

// A running thread with nothing of another user on it.
QThread *Take();
// Gives back a thread, after deleting the user's object there with what its
// destruction leaves for deferred deletion there (a network manager's
// replies), so its connections close at once. Nothing else of the user's
// may be left on it.
void Give(QThread *thread, QObject *user = nullptr);

} // namespace NetworkThreads
