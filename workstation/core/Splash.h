#pragma once

#include "workstation/core/RememberedUsers.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class TMessenger;
class TPasswordStore;

// The login offered before any dispatcher is remembered.
struct TFirstRunLogin {
    QString User;
    QString Password;
};

// The start-up window: the product title, the version and the server, and
// the login panel where the dispatcher picks or types his name and password.
// It stays on screen as the progress display until the start is complete.
// Closing it, or Escape, counts as Cancel; its owner frees it.
class TSplForm : public QDialog {
    Q_OBJECT

public:
    TSplForm(TPasswordStore &passwords, TMessenger &messenger, const TFirstRunLogin &firstRun,
             QWidget *parent = nullptr);
    ~TSplForm() override;

    // The remembered password of a remembered name; empty when none.
    QString RememberedPwd(const QString &user) const;
    void ShowVersion();

    // Makes the panel ready for one login against `server`.
    void BeginLogin(const QString &server, const QString &databaseName);
    // Waits until OK or Cancel is pressed; true for OK. Once cancelled, the
    // form stays cancelled.
    bool WaitForAnswer();
    bool Cancelled() const { return cancelTag_ > 0; }
    // The server accepted the login of the last OK: its name goes to the
    // front of the remembered names, and its password to the keyring when
    // "Remember" is checked. A refused login changes nothing remembered.
    void RememberLogin();
    QString UserNameText() const;
    QString PasswordText() const;

    void SetProgress(int value);
    void AdvanceProgress();

signals:
    void Answered();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void reject() override;

private:
    void BuildPanel();
    void Retranslate();
    void LoadSplashPicture();
    void OKButtonClick();
    void CancelButtonClick();
    void UserNameClick();
    void N1Click();
    void N2Click();
    void Timer1Timer();
    void StorePasswords(const QStringList &kept);
    void SetLoginFieldsEnabled(bool on);

    TPasswordStore &passwords_;
    TMessenger &messenger_;
    TFirstRunLogin firstRun_;
    bool firstRunOffered_ = false;
    bool keyringAvailable_ = false;
    // The names that are in the registry, whose keyring entries go when they are forgotten.
    QStringList storedNames_;
    int okTag_ = 0;
    // The name and password of the last OK.
    QString answeredUser_;
    QString answeredPassword_;
    int cancelTag_ = 0;
    double opacity_ = 0;

    QLabel *Image1;
    QLabel *sLabelFX1;
    QLabel *sLabelFX4;
    QLabel *VersionL;
    QLabel *ServerLabel;
    QLabel *Label2;
    QWidget *Panel1;
    QLabel *sLabelFX2;
    QLabel *sLabelFX3;
    QComboBox *UserName;
    QLineEdit *PasswordEdit;
    QLabel *KeyringLabel;
    QPushButton *OKButton;
    QPushButton *CancelButton;
    QProgressBar *ProgressBar1;
    QTimer *Timer1;
    QMenu *PopupMenu1;
    QAction *N2;
    QAction *N1;
    QAction *StorePassword;
};

// The one login form; null when there is none.
inline TSplForm *SplForm = nullptr;
