#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QTimer;
struct TTrackContainer;

// The playback form as the main window sees it while the real playback is
// not built yet: its timer and the events the main window binds.
class TSimForm : public QDialog {
    Q_OBJECT

public:
    explicit TSimForm(QWidget *owner);
    ~TSimForm() override;

    QTimer *Timer1;
    std::function<void()> OnMove;
    std::function<void()> OnCenter;
    std::function<void()> OnPoint;
    // Fired when the form closes.
    std::function<void()> OnClose;
    // The path to play (none: nothing) under its title; recorded in Calls.
    void SetTrack(const QString &title, std::shared_ptr<TTrackContainer> path);
    QStringList Calls;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Retranslate();

    QLabel *placeholder_;
};

// The one playback form; null when there is none.
inline TSimForm *SimForm = nullptr;
