#pragma once

#include "workstation/mainwindow/update/UpdateRelease.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QUrl;
class TMessenger;
class TSwinHttp;
class TUpdateDownload;

// The newest release of the updates table; none when the table is empty.
std::optional<TUpdateRelease> ReadNewestRelease(DbConnection &database);

// The program update dialog: the running version beside the newest release,
// the download of its package into the updates folder, and the install, which
// re-checks the package, asks the dispatcher, closes the main window and
// hands the package to the desktop. Downloaded code is never run here.
class TUpdateForm : public QDialog {
    Q_OBJECT

public:
    TUpdateForm(QWidget *owner, TSwinHttp &http, TMessenger &messenger);
    ~TUpdateForm() override;

    QString CommonFolder;
    QString UpdateServer;
    // Closes the main window for the install, asking nothing.
    std::function<void()> CloseMainWindow;
    // Hands a package or the updates folder to the desktop.
    std::function<void(const QUrl &)> Open;

    QLineEdit *VerEdit;
    QLineEdit *RelDate;
    QLineEdit *NVerEdit;
    QLineEdit *NRelDate;
    QLineEdit *SizeEdit;
    QPlainTextEdit *RichEdit1;
    QLineEdit *Edit1; // the download address, hidden
    QProgressBar *ProgressBar1;
    QLabel *StatusLabel;
    QLabel *sPanel1; // "please wait" of the unattended update
    QPushButton *Button1; // Get
    QPushButton *Button2; // Install
    QPushButton *sButton1; // Folder
    QPushButton *Button3; // Close
    QTimer *Timer1; // the connecting animation
    QTimer *Timer2; // the unattended steps

    // Shows the release (none: "no release", nothing to get).
    void FormCreate(const std::optional<TUpdateRelease> &release);
    QString UpdatesFolder() const;
    QString DownloadFileName() const;
    QString InstallerFileName() const;
    void RefreshButtons();

    // Puts an unattended step on Timer2; it runs once, 3 s after the start.
    void SetTimer2Step(void (TUpdateForm::*step)());
    void AutoStart();
    void AutoInstall();

    void Button1Click();
    void Button2Click();
    void sButton1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildLayout();
    void FormShow();
    void ShowUnattended(bool unattended);
    void FormClose();
    void Timer1Timer();
    void Timer2Timer();
    void DownloadStarted(int maximumUnits);
    void DownloadProgress(int units);
    void DownloadDone(const QString &error);
    std::unique_ptr<TUpdateDownload> NewDownload() const;

    TSwinHttp &http_;
    TMessenger &messenger_;
    std::optional<TUpdateRelease> release_;
    std::unique_ptr<TUpdateDownload> download_;
    void (TUpdateForm::*timer2Step_)() = nullptr;
    bool unattended_ = false;
};
