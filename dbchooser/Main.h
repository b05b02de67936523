#pragma once

#include "dbchooser/ConnectionCheck.h"
#include "platform/settingsfile/SettingsFile.h"

#include <QDialog>
#include <QFutureWatcher>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The connection chooser's window: the preset server or another one, and a
// database on it. Every close saves the choice as BaseName of settings.ini.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    // Shows one message to the user and returns when it is acknowledged.
    using MessageSink = std::function<void(QWidget *parent, const QString &text)>;
    static void ShowMessageBox(QWidget *parent, const QString &text);

    // `commandLine` is the remembered connection text until the settings file
    // is read.
    TForm1(const QString &commandLine, const QString &settingsPath, std::shared_ptr<const ConnectionCheck> check,
           MessageSink showMessage = ShowMessageBox, QWidget *parent = nullptr);

    QPushButton *Button3;      // "ОК"
    QPushButton *Button1;      // the connection test
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1; // the preset server
    QRadioButton *RadioButton2; // another server
    QComboBox *ComboBox2;      // the database field
    QComboBox *Edit1;          // the server field
    QPushButton *Button2;      // picks a database file
    QLabel *Label1;
    QLabel *Label2;

    // Puts a connection text into the window: preset mode when it names the
    // preset server, else other-server mode with its two parts.
    void ShowConnection(const QString &text);
    void ShowOtherServer(const QString &text);

    bool TestRunning() const { return testWatcher_.isRunning(); }

signals:
    // The connection test has its answer; its message comes next.
    void TestAnswered();
    // The connection test has shown its message.
    void TestFinished();

public slots:
    void CloseC();
    void Button1Click();
    void Button2Click();
    // Saves the choice; false when nothing was written.
    bool Button3Click();
    void RadioButton1Click();
    void RadioButton2Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void FormCreate();
    void ShowPreset();
    bool FieldsFilled(const QString &noServer, const QString &noDatabase);
    void SetFields(const QString &server, const QString &database, bool editable);
    void ShowTestResult();

    QString remembered_;
    SettingsFile settings_;
    std::shared_ptr<const ConnectionCheck> check_;
    MessageSink showMessage_;
    QString openDialogFolder_;
    QFutureWatcher<QString> testWatcher_;
};

class TQuitOnSignals;
// Takes the termination signals back whenever a connection test has its
// answer: the Firebird client claims them at its first attachment, after
// which they would no longer end the program.
void KeepQuitOnSignals(TForm1 &form, TQuitOnSignals &quit);
