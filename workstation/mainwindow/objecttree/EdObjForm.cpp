/*
 * Edits one object's label template, description, type and map picture in widgets the caller fills
 * before running the dialog and reads after it is accepted. The object itself is not touched here.
 * Button1Click decides whether the dialog may be accepted, and Retranslate sets the texts both at
 * construction and on a language change.
 */
#include "workstation/mainwindow/objecttree/EdObjForm.h"

#include "workstation/core/Messenger.h"
#include "workstation/mainwindow/objecttree/SymbolChooser.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

TEdObjForm::TEdObjForm(TMessenger &messenger, QWidget *owner)
    : QDialog(owner), MapTextTemplate(new QLineEdit(this)), sButton1(new QToolButton(this)),
      TemplateMenu(new QMenu(this)), DescrEdit(new QPlainTextEdit(this)), TypeBox(new QComboBox(this)),
      Symbols(new TSymbolChooser(messenger, this)), NameEdit(new QLineEdit(this)), Button1(new QPushButton(this)),
      Button2(new QPushButton(this)), messenger_(messenger), templateLabel_(new QLabel(this)),
      descrLabel_(new QLabel(this)), typeLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("EdObjForm"));
    MapTextTemplate->setObjectName(QStringLiteral("MapTextTemplate"));
    DescrEdit->setObjectName(QStringLiteral("DescrEdit"));
    TypeBox->setObjectName(QStringLiteral("TypeBox"));
    // Left out of the layout as well as hidden. The caller still has to fill it, because
    // Button1Click refuses an empty name.
    NameEdit->hide();
    // The actions get no text here; Retranslate names them by position, so this order and its
    // indexes must change together. The lambda can keep the bare pointer because string literals
    // live as long as the program.
    for (const char *placeholder : {"%Name%", "%Marka%", "%Model%", "%RegNum%"}) {
        QAction *item = TemplateMenu->addAction(QString());
        // The placeholder goes to the end of the text, not to the cursor: "%Name%" followed by the
        // third entry gives "%Name%%Model%".
        connect(item, &QAction::triggered, this,
                [this, placeholder] { MapTextTemplate->setText(MapTextTemplate->text() + QLatin1String(placeholder)); });
    }
    sButton1->setText(QStringLiteral("+"));
    sButton1->setMenu(TemplateMenu);
    sButton1->setPopupMode(QToolButton::InstantPopup);
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(MapTextTemplate, 1);
    templateRow->addWidget(sButton1);
    DescrEdit->setMaximumHeight(80);
    auto *form = new QFormLayout;
    form->addRow(templateLabel_, templateRow);
    form->addRow(descrLabel_, DescrEdit);
    form->addRow(typeLabel_, TypeBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Symbols);
    layout->addLayout(buttons);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TEdObjForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
}

void TEdObjForm::SetPictures(const TPictureList &pictures, int index) { Symbols->SetPictures(pictures, index); }

void TEdObjForm::FillSymbolCombo() { Symbols->FillSymbolCombo(); }

QString TEdObjForm::DescriptionText() const {
    // A line break becomes one blank, so an empty line between two words leaves two blanks.
    return DescrEdit->toPlainText().split(u'\n').join(u' ');
}

void TEdObjForm::SelectType(int typeCode) {
    const int index = TypeBox->findData(typeCode);
    // A type code missing from the box falls back to the first entry, and an empty box to no
    // selection.
    TypeBox->setCurrentIndex(index >= 0 ? index : (TypeBox->count() > 0 ? 0 : -1));
}

void TEdObjForm::Button1Click() {
    if (NameEdit->text().isEmpty()) {
        messenger_.ShowError(tr("The object name is not entered!"));
        // A hidden field cannot take the focus, so then the message is all the dispatcher gets;
        // the dialog stays open either way.
        if (NameEdit->isVisible())
            NameEdit->setFocus();
        return;
    }
    // With no symbol selected the first one is taken, so acceptance does not hang on a choice.
    if (Symbols->SelectMapSymbol->currentIndex() < 0)
        Symbols->SelectMapSymbol->setCurrentIndex(0);
    accept();
}

void TEdObjForm::Retranslate() {
    templateLabel_->setText(tr("Display Name"));
    descrLabel_->setText(tr("Description"));
    typeLabel_->setText(tr("Type"));
    const QList<QAction *> items = TemplateMenu->actions();
    items[0]->setText(tr("Name"));
    items[1]->setText(tr("Make"));
    items[2]->setText(tr("Model"));
    items[3]->setText(tr("Номер"));
    Button1->setText(tr("OK"));
    Button2->setText(tr("Cancel"));
}

void TEdObjForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}
