/*
 * Carries a signal into the event loop through a socket pair: the handler writes a byte to one
 * end, and a notifier on the other end calls CloseWindows. The pair is file-wide because a signal
 * handler gets no object to work on.
 */
#include "platform/signals/QuitOnSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
const int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: the rest happens in the event loop.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

TQuitOnSignals::TQuitOnSignals(QObject *parent) : QObject(parent), notifier_(nullptr) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TQuitOnSignals::CloseWindows);
    Arm();
}

void TQuitOnSignals::Arm() {
    // Without the socket pair the handler would swallow the signals unseen, so they keep the
    // disposition they have.
    if (!notifier_)
        return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : Signals)
        sigaction(signal, &action, nullptr);
}

TQuitOnSignals::~TQuitOnSignals() {
    // The handler goes before the sockets, so that a signal arriving later does not write to a
    // closed descriptor.
    for (int signal : Signals)
        std::signal(signal, SIG_DFL);
    if (notifier_) {
        delete notifier_;
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

void TQuitOnSignals::CloseWindows() {
    char byte;
    // One byte per call: further bytes leave the socket readable, and the notifier fires again.
    [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
    emit QuitRequested();
    // A program without windows ends through QuitRequested alone.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::closeAllWindows();
}
