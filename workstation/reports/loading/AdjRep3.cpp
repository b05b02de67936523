/*
 * Fills the parameter dialog of the loading report and carries its choices to and from a settings
 * file. The constructor arranges controls that the base dialog and its period page supply. The
 * object tree has to be filled before the settings are loaded, because the stored marks are
 * applied to the nodes present in it. Saving gathers the period, the cache box and the marked ids
 * into a fresh settings value and returns whether the write succeeded.
 */
#include "workstation/reports/loading/AdjRep3.h"

#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/trips/TripsParamsSettings.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TWorkObjRepParams::TWorkObjRepParams(QWidget *owner, TPeriodPresets::TClock clock)
    : TReportParamsDialog(owner, std::move(clock)) {
    setObjectName(QStringLiteral("WorkObjRepParams"));
    TimePageControl->SetWholeDays();
    TimePageControl->SetUniformQuickHints();
    EnterPressesOk();
    SearchRestartsOnEdit();
    // The names are shifted against the period page: sButton4 is the page's sButton3, sButton54
    // its sButton4 and PopupMenu2 its PopupMenu3.
    sButton4 = TimePageControl->sButton3;
    sButton54 = TimePageControl->sButton4;
    PopupMenu1 = TimePageControl->PopupMenu1;
    PopupMenu2 = TimePageControl->PopupMenu3;
    connect(ObjectsTree, &QTreeWidget::itemDoubleClicked, this, &TWorkObjRepParams::Button1Click);

    auto *options = new QVBoxLayout;
    options->addWidget(TimePageControl);
    options->addWidget(UseCach);
    options->addStretch();
    QHBoxLayout *panels = LayOutPanels();
    panels->addLayout(options);
}

void TWorkObjRepParams::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId) {
    CopyObjectsTree(tree, objects, TMarkedObjectTree::Marked);
    QTreeWidgetItem *chosen = nullptr;
    // Stops at the first match. With objectId 0 that is the first node whose data is not zero;
    // with an id that no node carries, chosen stays null and SelectNode receives null.
    for (QTreeWidgetItemIterator it(ObjectsTree); *it && !chosen; ++it)
        if (objectId == 0 ? ObjectTreeNodes::NodeData(**it) != 0 : ObjectTreeNodes::NodeId(**it) == objectId)
            chosen = *it;
    SelectNode(chosen);
}

void TWorkObjRepParams::LoadSettings(const QString &fileName) {
    const TWorkObjSettings settings = TWorkObjSettings::Read(fileName, TimePageControl->Today());
    ShowPeriod(settings);
    UseCach->setChecked(settings.UseCach);
    ObjectsTree->ApplyMarks(settings.Marked);
}

bool TWorkObjRepParams::SaveSettings(const QString &fileName) const {
    TWorkObjSettings settings;
    KeepPeriod(settings);
    settings.UseCach = UseCach->isChecked();
    settings.Marked = ObjectsTree->MarkedIds();
    return settings.Write(fileName);
}
