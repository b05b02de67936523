/*
 * Collects a problem report about one object in a modal dialog and passes it to TDM. Run is the
 * way in: it builds the form on the stack, fills in the object, waits in exec and sends the report
 * only when the dialog was accepted. Both combo boxes are sent as row indexes, so the order of
 * their items is part of the data.
 */
#include "workstation/mainwindow/commands/ProblemForm.h"

#include "workstation/core/DispDM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TProblemForm::TProblemForm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ProblemForm"));
    setWindowTitle(tr("Report a problem"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    CatComboBox = new QComboBox(this);
    // "Not specified" is sent as 0 and the location item as 4; the empty last item is 5. Inserting
    // or reordering items changes the meaning of the numbers.
    CatComboBox->addItems({tr("Not specified"), tr("The device offline (no data)"), tr("Incorrect readings of the fuel"),
                           tr("Incorrect readings of the sensors"), tr("Incorrect display of the location"), QString()});
    ImpComboBox = new QComboBox(this);
    // Indexes 1 to 7 equal the days, but 8 is two weeks and 9 is four weeks.
    ImpComboBox->addItems({tr("To the extent possible"), tr("1 day"), tr("2 days"), tr("3 days"), tr("4 days"),
                           tr("5 days"), tr("6 days"), tr("7 days"), tr("two weeks"), tr("four weeks")});
    ObjectNameEdit = new QLineEdit(this);
    ObjectNameEdit->setReadOnly(true);
    form->addRow(tr("Category:"), CatComboBox);
    form->addRow(tr("Time to repair:"), ImpComboBox);
    form->addRow(tr("Object identifier:"), ObjectNameEdit);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Additional description of the problem"), this));
    InfMemo = new QPlainTextEdit(this);
    connect(InfMemo, &QPlainTextEdit::textChanged, this, &TProblemForm::LimitDescription);
    layout->addWidget(InfMemo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    sButton1 = new QPushButton(tr("Add"), this);
    sButton1->setDefault(true);
    sButton2 = new QPushButton(tr("Cancel"), this);
    connect(sButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(sButton2, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton2);
    layout->addLayout(buttons);
    setFixedSize(420, 330);
}

void TProblemForm::LimitDescription() {
    const QString text = InfMemo->toPlainText();
    if (text.size() <= MaxDescription)
        return;
    // setPlainText emits textChanged, which would call this method again.
    QSignalBlocker quiet(InfMemo);
    // The cut is taken from the end, so typing inside a full text pushes out its last characters.
    // The new text puts the cursor at the start, hence the move below.
    InfMemo->setPlainText(text.left(MaxDescription));
    InfMemo->moveCursor(QTextCursor::End);
}

void TProblemForm::Run(QWidget *owner, const QString &objectName, quint64 objectId, TDM &dm) {
    TProblemForm form(owner);
    form.ObjectNameEdit->setText(objectName);
    form.ObjectId = objectId;
    if (form.exec() == QDialog::Accepted)
        dm.SendProblemReport(form.CatComboBox->currentIndex(), form.InfMemo->toPlainText(),
                             form.ImpComboBox->currentIndex(), form.ObjectId);
}
