#include "workstation/paths/PathsList.h"

#include <QEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int PathIdRole = Qt::UserRole;

} // namespace

TPathsList::TPathsList(QLabel *chartsCaption, QWidget *parent)
    : QWidget(parent), RequestListView(new QTreeWidget(this)), chartsCaption_(chartsCaption),
      placeholder_(new QLabel(this)) {
    RequestListView->setObjectName(QStringLiteral("RequestListView"));
    RequestListView->setColumnCount(3);
    RequestListView->setRootIsDecorated(false);
    placeholder_->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RequestListView, 1);
    layout->addWidget(placeholder_);
    Retranslate();
}

QTreeWidgetItem *TPathsList::AddRow(quint32 pathId, const QString &object, const QString &from, const QString &to) {
    auto *row = new QTreeWidgetItem(RequestListView, {object, from, to});
    row->setData(0, PathIdRole, pathId);
    return row;
}

quint32 TPathsList::PathId(const QTreeWidgetItem &row) { return row.data(0, PathIdRole).toUInt(); }

bool TPathsList::SelectedPathId(quint32 &pathId) const {
    const QList<QTreeWidgetItem *> selected = RequestListView->selectedItems();
    if (selected.isEmpty())
        return false;
    pathId = PathId(*selected.first());
    return true;
}

void TPathsList::RequestListView2SelectItem(QTreeWidgetItem *row, bool selected) {
    if (chartsCaption_)
        chartsCaption_->clear();
    Calls << QStringLiteral("RequestListView2SelectItem %1 %2")
                 .arg(row ? QString::number(PathId(*row)) : QStringLiteral("none"),
                      selected ? QStringLiteral("true") : QStringLiteral("false"));
}


void TPathsList::RepaintList() {
    Calls << QStringLiteral("RepaintList");
    RequestListView->viewport()->update();
}

void TPathsList::Retranslate() {
    RequestListView->setHeaderLabels({tr("Object"), tr("From"), tr("To")});
    placeholder_->setText(tr("Requested paths will be listed here, with their charts and playback."));
}

void TPathsList::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
