#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into closing every window, so that a
// session that is ended from outside still unregisters the dispatcher. One
// instance per program.
class TQuitOnSignals : public QObject {
    Q_OBJECT

public:
    explicit TQuitOnSignals(QObject *parent = nullptr);
    ~TQuitOnSignals() override;

    // Takes the signals (again). The Firebird client claims them at its first
    // attachment and would shut the attachments down before the dispatcher
    // is unregistered, so this runs again once the session is open.
    void Arm();

private:
    void CloseWindows();

    QSocketNotifier *notifier_;
};
