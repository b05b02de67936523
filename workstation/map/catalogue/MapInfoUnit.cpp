/*
 * Edits one provider's entry and checks it before storing it. LoadProviders has to run first, as
 * it fills the lists and resets the form; SelectProvider then presets an existing entry, while
 * adding goes on through ProviderChosen or NewProvider. They all fill the same input fields, which
 * OkClick reads back: it refuses the first bad value, or writes the provider's section and its
 * line in the provider list to the catalogue the caller passed in. Saving that catalogue to disk
 * is left to the caller.
 */
#include "workstation/map/catalogue/MapInfoUnit.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/catalogue/MapCatalogue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int NumberRole = Qt::UserRole;
constexpr int NewMapRole = Qt::UserRole + 1;
constexpr int OfferedIds = 10;

// A map name is a key of MapDir<n>: these would split or hide it.
bool CanBeKey(const QString &name) {
    // The semicolon is looked for after trimming, so "  ;Roads" is refused as well, while
    // "Roads;2" passes.
    return !name.contains(u'=') && !name.contains(u'[') && !name.contains(u']') && !name.contains(u'\n') &&
           !name.contains(u'\r') && !name.trimmed().startsWith(u';');
}

} // namespace

TMapPropForm::TMapPropForm(TCustomIniFile &catalogue, TMessenger &messenger, QWidget *parent)
    : QDialog(parent), ProvidersComboBox(new QComboBox(this)), ProvID(new QComboBox(this)),
      NameEdit(new QLineEdit(this)), Shema(new QLineEdit(this)), Version(new QLineEdit(this)),
      NewProviderButton(new QPushButton(tr("Добавить новый провайдер"), this)), catalogue_(catalogue),
      messenger_(messenger), shemaLabel_(new QLabel(tr("Схема"), this)) {
    setObjectName(QStringLiteral("MapPropForm"));
    setWindowTitle(tr("Карта"));
    ProvidersComboBox->setObjectName(QStringLiteral("ProvidersComboBox"));
    ProvID->setObjectName(QStringLiteral("ProvID"));
    ProvID->setEditable(true);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setToolTip(tr("Название карты, как оно будет показано в меню"));
    Shema->setObjectName(QStringLiteral("Shema"));
    Shema->setToolTip(tr("Схема запроса тайла: {zoom} - масштаб, {x} и {y} - номер тайла,\n"
                         "{switch:a,b,c} - по очереди одно из значений (для нескольких серверов).\n"
                         "Примеры:\nhttp://{switch:a,b,c}.tile.example.org/{zoom}/{x}/{y}.png\n"
                         "https://tiles.example.com/map?z={zoom}&x={x}&y={y}"));
    Version->setObjectName(QStringLiteral("Version"));
    Version->setToolTip(tr("Некоторым картам нужен номер версии слоя.\n"
                           "Если такого номера нет, оставьте поле пустым."));
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Отмена"), this);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Провайдер карты"), ProvidersComboBox);
    form->addRow(tr("ИД "), ProvID);
    form->addRow(tr("Название карты"), NameEdit);
    form->addRow(shemaLabel_, Shema);
    form->addRow(tr("Версия"), Version);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NewProviderButton);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &TMapPropForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(NewProviderButton, &QPushButton::clicked, this, &TMapPropForm::NewProvider);
    // The activated signal comes only from a choice by the user. The setCurrentIndex calls in this
    // class therefore do not run ProviderChosen, and SelectProvider has to call it itself.
    connect(ProvidersComboBox, &QComboBox::activated, this, &TMapPropForm::ProviderChosen);
    resize(520, sizeHint().height());
}

void TMapPropForm::LoadProviders(bool addMode) {
    addMode_ = addMode;
    ProvidersComboBox->clear();
    // The start value keeps the offered numbers above 1024. With keys 3 and 1030 the box offers
    // 1031 to 1040; with no key above 1024 it offers 1025 to 1034. A key that is no number counts
    // as 0 and has no effect here.
    int largest = 1024;
    for (const QString &key : catalogue_.ReadSection(MapCatalogue::ProvidersSection)) {
        const int number = MapCatalogue::ProviderTag(key);
        ProvidersComboBox->addItem(
            u'[' + key + QStringLiteral("] ") + catalogue_.ReadString(MapCatalogue::ProvidersSection, key, QString()),
            number);
        largest = std::max(largest, number);
    }
    ProvID->clear();
    for (int i = 1; i <= OfferedIds; ++i)
        ProvID->addItem(QString::number(largest + i));
    if (addMode) {
        ProvidersComboBox->addItem(tr("Добавить новую карту"), 0);
        // The row's number 0 is not enough to recognise it, because a provider key that is no
        // number also gives 0; ProviderChosen goes by this flag instead.
        ProvidersComboBox->setItemData(ProvidersComboBox->count() - 1, true, NewMapRole);
    }
    NewProviderButton->setVisible(addMode);
    ProvID->setEnabled(true);
    // Qt selects the first item added to an empty combo box, so both boxes are reset here to open
    // without a choice.
    ProvID->setCurrentIndex(-1);
    ProvID->setEditText(QString());
    ProvidersComboBox->setCurrentIndex(-1);
}

// Expects LoadProviders to have filled the list, since the row is found by the number stored
// there.
void TMapPropForm::SelectProvider(int id) {
    const QString idText = QString::number(id);
    ProvID->setEditText(idText);
    const int index = ProvidersComboBox->findData(id, NumberRole);
    ProvidersComboBox->setCurrentIndex(index);
    if (index >= 0)
        ProviderChosen(index);
    // An identifier with no row in the provider list skips ProviderChosen, so its section is read
    // here directly.
    FillFrom(idText);
    // This has to come last: ProviderChosen unlocks the box for numbers above 1024, and the map's
    // node keeps its identifier when an edit is accepted.
    ProvID->setEnabled(false);
}

int TMapPropForm::ProviderId() const { return MapCatalogue::ProviderTag(ProvID->currentText()); }

QString TMapPropForm::MapName() const { return NameEdit->text(); }

void TMapPropForm::ProviderChosen(int index) {
    if (ProvidersComboBox->itemData(index, NewMapRole).toBool()) {
        NewProvider();
        return;
    }
    const int number = ProvidersComboBox->itemData(index, NumberRole).toInt();
    // Choosing 1030 shows the scheme and leaves the identifier open to change; choosing 5 hides
    // the one and locks the other.
    const bool own = number > 1024;
    shemaLabel_->setVisible(own);
    Shema->setVisible(own);
    ProvID->setEnabled(own);
    FillFrom(QString::number(number));
    ProvID->setEditText(QString::number(number));
}

void TMapPropForm::NewProvider() {
    // The new map row is the last one, and LoadProviders adds it in add mode only. The button that
    // leads here is hidden in edit mode.
    ProvidersComboBox->setCurrentIndex(ProvidersComboBox->count() - 1);
    for (QWidget *field : {static_cast<QWidget *>(ProvID), static_cast<QWidget *>(NameEdit),
                           static_cast<QWidget *>(Shema), static_cast<QWidget *>(Version)}) {
        // A provider chosen earlier may have hidden the scheme or locked the identifier, so every
        // field is opened again.
        field->setEnabled(true);
        field->setVisible(true);
    }
    shemaLabel_->setVisible(true);
    ProvID->setEditText(QString());
    NameEdit->clear();
    Shema->clear();
    Version->clear();
}

void TMapPropForm::FillFrom(const QString &section) {
    // A missing key gives an empty text, so nothing of the previously shown provider stays in the
    // fields.
    NameEdit->setText(catalogue_.ReadString(section, QStringLiteral("Name"), QString()));
    Shema->setText(catalogue_.ReadString(section, QStringLiteral("Shema"), QString()));
    Version->setText(catalogue_.ReadString(section, QStringLiteral("Version"), QString()));
}

void TMapPropForm::Refuse(QWidget *field, const QString &message) {
    // A field that ProviderChosen has hidden cannot take the focus; the message is shown either
    // way.
    if (field->isVisibleTo(this))
        field->setFocus();
    messenger_.ShowMessage(message);
}

// All checks come before the first write, so a refused form leaves the catalogue as it was.
void TMapPropForm::OkClick() {
    bool ok = false;
    const int id = ProvID->currentText().toInt(&ok);
    // The text is converted here and not through ProviderId, which gives 0 both for "0" and for
    // text that is no number. The value -1 is refused because LoadTree skips maps that carry it.
    if (!ok || id == -1)
        return Refuse(ProvID, tr("Не указан идентификатор провайдера!"));
    const QString name = NameEdit->text();
    if (name.trimmed().isEmpty())
        return Refuse(NameEdit, tr("Не указано имя карты!"));
    if (!CanBeKey(name))
        return Refuse(NameEdit, tr("The map name must not contain \"=\", \"[\", \"]\" or a line break, "
                                   "nor begin with \";\"."));
    if (id >= 1024 && Shema->text().isEmpty())
        return Refuse(Shema, tr("Не указана схема запроса! Если схема не указана, программа не сможет "
                                "загрузить карту!"));
    // The section goes under the number itself: a typed " 1030" or "+1030"
    // would name a section that the menus never read.
    const QString section = QString::number(id);
    catalogue_.WriteString(section, QStringLiteral("Name"), name);
    catalogue_.WriteString(section, QStringLiteral("Shema"), Shema->text());
    catalogue_.WriteString(section, QStringLiteral("Version"), Version->text());
    // The name is stored twice: the provider's section supplies it to the menus and the tree, this
    // line supplies the text of the provider list in LoadProviders.
    catalogue_.WriteString(MapCatalogue::ProvidersSection, section, name);
    accept();
}
