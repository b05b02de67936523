/*
 * Edits one zone through the widgets alone: values go in from a zone, the user changes them, and
 * they are written back when the caller asks for it, so a cancelled dialog leaves the zone as it
 * was. The index in the type box is also the zone's type number, and it decides whether the centre
 * and the circle's own fields can be used. The address lookup runs beside this: the button reads
 * the centre and starts a request, and its end handler offers the answer in a choice dialog that
 * may replace the address text. PublicNominatimUrl has to be in place before that button is
 * pressed.
 */
#include "workstation/map/geofences/ZonePropUnit.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/SwinHttp.h"
#include "workstation/map/addresses/BrowserAgent.h"
#include "workstation/map/addresses/GeocoderRequests.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/SelectAdrForm.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/overlay/MapPictures.h"
#include "workstation/map/geofences/ZonesListColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A centre text read with the desktop's separator.
double CentreValue(const QLineEdit &edit) {
    double value = 0;
    if (!TryStrToFloat(edit.text(), SystemDecimalSeparator(), &value))
        throw EZoneCentreError(TZonePropForm::tr("'%1' is not a valid floating point value").arg(edit.text()));
    return value;
}

} // namespace

// CirclePanel is declared before the circle's widgets in the class, so it exists by the time they
// take it as their parent. Keep that order when moving members.
TZonePropForm::TZonePropForm(QWidget *owner, TMessenger &messenger)
    : QDialog(owner), TypeCombo(new QComboBox(this)), NameEdit(new QLineEdit(this)), LattEdit(new QLineEdit(this)),
      LongEdit(new QLineEdit(this)), CirclePanel(new QWidget(this)), PictComb(new QComboBox(CirclePanel)),
      RadiusUpDown(new QSpinBox(CirclePanel)), sSpeedButton1(new QPushButton(CirclePanel)),
      AddrEdit(new QPlainTextEdit(CirclePanel)), ActiveCheckBox(new QCheckBox(this)),
      VisibleCheckBox(new QCheckBox(this)), sButton1(new QPushButton(this)), sButton2(new QPushButton(this)),
      Http(new TSwinHttp), messenger_(messenger) {
    setObjectName(QStringLiteral("ZonePropForm"));
    // Two blank rows whose texts Retranslate fills in. Their positions are the stored type
    // numbers, 0 for a circle and 1 for a polygon, so they must not be reordered.
    TypeCombo->addItems({QString(), QString()});
    TypeCombo->setEnabled(false);
    NameEdit->setMaxLength(255);
    RadiusUpDown->setRange(30, 3000);
    RadiusUpDown->setValue(30);
    // The row of an icon is the number kept in zone.Icon, so the icons go in unsorted and none is
    // skipped.
    for (const QImage &icon : MapPictures::ZoneIcons())
        PictComb->addItem(QIcon(QPixmap::fromImage(icon)), QString());
    ActiveCheckBox->setChecked(true);
    VisibleCheckBox->setChecked(true);
    sButton1->setDefault(true);
    // The dialog goes on while the geocoder is asked.
    Http->InThread = true;
    Http->Silent = true;
    // Bounds how much of an answer is taken in, whatever the service sends.
    Http->MaxBodyBytes = GeocoderRequests::AnswerLimitBytes;

    auto *circle = new QFormLayout(CirclePanel);
    circle->setContentsMargins(0, 0, 0, 0);
    circle->addRow(PictComb);
    circle->addRow(RadiusUpDown);
    circle->addRow(sSpeedButton1, AddrEdit);
    auto *centre = new QHBoxLayout;
    centre->addWidget(LattEdit);
    centre->addWidget(LongEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton2);
    auto *form = new QVBoxLayout(this);
    form->addWidget(TypeCombo);
    form->addWidget(NameEdit);
    form->addLayout(centre);
    form->addWidget(CirclePanel);
    form->addWidget(ActiveCheckBox);
    form->addWidget(VisibleCheckBox);
    form->addLayout(buttons);

    // The activated signal comes from a choice by the user, not from setCurrentIndex. Code that
    // sets the index therefore calls TypeComboClick itself, as the constructor and LoadFromZone
    // do.
    connect(TypeCombo, &QComboBox::activated, this, &TZonePropForm::TypeComboClick);
    connect(sButton1, &QPushButton::clicked, this, &TZonePropForm::sButton1Click);
    connect(sButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(sSpeedButton1, &QPushButton::clicked, this, &TZonePropForm::sSpeedButton1Click);
    // Needs both rows of the type box to exist, since setItemText changes rows and does not add
    // them.
    Retranslate();
    TypeCombo->setCurrentIndex(0);
    TypeComboClick();
}

// Http was created without a parent, so the dialog has to delete it.
TZonePropForm::~TZonePropForm() { delete Http; }

// Qt sends LanguageChange when a translator is installed or removed, which lets an open dialog
// change its language. The texts in the edits are left alone.
void TZonePropForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TZonePropForm::Retranslate() {
    setWindowTitle(tr("Properties of a zone"));
    TypeCombo->setItemText(0, tr("Circle"));
    TypeCombo->setItemText(1, tr("Polygon"));
    NameEdit->setPlaceholderText(tr("Name"));
    LattEdit->setToolTip(tr("Latitude"));
    LongEdit->setToolTip(tr("Longitude"));
    RadiusUpDown->setSuffix(tr(" m"));
    sSpeedButton1->setText(tr("Address:"));
    ActiveCheckBox->setText(tr("Active"));
    VisibleCheckBox->setText(tr("Visible"));
    sButton1->setText(tr("OK"));
    sButton2->setText(tr("Cancel"));
}

// Takes over the proxy alone; the threading, silence and size limit set in the constructor stay.
void TZonePropForm::SetupLookup(const TSwinHttp &client) { Http->Proxy = client.Proxy; }

// A polygon's centre is worked out from its points, so it is shown but cannot be edited. With no
// type selected (index -1) the dialog behaves as for a polygon.
void TZonePropForm::TypeComboClick() {
    const bool circle = TypeCombo->currentIndex() == 0;
    CirclePanel->setVisible(circle);
    LattEdit->setEnabled(circle);
    LongEdit->setEnabled(circle);
}

void TZonePropForm::LoadFromZone(const TZone &zone) {
    NameEdit->setText(zone.Name);
    // A type beyond Polygon selects no row; SaveToZone sees the -1 and keeps the zone's own type.
    TypeCombo->setCurrentIndex(zone.Type <= TZone::Polygon ? int(zone.Type) : -1);
    ActiveCheckBox->setChecked(zone.Active);
    VisibleCheckBox->setChecked(zone.Visible);
    // The spin box clamps to its range: a stored radius of 10 shows as 30, and 30 is what
    // SaveToZone then writes.
    RadiusUpDown->setValue(zone.Radius);
    PictComb->setCurrentIndex(zone.Icon);
    AddrEdit->setPlainText(zone.Address);
    // A zone without points leaves the centre texts as they are.
    if (!zone.Points.empty()) {
        float lat = zone.Points[0].Lat;
        float lon = zone.Points[0].Lon;
        // Other types show the middle of their bounding box, not the mean of their points.
        // Latitudes 10, 20 and 20 give (10 + 20) / 2 = 15, where the mean would be about 16.7.
        if (zone.Type != TZone::Circle) {
            const auto [south, north] = std::minmax_element(
                zone.Points.begin(), zone.Points.end(), [](const auto &a, const auto &b) { return a.Lat < b.Lat; });
            const auto [west, east] = std::minmax_element(
                zone.Points.begin(), zone.Points.end(), [](const auto &a, const auto &b) { return a.Lon < b.Lon; });
            lat = float((south->Lat + north->Lat) / 2);
            lon = float((west->Lon + east->Lon) / 2);
        }
        LattEdit->setText(MapGeometry::LatCoordText(0, lat));
        LongEdit->setText(MapGeometry::LonCoordText(0, lon));
    }
    TypeComboClick();
}

// Copies the widgets into the zone, and into the list row when there is one; a null row is allowed
// for a zone not listed yet. It does not check the name, which sButton1Click does before
// accepting.
void TZonePropForm::SaveToZone(QTreeWidgetItem *row, TZone &zone) const {
    const auto cell = [row](int column, const QString &text) {
        if (row)
            row->setText(column, text);
    };
    zone.Name = NameEdit->text();
    cell(TZonesListColumns::NameColumn, zone.Name);
    // A type the list does not offer stays as it was.
    if (TypeCombo->currentIndex() >= 0) {
        zone.Type = quint32(TypeCombo->currentIndex());
        cell(TZonesListColumns::TypeColumn, zone.Type ? tr("Polygon") : tr("Circle"));
    }
    zone.Active = ActiveCheckBox->isChecked();
    cell(TZonesListColumns::ActiveColumn, PlusOrMinus(zone.Active));
    zone.Visible = VisibleCheckBox->isChecked();
    cell(TZonesListColumns::VisibleColumn, PlusOrMinus(zone.Visible));
    zone.Radius = RadiusUpDown->value();
    zone.Icon = PictComb->currentIndex();
    QString address;
    for (const QString &line : AddrEdit->toPlainText().split(QLatin1Char('\n')))
        address += line + QStringLiteral("\r\n");
    zone.Address = address;
    cell(TZonesListColumns::AddressColumn, zone.Address);
    // Polygons end here. Their centre texts hold the middle of the box, and storing that in
    // Points[0] would move a corner of the zone.
    if (zone.Type != TZone::Circle)
        return;
    double lat = 0, lon = 0;
    // Both texts are read before either is stored, so one bad number leaves the old centre whole.
    // The name, flags and other fields above have been written by then.
    if (!TryStrToFloat(LattEdit->text(), SystemDecimalSeparator(), &lat) ||
        !TryStrToFloat(LongEdit->text(), SystemDecimalSeparator(), &lon))
        return;
    // A new circle may come without points; its centre is the first one.
    if (zone.Points.empty())
        zone.Points.emplace_back();
    zone.Points[0].Lat = lat;
    zone.Points[0].Lon = lon;
}

// Longitude is read first, so when both texts are bad the error quotes the longitude. If the
// latitude alone is bad, lon has already been set when the exception leaves.
void TZonePropForm::GetCentre(double &lon, double &lat) const {
    lon = CentreValue(*LongEdit);
    lat = CentreValue(*LattEdit);
}

void TZonePropForm::sButton1Click() {
    // A name of nothing but spaces counts as empty and keeps the dialog open. Trimming is for this
    // test alone; the name is stored as typed.
    if (NameEdit->text().trimmed().isEmpty()) {
        NameEdit->setFocus();
        return;
    }
    accept();
}

// Starts the reverse lookup of the centre and returns to the dialog. A text that is not a number
// is reported and no request is made.
void TZonePropForm::sSpeedButton1Click() {
    float lat = 0, lon = 0;
    try {
        lat = float(CentreValue(*LattEdit));
        lon = float(CentreValue(*LongEdit));
    } catch (const EZoneCentreError &error) {
        messenger_.ShowError(error.Text);
        return;
    }
    QUrl url = PublicNominatimUrl;
    url.setPath(QStringLiteral("/reverse"));
    // The query needs a point as separator whatever the desktop uses: "55,75" typed on a comma
    // desktop is sent as lat=55.750000.
    url.setQuery(QStringLiteral("format=xml&zoom=18&addressdetails=0&accept-language=ru&lat=") +
                 FormatFloat(QStringLiteral("0.000000"), lat, QLatin1Char('.')) + QStringLiteral("&lon=") +
                 FormatFloat(QStringLiteral("0.000000"), lon, QLatin1Char('.')));
    Http->RequestHeaders = {QStringLiteral("Accept-Language: ru,en-us;q=0.7,en;q=0.3"),
                            QStringLiteral("User-Agent: ") + BrowserAgent()};
    Http->Agent = BrowserAgent();
    // The handler and the headers must be set before Get starts the request.
    Http->OnWorkEnd = [this](TSwinHttp *client) { LookupAnswered(*client); };
    // Holds off a second request on the same client until LookupAnswered enables the button again.
    sSpeedButton1->setEnabled(false);
    Http->Get(url.toString(QUrl::FullyEncoded));
}

void TZonePropForm::LookupAnswered(TSwinHttp &client) {
    // Comes first so that the button works again after a failed lookup too.
    sSpeedButton1->setEnabled(true);
    if (!client.Result().Answered())
        messenger_.ShowError(client.ErrorText());
    TSelectAdrForm choice(this);
    choice.LoadAnswer(client.Content(), true);
    // Nothing found keeps what the dispatcher typed.
    if (RunChoice(choice) && !choice.SelectedAddress().isEmpty())
        AddrEdit->setPlainText(choice.SelectedAddress());
}

// Virtual, so that a derived class can answer the choice without a modal window.
bool TZonePropForm::RunChoice(TSelectAdrForm &choice) { return choice.exec() == QDialog::Accepted; }
