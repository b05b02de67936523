/*
 * Shows the start-up window and collects the login. The constructor builds the widgets, fills in
 * the remembered names and starts a timer that fades the window in. For each login the caller runs
 * BeginLogin, then WaitForAnswer, and after the server's consent RememberLogin. OK and Cancel only
 * raise a counter and emit Answered, which ends the event loop inside WaitForAnswer; the window
 * itself stays open. Passwords come from the keyring through RememberedPwd when the name changes
 * and go back through StorePasswords.
 */
#include "workstation/core/Splash.h"

#include "workstation/core/ExeVersion.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/PasswordStore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Dispatcher names are upper case; typed characters become so at once.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The validator may change the text it is given, and the line edit then shows the changed
    // text. Acceptable for whatever is typed means that no name is refused here, not even an empty
    // one.
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

constexpr int FormWidth = 400;
constexpr int FormHeight = 273;
constexpr int BannerHeight = 112;
constexpr int ProgressMaximum = 10;

// Draws the banner in code, so the window has one even when no picture file lies beside the
// program.
QPixmap DefaultBanner() {
    QPixmap banner(FormWidth, BannerHeight);
    QPainter painter(&banner);
    QLinearGradient gradient(0, 0, FormWidth, BannerHeight);
    gradient.setColorAt(0, QColor(0x12, 0x3a, 0x6b));
    gradient.setColorAt(1, QColor(0x1f, 0x8a, 0x8a));
    painter.fillRect(banner.rect(), gradient);
    return banner;
}

} // namespace

// Members are created in the order of their declaration, so Image1 and Panel1 must stay declared
// before the labels and fields that take them as parent.
TSplForm::TSplForm(TPasswordStore &passwords, TMessenger &messenger, const TFirstRunLogin &firstRun,
                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), passwords_(passwords), messenger_(messenger),
      firstRun_(firstRun), Image1(new QLabel(this)), sLabelFX1(new QLabel(Image1)),
      sLabelFX4(new QLabel(Image1)), VersionL(new QLabel(this)), ServerLabel(new QLabel(this)),
      Label2(new QLabel(this)), Panel1(new QWidget(this)), sLabelFX2(new QLabel(Panel1)),
      sLabelFX3(new QLabel(Panel1)), UserName(new QComboBox(Panel1)), PasswordEdit(new QLineEdit(Panel1)),
      KeyringLabel(new QLabel(Panel1)), OKButton(new QPushButton(Panel1)),
      CancelButton(new QPushButton(Panel1)), ProgressBar1(new QProgressBar(this)), Timer1(new QTimer(this)),
      PopupMenu1(new QMenu(this)), N2(new QAction(this)), N1(new QAction(this)),
      StorePassword(new QAction(this)) {
    setObjectName(QStringLiteral("SplForm"));
    setFixedSize(FormWidth, FormHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Image1->setFixedHeight(BannerHeight);
    // A picture of another size is stretched to fill the banner.
    Image1->setScaledContents(true);
    Image1->setPixmap(DefaultBanner());
    QFont title = sLabelFX1->font();
    title.setPointSize(20);
    title.setBold(true);
    sLabelFX1->setFont(title);
    sLabelFX1->setStyleSheet(QStringLiteral("color: white"));
    sLabelFX4->setStyleSheet(QStringLiteral("color: #dfeef5"));
    auto *banner = new QVBoxLayout(Image1);
    banner->setContentsMargins(18, 14, 18, 14);
    banner->addWidget(sLabelFX1);
    banner->addWidget(sLabelFX4);
    banner->addStretch();

    VersionL->setObjectName(QStringLiteral("VersionL"));
    ServerLabel->setObjectName(QStringLiteral("ServerLabel"));
    ServerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Holds the database name for BeginLogin without showing it, and so belongs to no layout.
    Label2->hide();
    auto *infoRow = new QHBoxLayout;
    infoRow->setContentsMargins(12, 4, 12, 0);
    infoRow->addWidget(VersionL);
    infoRow->addStretch();
    infoRow->addWidget(ServerLabel);

    BuildPanel();

    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, ProgressMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(6);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addLayout(infoRow);
    layout->addWidget(Panel1, 1);
    layout->addWidget(ProgressBar1);

    N2->setObjectName(QStringLiteral("N2"));
    N1->setObjectName(QStringLiteral("N1"));
    StorePassword->setObjectName(QStringLiteral("StorePassword"));
    StorePassword->setCheckable(true);
    PopupMenu1->addAction(N2);
    PopupMenu1->addAction(N1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(StorePassword);
    connect(N1, &QAction::triggered, this, &TSplForm::N1Click);
    connect(N2, &QAction::triggered, this, &TSplForm::N2Click);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });

    // The remembered users; the first-run login when there are none.
    const TRememberedUsers users = TRememberedUsers::Load();
    // RememberedPwd and StorePasswords both compare against this list. The first-run name added
    // below is not part of it.
    storedNames_ = users.Names;
    UserName->addItems(users.Names);
    if (UserName->count() == 0) {
        UserName->addItem(firstRun_.User);
        firstRunOffered_ = true;
    }
    // Asked once and kept. It must be known before the first UserNameClick below, because
    // RememberedPwd does not read the keyring without it.
    keyringAvailable_ = passwords_.Available();
    StorePassword->setChecked(users.StorePassword);
    StorePassword->setEnabled(keyringAvailable_);
    KeyringLabel->setVisible(!keyringAvailable_);
    UserName->setCurrentIndex(0);
    // Setting the index from code does not emit activated, and editTextChanged is not connected
    // yet, so the password of the first name is fetched by this direct call.
    UserNameClick();
    // A typed name brings its own remembered password, or none: never the
    // password of the name that stood there before.
    connect(UserName, &QComboBox::editTextChanged, this, &TSplForm::UserNameClick);

    // The window starts fully transparent; Timer1Timer raises the opacity every 50 ms.
    setWindowOpacity(0);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TSplForm::Timer1Timer);
    Timer1->start();

    Retranslate();
    LoadSplashPicture();
    ShowVersion();
}

TSplForm::~TSplForm() {
    // Clears the global pointer only when it points to this form, so the end of another instance
    // leaves it alone.
    if (SplForm == this)
        SplForm = nullptr;
}

void TSplForm::BuildPanel() {
    Panel1->setObjectName(QStringLiteral("Panel1"));
    UserName->setObjectName(QStringLiteral("UserName"));
    UserName->setEditable(true);
    // Pressing Enter does not add a typed name to the drop-down list; RememberLogin puts the
    // accepted name into the saved list instead.
    UserName->setInsertPolicy(QComboBox::NoInsert);
    UserName->setValidator(new TUpperCaseValidator(UserName));
    // Picking the name that is already shown changes no text, so editTextChanged stays silent;
    // activated still fetches its password again.
    connect(UserName, &QComboBox::activated, this, &TSplForm::UserNameClick);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    KeyringLabel->setObjectName(QStringLiteral("KeyringLabel"));
    KeyringLabel->setWordWrap(true);
    KeyringLabel->setStyleSheet(QStringLiteral("color: #8a5a00"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &TSplForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSplForm::CancelButtonClick);

    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(24, 6, 24, 8);
    grid->setVerticalSpacing(4);
    grid->addWidget(sLabelFX2, 0, 0);
    grid->addWidget(UserName, 0, 1, 1, 2);
    grid->addWidget(sLabelFX3, 1, 0);
    grid->addWidget(PasswordEdit, 1, 1, 1, 2);
    grid->addWidget(KeyringLabel, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // The empty last row takes the spare height and keeps the fields together at the top.
    grid->setRowStretch(4, 1);
}

void TSplForm::Retranslate() {
    sLabelFX1->setText(tr("Tovrin-Marob"));
    sLabelFX4->setText(tr("Monitoring of mobile objects"));
    sLabelFX2->setText(tr("User"));
    sLabelFX3->setText(tr("Password"));
    KeyringLabel->setText(tr("No keyring answers: passwords are not remembered."));
    OKButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
    N2->setText(tr("Copy the name of the user"));
    N1->setText(tr("Empty the list of recently registered users"));
    StorePassword->setText(tr("Remember"));
}

void TSplForm::changeEvent(QEvent *event) {
    // Qt sends this event when a translator is installed or removed, so the texts can change while
    // the window is open.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

// Looks for a file named like the executable with ".jpg" added, so "app.exe" uses "app.exe.jpg". A
// file that is absent or cannot be decoded leaves the drawn banner in place.
void TSplForm::LoadSplashPicture() {
    const QString picture = QApplication::applicationFilePath() + QStringLiteral(".jpg");
    if (QFileInfo::exists(picture)) {
        const QPixmap loaded(picture);
        if (!loaded.isNull())
            Image1->setPixmap(loaded);
    }
}

void TSplForm::ShowVersion() {
    const QString version = GetExeVersion();
    // Without a version the label stays blank instead of showing a bare "v. ".
    VersionL->setText(version.isEmpty() ? QString() : QStringLiteral("v. ") + version);
}

void TSplForm::showEvent(QShowEvent *event) {
    // Centres the form within the area left free by taskbars. With a free area of 1920 by 1040 at
    // the origin the centres are (959, 519) and (199, 136), so the form moves to (760, 383).
    if (const QScreen *where = screen())
        move(where->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TSplForm::Timer1Timer() {
    // The steps run from 10 to 230 in 23 ticks; the 24th reaches 240, stops the timer and makes
    // the window opaque, about 1.2 seconds after the start. opacity_ is a double, so the division
    // by 255 keeps its fraction.
    opacity_ += 10;
    if (opacity_ < 240) {
        setWindowOpacity(opacity_ / 255);
        return;
    }
    Timer1->stop();
    setWindowOpacity(1);
}

void TSplForm::BeginLogin(const QString &server, const QString &databaseName) {
    ServerLabel->setText(tr("Server") + QStringLiteral(": ") + server);
    Label2->setText(databaseName);
    Panel1->setEnabled(true);
    // The last OK disabled these fields. They must be enabled before the focus is set, since a
    // disabled widget cannot take it.
    SetLoginFieldsEnabled(true);
    // Forgets the previous OK, so that the next WaitForAnswer waits again. cancelTag_ is left as
    // it is.
    okTag_ = 0;
    if (PasswordEdit->text().isEmpty())
        PasswordEdit->setFocus();
    else
        OKButton->setFocus();
}

bool TSplForm::WaitForAnswer() {
    // An answer given before the call has already emitted its signal; a loop started then would
    // wait for a second one.
    if (okTag_ == 0 && cancelTag_ == 0) {
        QEventLoop loop;
        connect(this, &TSplForm::Answered, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Cancel wins over OK: when both were pressed, the result is false.
    return okTag_ > 0 && cancelTag_ == 0;
}

QString TSplForm::UserNameText() const {
    return UserName->currentText();
}

QString TSplForm::PasswordText() const {
    return PasswordEdit->text();
}

void TSplForm::SetProgress(int value) {
    ProgressBar1->setValue(value);
}

void TSplForm::AdvanceProgress() {
    // Further steps leave a full bar at 10.
    ProgressBar1->setValue(qMin(ProgressBar1->value() + 1, ProgressMaximum));
}

// The first-run login is tested first, so its password is found even without a keyring. After that
// the keyring is asked only for names in storedNames_, so half-typed names do not reach it.
QString TSplForm::RememberedPwd(const QString &user) const {
    if (firstRunOffered_ && user.compare(firstRun_.User, Qt::CaseInsensitive) == 0)
        return firstRun_.Password;
    if (!keyringAvailable_ || user.isEmpty() || !storedNames_.contains(user, Qt::CaseInsensitive))
        return QString();
    // StorePasswords writes under the upper-case name taken by OKButtonClick, so the reading must
    // use the same form.
    return passwords_.Read(user.toUpper());
}

// Runs at each change of the name and replaces whatever the password field holds, so a password
// typed before the name is lost.
void TSplForm::UserNameClick() {
    PasswordEdit->setText(RememberedPwd(UserName->currentText().toUpper()));
}

// Cancel stays enabled, so that a wait for the server can be ended.
void TSplForm::SetLoginFieldsEnabled(bool on) {
    // CancelButton lies in Panel1 too, so disabling the whole panel would block it as well.
    for (QWidget *field : {static_cast<QWidget *>(UserName), static_cast<QWidget *>(PasswordEdit),
                           static_cast<QWidget *>(OKButton)})
        field->setEnabled(on);
}

// Keeps a copy of the answer for RememberLogin, which may run much later. The name loses outer
// spaces and becomes upper case, while the password stays exactly as typed. Answered comes last,
// because it releases the waiting caller.
void TSplForm::OKButtonClick() {
    ++okTag_;
    SetLoginFieldsEnabled(false);
    answeredUser_ = UserName->currentText().trimmed().toUpper();
    answeredPassword_ = PasswordEdit->text();
    emit Answered();
}

// Starts from the names in the combo box and not from storedNames_, so a list emptied by N1Click
// takes effect here. StorePasswords must run before storedNames_ is replaced, as it compares the
// old names with the new ones. When saving fails, storedNames_ keeps the former list.
void TSplForm::RememberLogin() {
    TRememberedUsers users;
    for (int item = 0; item < UserName->count(); ++item)
        users.Names << UserName->itemText(item);
    users.StorePassword = StorePassword->isChecked();
    users.LogIn(answeredUser_);
    StorePasswords(users.Names);
    if (users.Save())
        storedNames_ = users.Names;
}

// The current user's password is kept or forgotten by the "Remember" item;
// the names that leave the list take their passwords with them.
void TSplForm::StorePasswords(const QStringList &kept) {
    if (!keyringAvailable_ || answeredUser_.isEmpty())
        return;
    if (StorePassword->isChecked())
        passwords_.Write(answeredUser_, answeredPassword_);
    else
        passwords_.Remove(answeredUser_);
    // With A, B and C stored and D, A and B kept, only the password of C is removed here.
    for (const QString &name : std::as_const(storedNames_)) {
        if (!kept.contains(name))
            passwords_.Remove(name);
    }
}

void TSplForm::CancelButtonClick() {
    ++cancelTag_;
    emit Answered();
}

// Escape arrives here. The base method is not called, because it would hide the dialog while the
// start may still be running.
void TSplForm::reject() {
    CancelButtonClick();
}

void TSplForm::closeEvent(QCloseEvent *event) {
    CancelButtonClick();
    // Ignoring the event keeps the window on screen; the caller learns of the cancellation and
    // decides what follows.
    event->ignore();
}

void TSplForm::N1Click() {
    // Only the combo box is emptied. The saved names and their passwords stay until the next
    // accepted login runs RememberLogin.
    if (messenger_.Ask(tr("Empty the list of recently registered users") + u'?'))
        UserName->clear();
}

void TSplForm::N2Click() {
    QGuiApplication::clipboard()->setText(UserName->currentText());
}
