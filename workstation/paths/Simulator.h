#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QTimer;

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

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Retranslate();

    QLabel *placeholder_;
};

// The one playback form; null when there is none.
inline TSimForm *SimForm = nullptr;
