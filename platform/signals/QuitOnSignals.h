#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into closing every window, so that a
// program ended from outside ends as if its windows were closed (the
// workstation still unregisters the dispatcher); a program without windows
// ends on QuitRequested. One instance per program.
class TQuitOnSignals : public QObject {
    Q_OBJECT

public:
    explicit TQuitOnSignals(QObject *parent = nullptr);
    ~TQuitOnSignals() override;

    // Takes the signals (again). The Firebird client claims them at its first
    // attachment, after which they would only shut its attachments down and
    // leave the program running; call this again after the first attach.
    void Arm();

signals:
    // Sent before the windows are closed, so that they can tell this close
    // from one the user asked for.
    void QuitRequested();

private:
    void CloseWindows();

    QSocketNotifier *notifier_;
};
