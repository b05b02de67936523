#pragma once

#include <QMainWindow>

class QCheckBox;
class QLabel;
class QTimer;
class TDM;

// The plain frame the program shows while its main window is not built yet:
// the dispatcher's name and group, the rights the session reports and the
// state of the database link (ConnLabel: red lost, lime connected). Its
// heartbeat re-opens a lost link. It owns the data module, so closing it
// ends the session and unregisters the dispatcher.
class TSessionFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit TSessionFrame(TDM *dm, QWidget *parent = nullptr);
    ~TSessionFrame() override;

    // Opens the session; false when the program has to end. Closes the
    // login form either way.
    bool Start();

    QLabel *DispatcherName;
    QLabel *ConnLabel;
    QTimer *Timer3;

public slots:
    void Timer3Timer();

protected:
    void changeEvent(QEvent *event) override;

private:
    void ShowSession();
    void ShowLinkState(bool lost);
    void Retranslate();

    TDM *dm_;
    bool linkLostShown_ = false;
    QLabel *groupCaption_;
    QLabel *groupName_;
    QLabel *rightsCaption_;
    QLabel *managerPanel_;
    QLabel *groupPanel_;
    QCheckBox *monitoringRight_;
    QCheckBox *editingRight_;
    QCheckBox *commandsRight_;
    QCheckBox *reportsRight_;
};
