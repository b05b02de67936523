/*
 * Shows a checkable list of objects, ordered by name, for the caller to fill and read. The caller
 * adds rows with AddObject before running the dialog and, once it is accepted, walks ListView1 for
 * the checked ones; no object is changed here.
 */
#include "workstation/mainwindow/objecttree/AddObjForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sorts by name whichever column is chosen: the stock item compares the text of the sort column,
// which would put number 10 before 9.
class TNameSortedItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override { return TAddObjForm::ListView1Compare(*this, other); }
};

} // namespace

TAddObjForm::TAddObjForm(QWidget *owner)
    : QDialog(owner), ListView1(new QTreeWidget(this)), OkButton(new QPushButton(this)),
      CancelButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("AddObjForm"));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setRootIsDecorated(false);
    ListView1->header()->resizeSection(0, 100);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setSortingEnabled(true);
    ListView1->sortByColumn(1, Qt::AscendingOrder);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
    Retranslate();
}

void TAddObjForm::AddObject(quint64 id, const QString &name) {
    // Building the item with the list as parent inserts it. The ID is kept as decimal text in
    // column 0, from which the caller parses it back.
    auto *item = new TNameSortedItem(ListView1, {QString::number(id), name});
    // An item has no check box until a check state is set.
    item->setCheckState(0, Qt::Unchecked);
}

bool TAddObjForm::ListView1Compare(const QTreeWidgetItem &a, const QTreeWidgetItem &b) {
    // Character order, not numeric: "bus 10" comes before "Bus 2".
    return a.text(1).compare(b.text(1), Qt::CaseInsensitive) < 0;
}

void TAddObjForm::Retranslate() {
    ListView1->setHeaderLabels({tr("Num."), tr("Name")});
    OkButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
}

void TAddObjForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}
