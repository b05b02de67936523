/*
 * Moves the options between the model and the dialog's controls and reacts to the dispatcher's
 * clicks. On showing, the serial ports are listed, the model re-reads the values and the controls
 * are filled from them; OK copies the controls back and has the model apply them, while Cancel
 * re-reads the values instead. A skin choice is shown from a timer before OK, so both ways out
 * stop that timer first. The model's values are one shared object reached by reference, so edits
 * count only once TakeValues has run.
 */
#include "workstation/mainwindow/options/OptionsFrm.h"

#include "platform/theme/Theme.h"
#include "workstation/mainwindow/options/OptionsModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

// The order matters: BuildControls creates the widgets that the later calls dereference,
// FillSkinList adds the entry whose text Retranslate sets, and the port list must be there before
// ShowValues looks up the chosen port. ShowValues here only shows what the model already holds;
// the stored values are re-read on showing.
TOptions::TOptions(TOptionsModel &model, TThemeManager &theme, QWidget *parent)
    : QDialog(parent), model_(model), theme_(theme) {
    ChooseFolder = [this](const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };
    BuildControls();
    FillSkinList();
    Retranslate();
    ConnectHandlers();
    ListComPorts();
    ShowValues();
}

void TOptions::ConnectHandlers() {
    connect(OKButton, &QPushButton::clicked, this, &TOptions::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TOptions::Cancel);
    connect(Button1, &QPushButton::clicked, this, &TOptions::Button1Click);
    // toggled, unlike clicked, also fires when ShowValues changes a box, so the dependent fields
    // follow loaded values as well as the dispatcher's clicks.
    connect(UseProxyCheckBox, &QCheckBox::toggled, this, &TOptions::UseProxyCheckBoxClick);
    connect(UseAutoring, &QCheckBox::toggled, this, &TOptions::UseProxyCheckBoxClick);
    connect(UseSkype, &QCheckBox::toggled, this, &TOptions::UseSkypeClick);
    connect(LoadRouteTrackBar, &QSlider::valueChanged, this, &TOptions::LoadRouteTrackBarChange);
    connect(Tolerance, &QSlider::valueChanged, this, &TOptions::LoadRouteTrackBarChange);
    // activated comes only from the dispatcher's own choice, so setting the index in ShowValues or
    // FillSkinList starts no skin preview.
    connect(SkinSelector, &QComboBox::activated, this, &TOptions::SkinSelectorClick);
    connect(Timer1, &QTimer::timeout, this, &TOptions::Timer1Timer);
    connect(sSpeedButton1, &QToolButton::clicked, this, &TOptions::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &TOptions::sSpeedButton2Click);
    connect(MF1, &QAction::triggered, this, [this] { InsertPlaceholder(QStringLiteral("%ADDR%")); });
    connect(N1, &QAction::triggered, this, [this] { InsertPlaceholder(QStringLiteral("%ADDR_OR_COORDS%")); });
    connect(MY1, &QAction::triggered, this, [this] { InsertPlaceholder(QStringLiteral("%ZONE%")); });
    connect(N2, &QAction::triggered, this, [this] { InsertPlaceholder(QStringLiteral("%_ZONE_%")); });
    connect(MR1, &QAction::triggered, this, [this] { InsertPlaceholder(QStringLiteral("%COORDS%")); });
    connect(AddrFormat, &QLineEdit::textChanged, this, &TOptions::UpdateFormatPreview);
    connect(AddrFormat, &QLineEdit::editingFinished, this, &TOptions::UpdateFormatPreview);
}

void TOptions::FormCreate() { model_.WriteProgramDir(); }

void TOptions::FillSkinList() {
    // Clearing drops the choice and the first addItem selects entry 0, so the index is remembered
    // and put back; -1 stays -1 until ShowValues runs.
    const int index = SkinSelector->currentIndex();
    SkinSelector->clear();
    SkinSelector->addItem(tr("<Classic>"));
    SkinSelector->addItems(theme_.SkinNames());
    SkinSelector->setCurrentIndex(index);
}

void TOptions::ListComPorts() {
    model_.ListComPorts();
    GPSCOMPort->clear();
    GPSCOMPort->addItems(model_.ComPorts());
}

void TOptions::LoadSettings() {
    model_.LoadSettings();
    ShowValues();
}

void TOptions::Apply() { model_.Apply(); }

void TOptions::ShowValues() {
    const TOptionValues &v = model_.Values();
    ObjListUpdateCombo->setCurrentIndex(v.ObjList);
    LinkPort->setText(v.LinkPort);
    LoadRouteTrackBar->setValue(v.LoadDepth);
    // Written here as well, because a slider set to the value it already has sends no
    // valueChanged. It reads the slider, not v, so a depth of 40 shows as the clamped 31.
    LoadEdit->setText(QString::number(LoadRouteTrackBar->value()));
    UseProxyCheckBox->setChecked(v.UseHTTPProxy);
    HTTPProxyEdit->setText(v.HTTPProxy);
    HTTPPortEdit->setText(v.HTTPProxyPort);
    HTTPUserEdit->setText(v.HTTPUser);
    HTTPPassEdit->setText(v.HTTPPass);
    UseAutoring->setChecked(v.UseHTTPAutoring);
    KeyringNote->setVisible(!model_.SecretsPersistent());

    AddrBaseEdit->setText(v.RevGecoderBase);
    GoogleKey->setText(v.SearchKey);
    YandexKey->setText(v.SearchKey2);
    GeonamesUser->setText(v.GeonamesUser);
    GeonamesServer->setText(v.GeonamesServer);
    GeoServer->setText(v.RevGecoderInet);
    NominatimEmail->setText(v.NominatimEmail);
    BingMapsAPIkey->setText(v.BingMapsAPIkey);
    HereMapsApiID->setText(v.HereMapsApiID);
    HereMapsApiCode->setText(v.HereMapsApiCode);
    AddrFormat->setText(v.AddrFormat);

    NavigateCheckBox->setChecked(v.UseNavigator);
    // A port that is not in the list gives -1 and so no selection, rather than the first port,
    // which addItems had selected.
    GPSCOMPort->setCurrentIndex(GPSCOMPort->findText(v.GPSCOMPort));
    PortVelCombo->setCurrentIndex(v.NavigatorPortVel);

    SkinSelector->setCurrentIndex(v.Skin);
    SoundsComboBox->setCurrentIndex(v.Sounder);
    ViewZoomCombo->setCurrentIndex(v.ViewIconScale);
    ViewTextZoomCombo->setCurrentIndex(v.ViewIconTextScale);
    Tolerance->setValue(v.LimitCoeff);
    ToFillZonesCP->setChecked(v.ToFillZonesCP);
    UseHeightCBox->setChecked(v.UseHeight);
    ShowNotMoveState->setChecked(v.ShowNotMoveState);

    UseSkype->setChecked(v.UseSkype);
    StartSkypeOnStart->setChecked(v.StartSkypeOnStart);
    CloseSkypeOnExit->setChecked(v.CloseSkypeOnExit);
    HideSkype->setChecked(v.HideSkype);
    ShowStatus->setChecked(v.ShowStatus);

    UpdatingCheckBox->setChecked(v.CheckUpdates);
    UpdateComboBox->setCurrentText(v.Server);

    // Run by hand, because a box whose state did not change sends no toggled: with the proxy off
    // from the start, its fields would otherwise stay enabled.
    UseProxyCheckBoxClick();
    UseSkypeClick();
    UpdateFormatPreview();
}

void TOptions::TakeValues() {
    // A reference, so each line changes the options the program reads. Values without a control
    // here, such as IPGatePort or VirtualCom, keep what they had; greyed-out fields are taken too,
    // so their texts are not lost.
    TOptionValues &v = model_.Values();
    v.ObjList = ObjListUpdateCombo->currentIndex();
    v.LinkPort = LinkPort->text();
    v.LoadDepth = LoadRouteTrackBar->value();
    v.UseHTTPProxy = UseProxyCheckBox->isChecked();
    v.HTTPProxy = HTTPProxyEdit->text();
    v.HTTPProxyPort = HTTPPortEdit->text();
    v.HTTPUser = HTTPUserEdit->text();
    v.HTTPPass = HTTPPassEdit->text();
    v.UseHTTPAutoring = UseAutoring->isChecked();

    v.RevGecoderBase = AddrBaseEdit->text();
    v.SearchKey = GoogleKey->text();
    v.SearchKey2 = YandexKey->text();
    v.GeonamesUser = GeonamesUser->text();
    v.GeonamesServer = GeonamesServer->text();
    v.RevGecoderInet = GeoServer->text();
    v.NominatimEmail = NominatimEmail->text();
    v.BingMapsAPIkey = BingMapsAPIkey->text();
    v.HereMapsApiID = HereMapsApiID->text();
    v.HereMapsApiCode = HereMapsApiCode->text();
    v.AddrFormat = AddrFormat->text();

    v.UseNavigator = NavigateCheckBox->isChecked();
    v.GPSCOMPort = GPSCOMPort->currentText();
    v.NavigatorPortVel = PortVelCombo->currentIndex();

    v.Skin = SkinSelector->currentIndex();
    v.Sounder = SoundsComboBox->currentIndex();
    v.ViewIconScale = ViewZoomCombo->currentIndex();
    v.ViewIconTextScale = ViewTextZoomCombo->currentIndex();
    v.LimitCoeff = Tolerance->value();
    v.ToFillZonesCP = ToFillZonesCP->isChecked();
    v.UseHeight = UseHeightCBox->isChecked();
    v.ShowNotMoveState = ShowNotMoveState->isChecked();

    v.UseSkype = UseSkype->isChecked();
    v.StartSkypeOnStart = StartSkypeOnStart->isChecked();
    v.CloseSkypeOnExit = CloseSkypeOnExit->isChecked();
    v.HideSkype = HideSkype->isChecked();
    v.ShowStatus = ShowStatus->isChecked();

    v.CheckUpdates = UpdatingCheckBox->isChecked();
    v.Server = UpdateComboBox->currentText();
}

void TOptions::showEvent(QShowEvent *event) {
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; reloading then would drop the edits in progress.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TOptions::FormShow() {
    ListComPorts();
    LoadSettings();
}

void TOptions::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TOptions::OKButtonClick() {
    Timer1->stop();
    // A copy is needed because TakeValues overwrites the same object; the model gets the values
    // from before the edits along with the new ones it holds.
    const TOptionValues shown = model_.Values();
    TakeValues();
    model_.ApplyFromDialog(shown);
    accept();
}

void TOptions::Cancel() {
    Timer1->stop();
    LoadSettings();
    // Named with its class, because the virtual reject() leads back here and would recurse without
    // end.
    QDialog::reject();
}

// QDialog calls this on Escape and on closing the window, so these end like the Cancel button.
void TOptions::reject() { Cancel(); }

void TOptions::Button1Click() {
    // Applied and closed first, so the update check starts with the values just entered.
    OKButtonClick();
    if (OnStartUpdate)
        OnStartUpdate();
}

void TOptions::UseProxyCheckBoxClick() {
    const bool manual = UseProxyCheckBox->isChecked();
    for (QWidget *widget : {static_cast<QWidget *>(ProxyLabel), static_cast<QWidget *>(HTTPProxyEdit),
                            static_cast<QWidget *>(ProxyPortLabel), static_cast<QWidget *>(HTTPPortEdit),
                            static_cast<QWidget *>(UseAutoring)})
        widget->setEnabled(manual);
    const bool credentials = manual && UseAutoring->isChecked();
    for (QWidget *widget : {static_cast<QWidget *>(UserLabel), static_cast<QWidget *>(HTTPUserEdit),
                            static_cast<QWidget *>(PassLabel), static_cast<QWidget *>(HTTPPassEdit)})
        widget->setEnabled(credentials);
}

void TOptions::UseSkypeClick() {
    for (QCheckBox *box : {StartSkypeOnStart, CloseSkypeOnExit, HideSkype, ShowStatus})
        box->setEnabled(UseSkype->isChecked());
}

void TOptions::LoadRouteTrackBarChange() { LoadEdit->setText(QString::number(LoadRouteTrackBar->value())); }

// Starting a running timer begins its second anew, so stepping through the list shows only the
// skin it rests on: choices at 0 and 600 ms give one change at 1600 ms.
void TOptions::SkinSelectorClick() { Timer1->start(); }

void TOptions::Timer1Timer() {
    Timer1->stop();
    ApplySkin(SkinSelector->currentIndex());
}

void TOptions::ApplySkin(int index) {
    // Decided by index, since entry 0 has a translated text; -1, when nothing is chosen, also ends
    // in no skin.
    if (index > 0 && index < SkinSelector->count()) {
        theme_.SetSkinName(SkinSelector->itemText(index));
        theme_.SetActive(true);
    } else {
        theme_.SetSkinName(QString());
        theme_.SetActive(false);
    }
    if (OnApplySkin)
        OnApplySkin();
}

void TOptions::sSpeedButton1Click() {
    QString start = AddrBaseEdit->text();
    if (start.isEmpty())
        start = QDir(model_.Deployment().CommonFolder).filePath(QStringLiteral("Map/AdrCash"));
    const QString chosen = ChooseFolder(tr("Open"), start);
    if (!chosen.isEmpty())
        AddrBaseEdit->setText(chosen);
}

void TOptions::sSpeedButton2Click() {
    FormatMenu->popup(sSpeedButton2->mapToGlobal(QPoint(0, sSpeedButton2->height())));
}

void TOptions::InsertPlaceholder(const QString &placeholder) {
    // Goes in at the cursor and replaces a selection; the textChanged it sends refreshes the
    // preview.
    AddrFormat->insert(placeholder);
    AddrFormat->setFocus();
}

void TOptions::UpdateFormatPreview() { FormatMemo->setPlainText(FormatPreview(AddrFormat->text())); }
