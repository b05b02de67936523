/*
 * Builds the parameter dialog with a second tree for the drivers, and moves its choices between
 * the widgets and a settings file. The fill methods create the nodes, LoadSettings then sets the
 * saved marks on them, and after the dialog closes the Copy methods and SaveSettings read the
 * marks back. The marks live only in the two trees, so filling a tree again after LoadSettings
 * loses the saved choice.
 */
#include "workstation/reports/shifts/DriverRepParamEdit.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/framework/ReportPeriodSettings.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

using ReportSettingsFile::TGroupKeys;

// Loading and saving share these names; a changed one leaves the values already saved under the
// old name unread.
const QString AccelRep = QStringLiteral("AccelRep");
const QString Objects = QStringLiteral("Objects");
const QString Drivers = QStringLiteral("Drivers");

} // namespace

TDriverParamEditForm::TDriverParamEditForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TReportParamsDialog(owner, std::move(clock)) {
    setObjectName(QStringLiteral("DriverParamEditForm"));
    EnterPressesOk();
    // These four point at widgets the page control already has, and the numbers differ: its
    // sButton3 is sButton4 here, and its sButton4 is sButton53.
    sButton4 = TimePageControl->sButton3;
    sButton53 = TimePageControl->sButton4;
    PerPopupMenu = TimePageControl->PopupMenu1;
    PopupMenu3 = TimePageControl->PopupMenu3;

    DriversBox = new QGroupBox(this);
    DriversTreeView = new TMarkedObjectTree(DriversBox);
    DriversTreeView->setObjectName(QStringLiteral("DriversTreeView"));
    DriversTreeView->setMinimumSize(220, 320);
    sEdit1 = new QLineEdit(DriversBox);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sButton1 = new QPushButton(DriversBox);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    // Qt makes push buttons in a dialog auto-default, so without this Enter in the search field
    // could press Find instead of OK.
    sButton1->setAutoDefault(false);
    sProgressBar1 = new QProgressBar(DriversBox);
    sProgressBar1->setObjectName(QStringLiteral("sProgressBar1"));
    sProgressBar1->setTextVisible(false);
    sProgressBar1->setFixedHeight(9);
    // The search takes the tree and the progress bar by reference, so both must exist before it.
    driverSearch_ = std::make_unique<TObjectTreeSearch>(*DriversTreeView, *sProgressBar1);
    driverSearch_->Reset();
    connect(sButton1, &QPushButton::clicked, this, [this] { driverSearch_->FindNext(sEdit1->text()); });
    auto *search = new QHBoxLayout;
    search->addWidget(sEdit1);
    search->addWidget(sButton1);
    auto *drivers = new QVBoxLayout(DriversBox);
    drivers->addWidget(DriversTreeView);
    drivers->addWidget(sProgressBar1);
    drivers->addLayout(search);

    auto *options = new QVBoxLayout;
    options->addWidget(TimePageControl);
    options->addWidget(UseCach);
    options->addStretch();
    QHBoxLayout *panels = LayOutPanels();
    panels->addWidget(DriversBox, 1);
    panels->addLayout(options);
    Retranslate();
}

void TDriverParamEditForm::Retranslate() {
    DriversBox->setTitle(tr("Drivers: "));
    sButton1->setText(tr("Find"));
}

void TDriverParamEditForm::changeEvent(QEvent *event) {
    // Qt sends this event when a translator is installed or removed; the base class still gets it
    // afterwards for its own texts.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TReportParamsDialog::changeEvent(event);
}

void TDriverParamEditForm::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects) {
    CopyObjectsTree(tree, objects, TMarkedObjectTree::Marked);
    ObjectsTree->expandAll();
}

// Clearing deletes the old nodes, so the search is reset once the new ones stand. The driver's id
// is stored as the node's group data, which CopyCheckedDrivers reads back with NodeData.
void TDriverParamEditForm::FillDriversTree(const TDriverInfoMap &drivers) {
    DriversTreeView->clear();
    for (const auto &[id, driver] : drivers) {
        auto *node = new QTreeWidgetItem(DriversTreeView, QStringList(driver.Name));
        ObjectTreeNodes::SetGroupNode(*node, int(id), true);
    }
    DriversTreeView->expandAll();
    driverSearch_->Reset();
}

void TDriverParamEditForm::LoadSettings(const QString &fileName) {
    const TMemIniFile file(fileName);
    TReportPeriodSettings period;
    // Today from 00:00:00 to 23:59:59 is the starting period, set before ReadPeriod so that the
    // saved one can replace it.
    period.TimeFrom = EncodeDateTime(DateOf(TimePageControl->Today()));
    period.TimeTo = period.TimeFrom + EncodeTime(23, 59, 59);
    period.ReadPeriod(file);
    ShowPeriod(period);
    // The cache is on when the file has no such key; any value but 0 checks the box.
    UseCach->setChecked(file.ReadInteger(AccelRep, QStringLiteral("UseCach"), 1) != 0);
    ObjectsTree->ApplyMarkedNodes(ReportSettingsFile::ReadMarkedNodes(file, TGroupKeys::Offset, Objects));
    DriversTreeView->ApplyMarkedNodes(ReportSettingsFile::ReadMarkedNodes(file, TGroupKeys::Offset, Drivers));
}

bool TDriverParamEditForm::SaveSettings(const QString &fileName) const {
    TMemIniFile file(fileName);
    // The constructor has loaded the existing file; without clearing, marks of a longer earlier
    // list could stay among the new ones. Everything is written in memory, and only ReplaceFile
    // touches the disk, so its result is the result of the save.
    file.Clear();
    TReportPeriodSettings period;
    KeepPeriod(period);
    period.WritePeriod(file);
    file.WriteInteger(AccelRep, QStringLiteral("UseCach"), UseCach->isChecked() ? 1 : 0);
    ReportSettingsFile::WriteMarkedNodes(file, ObjectsTree->MarkedNodes(), TGroupKeys::Offset, Objects);
    ReportSettingsFile::WriteMarkedNodes(file, DriversTreeView->MarkedNodes(), TGroupKeys::Offset, Drivers);
    return ReportSettingsFile::ReplaceFile(file);
}

// The driver tree is flat, so the top-level nodes are enough. With no driver marked the list is
// empty, which the dialog allows.
std::vector<TChosenDriver> TDriverParamEditForm::CopyCheckedDrivers() const {
    std::vector<TChosenDriver> drivers;
    for (int i = 0; i < DriversTreeView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem &node = *DriversTreeView->topLevelItem(i);
        if (TMarkedObjectTree::Mark(node) == TMarkedObjectTree::Marked)
            drivers.push_back({ObjectTreeNodes::NodeData(node), node.text(0)});
    }
    return drivers;
}

std::vector<quint64> TDriverParamEditForm::CopyCheckedObjects() const {
    std::vector<quint64> objects;
    // Object nodes carry their id as NodeId, unlike the drivers, which are stored as group nodes.
    for (const QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*ObjectsTree))
        if (TMarkedObjectTree::Mark(*node) == TMarkedObjectTree::Marked)
            objects.push_back(ObjectTreeNodes::NodeId(*node));
    return objects;
}
