/*
 * Shows a geocoder's addresses as a one-column table with a button to accept and one to cancel.
 * LoadAnswer parses the answer, refills the table and selects its first row; SelectedAddress reads
 * the selection back, so the two work together whether or not the dialog is shown. The visible
 * texts are set in Retranslate, at construction and again on a language change.
 */
#include "workstation/core/SelectAdrForm.h"

#include "workstation/core/GeocoderAnswer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSelectAdrForm::TSelectAdrForm(QWidget *parent)
    : QDialog(parent), ListView(new QTableWidget(0, 1, this)), sPanel1(new QWidget(this)),
      Button1(new QPushButton(sPanel1)), Button2(new QPushButton(sPanel1)) {
    ListView->horizontalHeader()->hide();
    ListView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ListView->verticalHeader()->hide();
    ListView->setShowGrid(true);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Geocoder addresses run long; wrapped rows show them whole, at any width.
    ListView->setWordWrap(true);
    // The column stretches with the dialog, so a new width wraps the addresses differently and the
    // row heights have to follow.
    connect(ListView->horizontalHeader(), &QHeaderView::sectionResized, ListView,
            &QTableWidget::resizeRowsToContents);

    sPanel1->setFixedHeight(36);
    auto *buttons = new QHBoxLayout(sPanel1);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView);
    layout->addWidget(sPanel1);

    resize(480, 260);
    ListView->setFocus();
    Retranslate();
}

void TSelectAdrForm::Retranslate() {
    setWindowTitle(tr("Choose the address from the list"));
    ListView->setHorizontalHeaderLabels({tr("Address")});
    Button1->setText(tr("ОК"));
    Button2->setText(tr("Cancel"));
}

void TSelectAdrForm::changeEvent(QEvent *event) {
    // Qt sends this event when the application's translators change; the loaded addresses stay as
    // they are.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

// The answer is checked before the table is touched. A valid answer without addresses still
// returns true and leaves the list empty, so a caller has to look at SelectedAddress as well.
bool TSelectAdrForm::LoadAnswer(const QByteArray &answer, bool resultsMode, QString *errorText) {
    const TGeocoderAnswer parsed(answer, resultsMode);
    if (!parsed.IsValid()) {
        if (errorText)
            *errorText = parsed.ErrorText();
        return false;
    }
    const QStringList addresses = parsed.Addresses();
    ListView->setUpdatesEnabled(false);
    // Going through zero rows deletes the old items and their selection, so nothing of an earlier
    // answer remains.
    ListView->setRowCount(0);
    ListView->setRowCount(addresses.size());
    for (qsizetype row = 0; row < addresses.size(); ++row)
        ListView->setItem(row, 0, new QTableWidgetItem(addresses[row]));
    ListView->resizeRowsToContents();
    ListView->setUpdatesEnabled(true);
    // Without this, SelectedAddress would be empty until the user picked a row.
    if (!addresses.isEmpty())
        ListView->selectRow(0);
    return true;
}

QString TSelectAdrForm::SelectedAddress() const {
    // One column and single selection give at most one item here.
    const QList<QTableWidgetItem *> selected = ListView->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}
