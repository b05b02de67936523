/*
 * Chains a message handler in front of the earlier one and takes each message as a prompt to test
 * the X connection; the text itself is not examined. When the connection has failed, the main
 * thread emits Lost and leaves the process from inside the handler. The destructor puts the
 * earlier handler back.
 */
#include "platform/signals/EndOnDisplayLoss.h"

#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

std::atomic<TEndOnDisplayLoss *> watching{nullptr};
QtMessageHandler earlierHandler = nullptr;

bool OnMainThread() {
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

bool DisplayBroken() {
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers as an X11 one without a connection.
    xcb_connection_t *const connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

void OnMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    earlierHandler(type, context, text);
    if (!watching.load() || !OnMainThread() || !DisplayBroken())
        return;
    // Taking the pointer out first makes Lost go out once: a message logged by a receiver
    // re-enters OnMessage and returns at the test above.
    if (TEndOnDisplayLoss *const ending = watching.exchange(nullptr))
        emit ending->Lost();
    // _Exit() does not flush the stdio buffers, so this has to come before it.
    std::fflush(nullptr);
    std::_Exit(TEndOnDisplayLoss::ExitCode);
}

} // namespace

TEndOnDisplayLoss::TEndOnDisplayLoss(QObject *parent) : QObject(parent) {
    watching = this;
    earlierHandler = qInstallMessageHandler(OnMessage);
}

TEndOnDisplayLoss::~TEndOnDisplayLoss() {
    watching = nullptr;
    qInstallMessageHandler(earlierHandler);
}
