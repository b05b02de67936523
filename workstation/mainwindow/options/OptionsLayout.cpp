// The options dialog's controls, their layout and their texts.
#include "workstation/mainwindow/options/OptionsFrm.h"

#include "workstation/mainwindow/options/OptionValues.h"
#include "workstation/mainwindow/options/OptionsModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Texts of the tabs, in their order.
const char *const PageTitles[] = {
    QT_TRANSLATE_NOOP("TOptions", "Connection"), QT_TRANSLATE_NOOP("TOptions", "Geocoding"),
    QT_TRANSLATE_NOOP("TOptions", "Navigator"),  QT_TRANSLATE_NOOP("TOptions", "Interface"),
    QT_TRANSLATE_NOOP("TOptions", "Skype"),      QT_TRANSLATE_NOOP("TOptions", "Updating"),
};
// Product names, so they are shown untranslated. The order is that of the geocoders table in
// BuildGeocodingPage, which uses the same index.
const char *const GeocoderTitles[] = {"Google", "Yandex", "Geonames", "Nominatim"};

// Puts widgets side by side as one field of a form. Text fields and sliders get stretch 1 and
// share the spare width; other widgets keep their own size, and the closing stretch holds a lone
// button to the left. The row becomes the parent of the widgets.
QWidget *Row(std::initializer_list<QWidget *> widgets) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, widget->inherits("QLineEdit") || widget->inherits("QSlider") ? 1 : 0);
    layout->addStretch();
    return row;
}

QLineEdit *ReadOnlyEdit() {
    auto *edit = new QLineEdit;
    edit->setReadOnly(true);
    return edit;
}

QToolButton *EllipsisButton() {
    auto *button = new QToolButton;
    button->setText(QStringLiteral("..."));
    return button;
}

// Replaces the texts of a list, keeping its choice.
void SetItems(QComboBox *combo, const QStringList &items) {
    // Texts are replaced in place, because clearing the list would lose the choice. Surplus
    // entries are not removed, so a list given here must not get shorter.
    const int index = combo->currentIndex();
    for (int i = 0; i < items.size(); ++i) {
        if (i < combo->count())
            combo->setItemText(i, items[i]);
        else
            combo->addItem(items[i]);
    }
    // Adding to an empty list selects entry 0, so the old index is put back: on the first fill of
    // SoundsComboBox it returns to -1, and ShowValues makes the choice.
    combo->setCurrentIndex(index);
}

} // namespace

// Remembers the widget with its source text; the text itself appears when Retranslate runs. Only
// the pointers are kept, so the text must be a literal, marked with QT_TRANSLATE_NOOP in the
// TOptions context for the translation tools to find it, and the widget must live as long as the
// dialog. A class that Retranslate has no branch for would stay blank.
template <typename Widget> Widget *TOptions::Texted(Widget *widget, const char *text) {
    texts_.emplace_back(widget, text);
    return widget;
}

QLabel *TOptions::Caption(const char *text) { return Texted(new QLabel, text); }

// Runs before the other methods, as they use the pointers set here. Most widgets are made without
// a parent and get one from the layout or tab they are put into.
void TOptions::BuildControls() {
    Pages = new QTabWidget;
    // Every tab in sight: the dialog widens to the titles of the language.
    Pages->setUsesScrollButtons(false);
    // The tabs must follow the order of PageTitles, since Retranslate sets their empty titles by
    // index.
    Pages->addTab(BuildConnectionPage(), {});
    Pages->addTab(BuildGeocodingPage(), {});
    Pages->addTab(BuildNavigatorPage(), {});
    Pages->addTab(BuildInterfacePage(), {});
    Pages->addTab(BuildSkypePage(), {});
    Pages->addTab(BuildUpdatingPage(), {});

    OKButton = new QPushButton;
    OKButton->setDefault(true);
    CancelButton = new QPushButton;
    auto *buttons = new QDialogButtonBox;
    // The roles decide where the platform places the buttons; the actions hang on the buttons' own
    // clicks, not on the box's signals.
    buttons->addButton(OKButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(CancelButton, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
}

QWidget *TOptions::BuildConnectionPage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    BaseEdit = ReadOnlyEdit();
    MyIPAddr = ReadOnlyEdit();
    IPPort = ReadOnlyEdit();
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Base:")), BaseEdit);
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "IP:")), Row({MyIPAddr, Caption(QT_TRANSLATE_NOOP("TOptions", "Port:")), IPPort}));
    LinkPort = new QLineEdit;
    // Stops letters and too large numbers while typing: after 7000 a further 0 is refused, as
    // 70000 exceeds 65535. The option itself stays text.
    LinkPort->setValidator(new QIntValidator(0, 65535, LinkPort));
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Port of the server link:")), LinkPort);
    ObjListUpdateCombo = new QComboBox;
    ObjListUpdateCombo->addItems({QString(), QString()});
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Refresh the object list:")), ObjListUpdateCombo);
    LoadRouteTrackBar = new QSlider(Qt::Horizontal);
    LoadRouteTrackBar->setRange(0, LoadDepthMax);
    LoadEdit = ReadOnlyEdit();
    LoadEdit->setMaximumWidth(48);
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Days of paths loaded in advance:")), Row({LoadRouteTrackBar, LoadEdit}));

    ProxyGroup = Texted(new QGroupBox, QT_TRANSLATE_NOOP("TOptions", "Proxy server"));
    auto *proxy = new QFormLayout(ProxyGroup);
    UseProxyCheckBox = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Manual settings of a proxy"));
    proxy->addRow(UseProxyCheckBox);
    // The captions of the proxy fields are members because UseProxyCheckBoxClick greys them
    // together with their fields.
    ProxyLabel = Caption(QT_TRANSLATE_NOOP("TOptions", "Proxy:"));
    HTTPProxyEdit = new QLineEdit;
    ProxyPortLabel = Caption(QT_TRANSLATE_NOOP("TOptions", "Port:"));
    HTTPPortEdit = new QLineEdit;
    HTTPPortEdit->setValidator(new QIntValidator(0, 65535, HTTPPortEdit));
    HTTPPortEdit->setMaximumWidth(80);
    proxy->addRow(ProxyLabel, Row({HTTPProxyEdit, ProxyPortLabel, HTTPPortEdit}));
    UseAutoring = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Authorisation needed"));
    proxy->addRow(UseAutoring);
    UserLabel = Caption(QT_TRANSLATE_NOOP("TOptions", "User:"));
    HTTPUserEdit = new QLineEdit;
    proxy->addRow(UserLabel, HTTPUserEdit);
    PassLabel = Caption(QT_TRANSLATE_NOOP("TOptions", "Password:"));
    HTTPPassEdit = new QLineEdit;
    // Only the display is masked; text() still gives TakeValues the real password.
    HTTPPassEdit->setEchoMode(QLineEdit::Password);
    proxy->addRow(PassLabel, HTTPPassEdit);
    form->addRow(ProxyGroup);
    // Built in any case; ShowValues shows or hides it each time, as the model reports whether the
    // secrets outlive the run. Without wrapping, the long sentence would force the page wide.
    KeyringNote = Caption(QT_TRANSLATE_NOOP(
        "TOptions", "No keyring answers: the proxy password and the service keys are kept for this run only."));
    KeyringNote->setWordWrap(true);
    form->addRow(KeyringNote);
    return page;
}

QWidget *TOptions::BuildGeocodingPage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    AddrBaseEdit = new QLineEdit;
    sSpeedButton1 = EllipsisButton();
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Local address database")), Row({AddrBaseEdit, sSpeedButton1}));

    GoogleKey = new QLineEdit;
    YandexKey = new QLineEdit;
    GeonamesUser = new QLineEdit;
    GeonamesServer = new QLineEdit;
    GeoServer = new QLineEdit;
    NominatimEmail = new QLineEdit;
    GeocoderPages = new QTabWidget;
    const std::vector<std::vector<std::pair<const char *, QLineEdit *>>> geocoders = {
        {{QT_TRANSLATE_NOOP("TOptions", "Key 2"), GoogleKey}},
        {{QT_TRANSLATE_NOOP("TOptions", "Key 1"), YandexKey}},
        {{QT_TRANSLATE_NOOP("TOptions", "User"), GeonamesUser},
         {QT_TRANSLATE_NOOP("TOptions", "Server of geocoding"), GeonamesServer}},
        {{QT_TRANSLATE_NOOP("TOptions", "Server of geocoding"), GeoServer},
         {QT_TRANSLATE_NOOP("TOptions", "E-mail address for notices"), NominatimEmail}},
    };
    // i picks both the fields and the title, so the table must not outgrow GeocoderTitles. At 2 it
    // gives the tab "Geonames" with its user and server rows.
    for (std::size_t i = 0; i < geocoders.size(); ++i) {
        auto *tab = new QWidget;
        auto *tabForm = new QFormLayout(tab);
        for (const auto &[text, edit] : geocoders[i])
            tabForm->addRow(Caption(text), edit);
        GeocoderPages->addTab(tab, QLatin1String(GeocoderTitles[i]));
    }
    form->addRow(GeocoderPages);

    BingMapsAPIkey = new QLineEdit;
    HereMapsApiID = new QLineEdit;
    HereMapsApiCode = new QLineEdit;
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Bing Maps API key")), BingMapsAPIkey);
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Here Maps API ID")), HereMapsApiID);
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Here Maps API Code")), HereMapsApiCode);

    AddrFormat = new QLineEdit;
    sSpeedButton2 = EllipsisButton();
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Address format")), Row({AddrFormat, sSpeedButton2}));
    // The menu gets the dialog as its parent because no layout takes it. A new entry also needs
    // its placeholder connected in ConnectHandlers, as nothing here ties an action to the text it
    // inserts.
    FormatMenu = new QMenu(this);
    MF1 = Texted(FormatMenu->addAction(QString()), QT_TRANSLATE_NOOP("TOptions", "Address"));
    N1 = Texted(FormatMenu->addAction(QString()),
                QT_TRANSLATE_NOOP("TOptions", "Address, or coordinates when the address is unknown"));
    MY1 = Texted(FormatMenu->addAction(QString()), QT_TRANSLATE_NOOP("TOptions", "Geofence name"));
    N2 = Texted(FormatMenu->addAction(QString()),
                QT_TRANSLATE_NOOP("TOptions", "Geofence name as \"Zone: 'Name' \", or an empty line"));
    MR1 = Texted(FormatMenu->addAction(QString()), QT_TRANSLATE_NOOP("TOptions", "Coordinates"));
    FormatMemo = new QPlainTextEdit;
    FormatMemo->setReadOnly(true);
    FormatMemo->setMaximumHeight(52);
    form->addRow(FormatMemo);
    return page;
}

QWidget *TOptions::BuildNavigatorPage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    NavigateCheckBox = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Show my location"));
    form->addRow(NavigateCheckBox);
    // Left empty here; ListComPorts fills it in the constructor and again on showing, so a
    // receiver plugged in later can appear.
    GPSCOMPort = new QComboBox;
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "GPS receiver port:")), GPSCOMPort);
    PortVelCombo = new QComboBox;
    // The index into this list is the option's value: 1 is 4800. A rate put in before others would
    // shift the saved choices.
    PortVelCombo->addItems(NavigatorBitRates);
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Bitrate")), PortVelCombo);
    return page;
}

QWidget *TOptions::BuildInterfacePage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    SkinSelector = new QComboBox;
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Skin:")), SkinSelector);
    SoundsComboBox = new QComboBox;
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Sounds:")), SoundsComboBox);
    ViewZoomCombo = new QComboBox;
    ViewTextZoomCombo = new QComboBox;
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "The scale at which shows icons")), ViewZoomCombo);
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "The scale at which shows text labels")), ViewTextZoomCombo);

    ToleranceGroup = Texted(new QGroupBox, QT_TRANSLATE_NOOP("TOptions", "Sensitivity of the fuel accounting system"));
    Tolerance = new QSlider(Qt::Horizontal);
    // Set before any value arrives: a sensitivity of 5 is shown, and taken back on OK, as 10.
    Tolerance->setRange(LimitCoeffMin, LimitCoeffMax);
    auto *toleranceRow = new QHBoxLayout(ToleranceGroup);
    toleranceRow->addWidget(Caption(QT_TRANSLATE_NOOP("TOptions", "Min")));
    toleranceRow->addWidget(Tolerance, 1);
    toleranceRow->addWidget(Caption(QT_TRANSLATE_NOOP("TOptions", "Max")));
    form->addRow(ToleranceGroup);

    ToFillZonesCP = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Hatch area of geofences"));
    UseHeightCBox = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Use the height to calculate mileage"));
    ShowNotMoveState = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Show the idle state"));
    form->addRow(ToFillZonesCP);
    form->addRow(UseHeightCBox);
    form->addRow(ShowNotMoveState);
    return page;
}

QWidget *TOptions::BuildSkypePage() {
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    UseSkype = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Use Skype for calls"));
    StartSkypeOnStart = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Run the Skype at startup"));
    CloseSkypeOnExit = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Close the Skype at exit"));
    HideSkype = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Hide the Skype window"));
    ShowStatus = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Show status window"));
    for (QCheckBox *box : {UseSkype, StartSkypeOnStart, CloseSkypeOnExit, HideSkype, ShowStatus})
        column->addWidget(box);
    column->addStretch();
    return page;
}

QWidget *TOptions::BuildUpdatingPage() {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    UpdatingCheckBox = Texted(new QCheckBox, QT_TRANSLATE_NOOP("TOptions", "Check for updates"));
    form->addRow(UpdatingCheckBox);
    UpdateComboBox = new QComboBox;
    // Lets the dispatcher type an address besides the built-in ones, and lets ShowValues show a
    // stored one that is not in the list.
    UpdateComboBox->setEditable(true);
    UpdateComboBox->addItems(model_.Deployment().UpdateServers);
    form->addRow(Caption(QT_TRANSLATE_NOOP("TOptions", "Server upgrade:")), UpdateComboBox);
    Button1 = Texted(new QPushButton, QT_TRANSLATE_NOOP("TOptions", "Check now"));
    form->addRow(Row({Button1}));
    return page;
}

// Sets the dialog's texts for the current language, at construction and again on a language
// change. Lists keep their choice and typed texts are untouched.
void TOptions::Retranslate() {
    setWindowTitle(tr("Options"));
    for (int i = 0; i < Pages->count(); ++i)
        Pages->setTabText(i, tr(PageTitles[i]));
    // The classes take their text through different calls: QAbstractButton covers the check boxes
    // and push buttons, and a group box has a title instead of a text.
    for (const auto &[widget, text] : texts_) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(tr(text));
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(tr(text));
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            group->setTitle(tr(text));
        else if (auto *action = qobject_cast<QAction *>(widget))
            action->setText(tr(text));
    }
    OKButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
    RetranslateLists();
    UpdateFormatPreview();
}

void TOptions::RetranslateLists() {
    // The order is the meaning of the option's index: 0 on a command and 1 at program start here,
    // 0 to 2 for the sounds below. If an entry moves, saved choices change their sense.
    SetItems(ObjListUpdateCombo, {tr("On a command"), tr("On program start")});
    SetItems(SoundsComboBox, {tr("No sounds"), tr("Sound device"), tr("PC Speaker")});
    QStringList zooms;
    // 18 numbers, 6 to 23, then "Off" make the 19 entries. An index stands for zoom index + 6, so
    // "Off" at 18 means 24, one above the last zoom offered.
    for (int zoom = 6; zoom < 6 + ZoomListEntries - 1; ++zoom)
        zooms << QString::number(zoom);
    zooms << tr("Off");
    SetItems(ViewZoomCombo, zooms);
    SetItems(ViewTextZoomCombo, zooms);
    // Only entry 0 is translated; the others are the theme's own names, which ApplySkin hands back
    // to it.
    if (SkinSelector->count() > 0)
        SkinSelector->setItemText(0, tr("<Classic>"));
}
