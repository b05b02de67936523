/*
 * Edits a group's name, label colour, icon type and map symbol, and accepts only a usable name.
 * The caller sets the fields before showing the dialog; showEvent then remembers the name, and
 * Button1Click checks the entered one against it and against the top-level nodes of the tree. The
 * tree is only read: applying the result is the caller's work.
 */
#include "workstation/mainwindow/objecttree/GroupForm.h"

#include "workstation/core/Messenger.h"
#include "workstation/core/StandardColors.h"
#include "workstation/mainwindow/objecttree/SymbolChooser.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TGroupForm::TGroupForm(TMessenger &messenger, const QTreeWidget &tree, QWidget *owner)
    : QDialog(owner), NameEdit(new QLineEdit(this)), ColorBox(new QComboBox(this)),
      Symbols(new TSymbolChooser(messenger, this)), MapTextTemplate(new QLineEdit(this)),
      Button1(new QPushButton(this)), Button2(new QPushButton(this)), messenger_(messenger), tree_(tree),
      nameLabel_(new QLabel(this)), colorLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("GroupForm"));
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    ColorBox->setObjectName(QStringLiteral("ColorBox"));
    // These fill the first places of the box in table order, which Retranslate relies on to name
    // them by index. The colour itself is the item's data.
    for (const TStandardColor &named : StandardColors)
        ColorBox->addItem(ColorSwatch(named.Color), QString(), named.Color);
    SetColor(0x00FFFFFF);
    MapTextTemplate->hide();
    auto *form = new QFormLayout;
    form->addRow(nameLabel_, NameEdit);
    form->addRow(colorLabel_, ColorBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Symbols);
    layout->addStretch();
    layout->addLayout(buttons);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TGroupForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
    // Set here and not in Retranslate, so a language change leaves a title given by the caller
    // alone.
    setWindowTitle(tr("Properties of the new group"));
}

void TGroupForm::SetPictures(const TPictureList &pictures, int index) { Symbols->SetPictures(pictures, index); }

void TGroupForm::FillSymbolCombo() { Symbols->FillSymbolCombo(); }

TColor TGroupForm::Color() const { return ColorBox->currentData().toUInt(); }

void TGroupForm::SetColor(TColor color) {
    int index = ColorBox->findData(color & 0x00FFFFFF);
    // A colour not found in the box gets an entry of its own, named by its hex digits padded to
    // six: 0x00AB12 reads "#00ab12".
    if (index < 0) {
        ColorBox->addItem(ColorSwatch(color), QStringLiteral("#%1").arg(color & 0x00FFFFFF, 6, 16, QChar(u'0')), color);
        index = ColorBox->count() - 1;
    }
    ColorBox->setCurrentIndex(index);
}

// A name of blanks only comes out empty and is refused as not entered.
QString TGroupForm::GroupName() const { return NameEdit->text().trimmed(); }

void TGroupForm::showEvent(QShowEvent *event) {
    // Taken at showing, not at construction, because the caller fills NameEdit in between. For a
    // new group it is empty.
    NameAtOpen = GroupName();
    QDialog::showEvent(event);
}

QString TGroupForm::NameProblem(const QString &name) const {
    if (name.isEmpty())
        return tr("The group name is not entered!");
    // In an ini file these would end the key, split the line, or make it read as a comment or a
    // section.
    if (name.contains(u'=') || name.contains(u'\n') || name.contains(u'\r') || name.startsWith(u';') ||
        name.startsWith(u'['))
        return tr("A group name cannot hold \"=\" or a line break, nor begin with \";\" or \"[\".");
    // Must precede the search below, which would find the edited group's own node: "north" may
    // thus become "North".
    if (name.compare(NameAtOpen, Qt::CaseInsensitive) == 0)
        return QString();
    for (int i = 0; i < tree_.topLevelItemCount(); ++i) {
        if (tree_.topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return tr("The group name is already used!");
    }
    return QString();
}

// Declining the question closes the dialog, while a bad name keeps it open for correction; the
// question then comes again on the next press.
void TGroupForm::Button1Click() {
    if (!messenger_.Ask(tr("Press the button 'Yes' if you want to change the settings of all facilities of the group\n"
                           "(to do the same). Or click 'No' to cancel."))) {
        reject();
        return;
    }
    const QString problem = NameProblem(GroupName());
    if (!problem.isEmpty()) {
        messenger_.ShowError(problem);
        NameEdit->setFocus();
        return;
    }
    accept();
}

void TGroupForm::Retranslate() {
    nameLabel_->setText(tr("Group name"));
    colorLabel_->setText(tr("Label color"));
    // Entries past the table are added colours, whose hex names need no translation.
    for (int i = 0; i < int(StandardColors.size()); ++i)
        ColorBox->setItemText(i, tr(StandardColors[size_t(i)].Name));
    Button1->setText(tr("OK"));
    Button2->setText(tr("Cancel"));
}

void TGroupForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}
