/*
 * Shows the newest release beside the running version, downloads its package and opens the
 * installer. ReadNewestRelease supplies the release, FormCreate takes it over, and from then on
 * the buttons follow whether the installer lies in the updates folder. The user can go through
 * download and installation by button. If SetTimer2Step was given a step before the dialog is
 * shown, Timer2 drives the same button handlers through AutoStart and AutoInstall instead. Closing
 * or destroying the dialog ends the download and both timers.
 */
#include "workstation/mainwindow/update/UpdateForm.h"

#include "platform/datetime/DateTime.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "workstation/core/ExeVersion.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ServerSql.h"
#include "workstation/mainwindow/update/UpdateDownload.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Returns no value when the query gives no row. Only the first row is read, so the statement
// itself must put the newest release first.
std::optional<TUpdateRelease> ReadNewestRelease(DbConnection &database) {
    DbTransaction transaction(&database, DbIsolation::ReadOnlyReadCommitted);
    DbQuery query(&database, &transaction);
    query.SetSQL(QString::fromLatin1(ServerSql::NewestRelease));
    transaction.Start();
    query.Open();
    std::optional<TUpdateRelease> release;
    if (!query.Eof()) {
        release.emplace();
        release->ChTime = ToQDateTime(query.FieldByName(QStringLiteral("CH_TIME")).AsDateTime(), Qt::LocalTime);
        // The columns count from 1 and the array from 0: V_ID1 goes to Version[0], V_ID4 to
        // Version[3].
        for (int i = 0; i < 4; ++i)
            release->Version[i] = query.FieldByName(QStringLiteral("V_ID%1").arg(i + 1)).AsInteger();
        release->Comment = query.FieldByName(QStringLiteral("COMMENT")).AsString();
        release->DSize = query.FieldByName(QStringLiteral("DSIZE")).AsInt64();
    }
    query.Close();
    transaction.Commit();
    return release;
}

TUpdateForm::TUpdateForm(QWidget *owner, TSwinHttp &http, TMessenger &messenger)
    : QDialog(owner), http_(http), messenger_(messenger) {
    setObjectName(QStringLiteral("UpdateForm"));
    // Both the installer and the folder are opened through this member, so replacing it redirects
    // both.
    Open = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    BuildLayout();
    VerEdit->setText(GetExeVersion());
    // The modification time of the program file serves as the date of the running version.
    RelDate->setText(QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString(QStringLiteral("dd.MM.yy")));
    // Timer1 moves the bar while the server has not answered yet, and Timer2 runs the next
    // unattended step. Neither starts here.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TUpdateForm::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(3000);
    connect(Timer2, &QTimer::timeout, this, &TUpdateForm::Timer2Timer);
}

// Covers a dialog destroyed without done(), for example together with its owner.
TUpdateForm::~TUpdateForm() { FormClose(); }

void TUpdateForm::BuildLayout() {
    setWindowTitle(tr("Upgrade"));
    const auto field = [this] {
        auto *edit = new QLineEdit(this);
        edit->setReadOnly(true);
        return edit;
    };
    VerEdit = field();
    RelDate = field();
    NVerEdit = field();
    NRelDate = field();
    SizeEdit = field();
    Edit1 = field();
    // Holds the download address without being part of the layout.
    Edit1->hide();
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Current version:"), this), 0, 0);
    grid->addWidget(VerEdit, 0, 1);
    grid->addWidget(new QLabel(tr("of"), this), 0, 2);
    grid->addWidget(RelDate, 0, 3);
    grid->addWidget(new QLabel(tr("New version:"), this), 1, 0);
    grid->addWidget(NVerEdit, 1, 1);
    grid->addWidget(new QLabel(tr("of"), this), 1, 2);
    grid->addWidget(NRelDate, 1, 3);
    grid->addWidget(new QLabel(tr("Size, bytes:"), this), 2, 0);
    grid->addWidget(SizeEdit, 2, 1);

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setReadOnly(true);
    sPanel1 = new QLabel(tr("Upgrade is in progress, please wait!"), this);
    sPanel1->setAlignment(Qt::AlignCenter);
    QFont bold = sPanel1->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    sPanel1->setFont(bold);
    sPanel1->setMinimumHeight(80);
    sPanel1->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    StatusLabel = new QLabel(this);

    Button1 = new QPushButton(tr("Get"), this);
    Button2 = new QPushButton(tr("Install"), this);
    sButton1 = new QPushButton(tr("Folder"), this);
    Button3 = new QPushButton(tr("Close"), this);
    Button3->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TUpdateForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TUpdateForm::Button2Click);
    connect(sButton1, &QPushButton::clicked, this, &TUpdateForm::sButton1Click);
    connect(Button3, &QPushButton::clicked, this, [this] { done(1); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(sButton1);
    buttons->addStretch();
    buttons->addWidget(Button3);

    auto *column = new QVBoxLayout(this);
    column->addLayout(grid);
    // The comment and the waiting panel have the same stretch and ShowUnattended shows one of them
    // at a time, so they take turns in the same space.
    column->addWidget(RichEdit1, 1);
    column->addWidget(sPanel1, 1);
    column->addWidget(ProgressBar1);
    column->addWidget(StatusLabel);
    column->addLayout(buttons);
    resize(480, 360);
}

// Without a release both Get and Install end up disabled, because RefreshButtons requires one.
void TUpdateForm::FormCreate(const std::optional<TUpdateRelease> &release) {
    release_ = release;
    if (release_) {
        NVerEdit->setText(release_->VersionText());
        NRelDate->setText(release_->ChTime.toString(QStringLiteral("dd.MM.yyyy")));
        SizeEdit->setText(QString::number(release_->DSize));
        RichEdit1->setPlainText(release_->Comment);
    } else {
        NVerEdit->setText(tr("no release"));
    }
    RefreshButtons();
}

QString TUpdateForm::UpdatesFolder() const { return CommonFolder + QStringLiteral("/Updates"); }

QString TUpdateForm::DownloadFileName() const { return release_ ? release_->DownloadFileName() : QString(); }

QString TUpdateForm::InstallerFileName() const { return release_ ? release_->InstallerFileName() : QString(); }

// Dereferences release_, so callers must check it first. Creating the object starts nothing, which
// lets Button2Click use one just for its checks on the kept file.
std::unique_ptr<TUpdateDownload> TUpdateForm::NewDownload() const {
    return std::make_unique<TUpdateDownload>(http_, *release_, UpdatesFolder(), UpdateServer);
}

// Get and Install are never enabled together. Only the file's existence counts here; its size and
// digest are checked when Install is pressed.
void TUpdateForm::RefreshButtons() {
    const bool kept = release_ && QFileInfo::exists(QDir(UpdatesFolder()).filePath(InstallerFileName()));
    Button2->setEnabled(kept);
    Button1->setEnabled(release_ && !kept);
}

void TUpdateForm::SetTimer2Step(void (TUpdateForm::*step)()) { timer2Step_ = step; }

// The timer repeats, so a step has to stop it and clear itself or it would run again after three
// seconds.
void TUpdateForm::Timer2Timer() {
    if (timer2Step_)
        (this->*timer2Step_)();
}

void TUpdateForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TUpdateForm::FormShow() {
    Timer1->stop();
    // A pending step is what makes this showing unattended.
    if (timer2Step_)
        Timer2->start();
    else
        Timer2->stop();
    ShowUnattended(timer2Step_ != nullptr);
}

void TUpdateForm::ShowUnattended(bool unattended) {
    for (QWidget *widget : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2),
                            static_cast<QWidget *>(sButton1), static_cast<QWidget *>(RichEdit1)})
        widget->setVisible(!unattended);
    sPanel1->setVisible(unattended);
    // Remembered separately because AutoStart clears timer2Step_ long before DownloadDone needs to
    // know the mode.
    unattended_ = unattended;
}

void TUpdateForm::Button1Click() {
    if (!release_)
        return;
    // Replacing an earlier download destroys it, and its destructor cancels a request still
    // running.
    download_ = NewDownload();
    connect(download_.get(), &TUpdateDownload::Started, this, &TUpdateForm::DownloadStarted);
    connect(download_.get(), &TUpdateDownload::Progress, this, &TUpdateForm::DownloadProgress);
    connect(download_.get(), &TUpdateDownload::Finished, this, &TUpdateForm::DownloadDone);
    Edit1->setText(download_->Address());
    Button1->setEnabled(false);
    // A provisional range for Timer1 to sweep; DownloadStarted replaces it with the real one.
    ProgressBar1->setMaximum(10);
    StatusLabel->setText(tr("Connecting to update server"));
    Timer1->start();
    ProgressBar1->setValue(0);
    // Comes last because Start can fail at once, for instance on an address without http or https.
    // DownloadDone then runs inside this call and must find the signals connected and Timer1
    // already running, so that it can stop it.
    download_->Start();
}

void TUpdateForm::Timer1Timer() {
    const int next = ProgressBar1->value() + 1;
    // Wraps before the maximum: with 10 the bar goes from 0 to 9 and the next tick returns it to
    // 0.
    ProgressBar1->setValue(next >= ProgressBar1->maximum() ? 0 : next);
    if (ProgressBar1->value() == 0)
        RefreshButtons();
}

void TUpdateForm::DownloadStarted(int maximumUnits) {
    Timer1->stop();
    ProgressBar1->setMaximum(maximumUnits);
    StatusLabel->setText(tr("Download the file"));
}

// QProgressBar ignores a value beyond its range, so a surplus is cut to the maximum to show a full
// bar.
void TUpdateForm::DownloadProgress(int units) { ProgressBar1->setValue(qMin(units, ProgressBar1->maximum())); }

void TUpdateForm::DownloadDone(const QString &error) {
    Timer1->stop();
    if (error.isEmpty()) {
        ProgressBar1->setValue(ProgressBar1->maximum());
        StatusLabel->setText(tr("File download is complete"));
        // The installation waits for Timer2 instead of starting inside the download's signal. By
        // then RefreshButtons below has enabled Install, which AutoInstall relies on.
        if (unattended_) {
            SetTimer2Step(&TUpdateForm::AutoInstall);
            Timer2->start();
        }
    } else {
        ProgressBar1->setValue(0);
        StatusLabel->setText(tr("Error!"));
        messenger_.ShowError(tr("Not able to download the update! Additional information:\n") + error);
    }
    RefreshButtons();
}

void TUpdateForm::Button2Click() {
    if (!release_)
        return;
    const auto download = NewDownload();
    // The file may have changed on disk since the download, so it is checked again at the moment
    // of use. A refused one is deleted, which makes Get available again.
    const QString refusal = download->CheckKept();
    if (!refusal.isEmpty()) {
        download->Discard();
        RefreshButtons();
        messenger_.ShowError(tr("The update cannot be installed! Additional information:\n") + refusal);
        return;
    }
    const QString question = tr("Install version %1 of %2 (%3 bytes, SHA-256 %4)? The program will be closed.")
                                 .arg(release_->VersionText(), NRelDate->text())
                                 .arg(release_->DSize)
                                 .arg(QString::fromLatin1(download->KeptDigest()));
    if (!messenger_.Ask(question)) {
        // After a refusal in unattended mode the buttons come back, so the user can carry on by
        // hand.
        ShowUnattended(false);
        return;
    }
    // The main window is asked to close before the installer is opened, not after.
    if (CloseMainWindow)
        CloseMainWindow();
    Open(QUrl::fromLocalFile(download->PackagePath()));
    done(1);
}

void TUpdateForm::sButton1Click() {
    // The folder may not exist before the first download, and there would be nothing to open.
    QDir().mkpath(UpdatesFolder());
    Open(QUrl::fromLocalFile(UpdatesFolder()));
    RefreshButtons();
}

void TUpdateForm::AutoStart() {
    Timer2->stop();
    timer2Step_ = nullptr;
    // A disabled Get normally means the package is already there, so the download is skipped.
    // Without a release the path also leads to AutoInstall, which reports the failure.
    if (Button1->isEnabled())
        Button1Click();
    else
        AutoInstall();
}

void TUpdateForm::AutoInstall() {
    Timer2->stop();
    timer2Step_ = nullptr;
    // The button's state tells whether an installer is present. Going through its handler keeps
    // the file check and the question to the user in unattended mode too.
    if (Button2->isEnabled())
        Button2Click();
    else
        messenger_.ShowMessage(tr("Update failed!"));
}

// QDialog brings accept, reject and the window's close button here, so the cleanup runs for each
// of them.
void TUpdateForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

// May run twice, from done() and again from the destructor; the second run finds nothing left to
// stop. Dropping the download cancels its request and removes the partial file.
void TUpdateForm::FormClose() {
    download_.reset();
    Timer1->stop();
    Timer2->stop();
    timer2Step_ = nullptr;
}
