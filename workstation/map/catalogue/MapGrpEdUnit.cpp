/*
 * Builds a one-field dialog that only collects a group name: the caller presets and reads NameEdit
 * and goes by the dialog's result, as OK is wired straight to accept.
 */
#include "workstation/map/catalogue/MapGrpEdUnit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TGroupPropFrm::TGroupPropFrm(QWidget *parent) : QDialog(parent), NameEdit(new QLineEdit(this)) {
    setObjectName(QStringLiteral("GroupPropFrm"));
    setWindowTitle(tr("Группа карт"));
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Наименование"), NameEdit);
    layout->addRow(buttons);
    // The height comes from the layout, so this has to follow the added rows.
    resize(360, sizeHint().height());
}
