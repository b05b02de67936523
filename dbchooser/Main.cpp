/*
 * Runs the chooser window: it fills the fields from the settings file, lets the user switch
 * between preset and other server, tests the connection and saves on closing. The radio buttons
 * decide which text fills the fields, and saving and testing both read the fields back. The test
 * runs on a worker, and a future watcher brings its message to ShowTestResult. Messages go through
 * the sink given to the constructor.
 */
#include "dbchooser/Main.h"

#include "platform/signals/QuitOnSignals.h"

#include "dbchooser/ChooserTexts.h"
#include "dbchooser/PresetServer.h"
#include "dbchooser/ServerAddress.h"
#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"
#include "platform/settingsfile/ConnectionText.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

void TForm1::ShowMessageBox(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, ChooserTexts::ApplicationTitle, text, QMessageBox::NoButton, parent);
    box.addButton(ChooserTexts::Ok, QMessageBox::AcceptRole);
    // Blocks until the box is acknowledged, as MessageSink requires.
    box.exec();
}

TForm1::TForm1(const QString &commandLine, const QString &settingsPath, std::shared_ptr<const ConnectionCheck> check,
               MessageSink showMessage, QWidget *parent)
    : QDialog(parent), remembered_(commandLine), settings_(settingsPath), check_(std::move(check)),
      showMessage_(std::move(showMessage)) {
    CreateControls();
    // The signals are already connected, so this check also runs ShowPreset and fills the fields.
    // FormCreate comes later because it may replace that preset with the stored connection.
    RadioButton1->setChecked(true);
    openDialogFolder_ = ProgramFolder();
    connect(&testWatcher_, &QFutureWatcher<QString>::finished, this, &TForm1::ShowTestResult);
    FormCreate();
}

void TForm1::CreateControls() {
    setWindowTitle(ChooserTexts::WindowCaption);
    setFixedSize(394, 163);

    Button3 = new QPushButton(ChooserTexts::Ok, this);
    Button3->setGeometry(280, 7, 113, 25);
    Button3->setDefault(true);
    Button1 = new QPushButton(ChooserTexts::TestConnection, this);
    Button1->setGeometry(280, 39, 113, 25);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(0, 0, 273, 161);
    RadioButton1 = new QRadioButton(ChooserTexts::PresetCaption.arg(PresetServer::HostName), GroupBox1);
    RadioButton1->setGeometry(8, 16, 257, 17);
    RadioButton2 = new QRadioButton(ChooserTexts::OtherServer, GroupBox1);
    RadioButton2->setGeometry(8, 48, 217, 17);
    Label1 = new QLabel(ChooserTexts::Server, GroupBox1);
    Label1->setGeometry(8, 70, 257, 16);
    Edit1 = new QComboBox(GroupBox1);
    Edit1->setEditable(true);
    // Typed text stays in the field and is not added to the list on Enter.
    Edit1->setInsertPolicy(QComboBox::NoInsert);
    Edit1->addItems(PresetServer::ServerList);
    Edit1->setGeometry(8, 86, 257, 23);
    Label2 = new QLabel(ChooserTexts::Database, GroupBox1);
    Label2->setGeometry(8, 112, 257, 16);
    ComboBox2 = new QComboBox(GroupBox1);
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->addItems(PresetServer::DatabaseList);
    ComboBox2->setGeometry(8, 128, 229, 23);
    ComboBox2->setEnabled(false);
    Button2 = new QPushButton(ChooserTexts::Browse, GroupBox1);
    Button2->setGeometry(240, 128, 25, 23);

    setTabOrder(Button3, Button1);
    setTabOrder(Button1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, ComboBox2);
    setTabOrder(ComboBox2, Edit1);
    setTabOrder(Edit1, Button2);

    // OK only asks the window to close; the saving happens in closeEvent.
    connect(Button3, &QPushButton::clicked, this, &TForm1::CloseC);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    // `toggled` fires for checking and unchecking alike, which is why both handlers test isChecked
    // first.
    connect(RadioButton1, &QRadioButton::toggled, this, &TForm1::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::toggled, this, &TForm1::RadioButton2Click);
}

void TForm1::FormCreate() {
    // When the file cannot be read the window stays in preset mode, and the
    // command line is what choosing another server brings.
    try {
        remembered_ = settings_.BaseName();
    } catch (const EIniFileException &) {
        showMessage_(this, ChooserTexts::ReadFailed);
        return;
    }
    ShowConnection(remembered_);
}

void TForm1::SetFields(const QString &server, const QString &database, bool editable) {
    Edit1->setCurrentText(server);
    ComboBox2->setCurrentText(database);
    Edit1->setEnabled(editable);
    ComboBox2->setEnabled(editable);
}

void TForm1::ShowPreset() {
    // Without the blocker, checking the button here would call RadioButton1Click and so enter
    // ShowPreset a second time.
    const QSignalBlocker blocker(RadioButton1);
    RadioButton1->setChecked(true);
    SetFields(PresetServer::Address, PresetServer::DatabaseAlias, false);
}

void TForm1::ShowConnection(const QString &text) {
    const QString server = ConnectionText::Split(text).Server;
    // Either the preset's host name or its address selects preset mode. The database part of
    // `text` is then dropped in favour of the preset alias.
    if (server == PresetServer::HostName || server == PresetServer::Address)
        ShowPreset();
    else
        ShowOtherServer(text);
}

void TForm1::ShowOtherServer(const QString &text) {
    // Unblocked, the check would run RadioButton2Click, which fills the fields from `remembered_`
    // instead of `text`.
    const QSignalBlocker blocker(RadioButton2);
    RadioButton2->setChecked(true);
    const ConnectionText connection = ConnectionText::Split(text);
    SetFields(connection.Server, connection.Database, true);
}

void TForm1::RadioButton1Click() {
    if (RadioButton1->isChecked())
        ShowPreset();
}

// Choosing another server always starts again from the text read at start.
void TForm1::RadioButton2Click() {
    if (RadioButton2->isChecked())
        ShowOtherServer(remembered_);
}

void TForm1::Button2Click() {
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), openDialogFolder_, ChooserTexts::DatabaseFilter);
    // A cancelled dialog returns an empty name and leaves the field as it was.
    if (!file.isEmpty())
        ComboBox2->setCurrentText(file);
}

// Shows `noServer` or `noDatabase` for the first field that is empty or only
// blanks; true when both are filled.
bool TForm1::FieldsFilled(const QString &noServer, const QString &noDatabase) {
    if (Edit1->currentText().trimmed().isEmpty()) {
        showMessage_(this, noServer);
        return false;
    }
    if (ComboBox2->currentText().trimmed().isEmpty()) {
        showMessage_(this, noDatabase);
        return false;
    }
    return true;
}

// An empty field keeps the window open here. Closing it by the title bar skips this check:
// closeEvent then reports that nothing was saved, and the window still closes.
void TForm1::CloseC() {
    if (FieldsFilled(ChooserTexts::EnterServer, ChooserTexts::EnterDatabase))
        close();
}

// A value with an empty part would leave the workstation without a database,
// so it is never written.
bool TForm1::Button3Click() {
    // The normalised address is put back into the field, so the saved value, the fields check and
    // a following connection test all use the same text.
    Edit1->setCurrentText(NormaliseServerAddress(Edit1->currentText()));
    if (!FieldsFilled(ChooserTexts::NotSavedNoServer, ChooserTexts::NotSavedNoDatabase))
        return false;
    try {
        settings_.WriteBaseName(ConnectionText{Edit1->currentText(), ComboBox2->currentText()}.Join());
        return true;
    } catch (const EIniFileException &error) {
        showMessage_(this, ChooserTexts::SaveFailedBecause(error.Reason()));
        return false;
    }
}

void TForm1::Button1Click() {
    if (!FieldsFilled(ChooserTexts::TestNeedsServer, ChooserTexts::EnterDatabase))
        return;
    // Must precede Start, which reads the server address that Button3Click has normalised. The
    // test goes ahead whether or not the save succeeded.
    Button3Click();
    // Stays disabled until ShowTestResult, so the button cannot start a second test whose future
    // would replace the first.
    Button1->setEnabled(false);
    setCursor(Qt::BusyCursor);
    testWatcher_.setFuture(check_->Start(Edit1->currentText(), ComboBox2->currentText()));
}

void TForm1::ShowTestResult() {
    // Emitted before the message, because showMessage_ returns only once the user has acknowledged
    // it; listeners of TestAnswered must not wait for that.
    emit TestAnswered();
    unsetCursor();
    Button1->setEnabled(true);
    showMessage_(this, testWatcher_.result());
    emit TestFinished();
}

void TForm1::closeEvent(QCloseEvent *event) {
    // The result is not looked at: a failed save has shown its message, and the window closes all
    // the same.
    Button3Click();
    QDialog::closeEvent(event);
}

// No button has the cancel role: Esc leaves the window open.
void TForm1::keyPressEvent(QKeyEvent *event) {
    // QDialog would take a plain Esc as a rejection, so it is accepted here and goes no further.
    // Esc with a modifier still reaches the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KeepQuitOnSignals(TForm1 &form, TQuitOnSignals &quit) {
    QObject::connect(&form, &TForm1::TestAnswered, &quit, &TQuitOnSignals::Arm);
}
