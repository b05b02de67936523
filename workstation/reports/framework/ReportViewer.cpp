#include "workstation/reports/framework/ReportViewer.h"

#include "workstation/core/WorkstationErrors.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TReportForm::TReportForm(QWidget *owner, const QString &addressFormat, const QString &userFolder,
                         TIMapShowForm *mapWindow, TThemeManager *skins)
    : QWidget(owner), ReportList(new QListWidget(this)), ReportsPopupMenu(new QMenu(this)),
      ToolButton1(new QToolButton(this)), AddressFormat(addressFormat), userFolder_(userFolder),
      mapWindow_(mapWindow), placeholder_(new QLabel(this)) {
    if (!skins)
        throw EWorkstationError(QStringLiteral("No SkinManager!"));
    setObjectName(QStringLiteral("ReportForm"));
    ReportList->setObjectName(QStringLiteral("ReportList"));
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    placeholder_->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolButton1);
    layout->addWidget(ReportList, 1);
    layout->addWidget(placeholder_);
    Retranslate();
}

void TReportForm::AddReportsMenu(QMenu *menu) {
    auto *group = new QActionGroup(ReportsPopupMenu);
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        QAction *item = ReportsPopupMenu->addAction(entry->text());
        item->setData(entry->data());
        item->setCheckable(true);
        group->addAction(item);
        const int position = ReportList->count();
        connect(item, &QAction::triggered, this, [this, position] { ReportList->setCurrentRow(position); });
        ReportList->addItem(entry->text());
    }
}

void TReportForm::SetSessionValue(double value) { sessionValue_ = value; }

void TReportForm::OpenReport(int position, quint64 objectId) {
    ReportList->setCurrentRow(position);
    Calls << QStringLiteral("OpenReport %1 %2").arg(position).arg(objectId);
}

void TReportForm::Retranslate() {
    setWindowTitle(tr("Reports"));
    ToolButton1->setText(tr("Exit"));
    placeholder_->setText(tr("The chosen report will be built and previewed here."));
}

void TReportForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
