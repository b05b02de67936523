/*
 * Builds the parameter dialog of the waybill report and carries its period, least stay, cache
 * choice and template to and from a settings file. The object is chosen by selecting a tree node
 * and is not part of those settings, so loading them again after the tree is filled leaves the
 * selection alone.
 */
#include "workstation/reports/trips/RunStayPutPRep.h"

#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/trips/TripsParamsSettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TRunStayRepPutPForm::TRunStayRepPutPForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TReportParamsDialog(owner, std::move(clock)) {
    setObjectName(QStringLiteral("RunStayRepPutPForm"));
    AddTemplateButton();
    OpenDialog1.InitialDir = ReportSettingsFile::ReportsFolder(UserFolder);
    TimePageControl->SetUniformQuickHints();
    // The default period runs to the next midnight; pulled back to today it would be empty.
    TimePageControl->SetEndMayPassToday();
    // The report takes its object from the selected node, so marks would have no meaning here.
    ObjectsTree->SetMarksShown(false);
    PopupMenu1 = TimePageControl->PopupMenu1;
    PopupMenu2 = TimePageControl->PopupMenu3;
    stayLabel_ = new QLabel(this);
    StayDurUpDown = new QSpinBox(this);
    StayDurUpDown->setObjectName(QStringLiteral("StayDurUpDown"));
    // The limits come from the settings type, so the field and the stored value share one range.
    StayDurUpDown->setRange(TRunStayPutSettings::MinStay, TRunStayPutSettings::MaxStay);
    // Stepping up from 300 stays at 300 instead of jumping to 1.
    StayDurUpDown->setWrapping(false);
    // A second name for one widget, not a second field; a value set through either shows in both.
    StayDurEdit = StayDurUpDown;
    stayLabel_->setBuddy(StayDurUpDown);

    auto *stay = new QHBoxLayout;
    stay->addWidget(stayLabel_);
    stay->addWidget(StayDurUpDown);
    stay->addStretch();
    auto *options = new QVBoxLayout;
    options->addWidget(TimePageControl);
    options->addLayout(stay);
    options->addWidget(UseCach);
    options->addWidget(CustomButton, 0, Qt::AlignLeft);
    options->addStretch();
    QHBoxLayout *panels = LayOutPanels();
    panels->addLayout(options);
    Retranslate();
}

void TRunStayRepPutPForm::Retranslate() { stayLabel_->setText(tr("Parking duration, min: ")); }

void TRunStayRepPutPForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TReportParamsDialog::changeEvent(event);
}

// The copy must come first, as both selections look for nodes in the new tree. Id 0 selects
// NodeAt(1); any other id goes to SelectObjectNode.
void TRunStayRepPutPForm::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects,
                                          quint64 objectId) {
    CopyObjectsTree(tree, objects, TMarkedObjectTree::Unmarked);
    if (objectId == 0) {
        SelectNode(NodeAt(1));
        return;
    }
    SelectObjectNode(objectId);
}

void TRunStayRepPutPForm::LoadSettings(const QString &fileName) {
    const TRunStayPutSettings settings = TRunStayPutSettings::Read(fileName, TimePageControl->Today(), UserFolder);
    UseCach->setChecked(settings.UseCach);
    ShowPeriod(settings);
    // The spin box clamps to its range, so a value of 500 would show as 300.
    StayDurUpDown->setValue(settings.MinStayTime);
    OpenDialog1.FileName = settings.Template;
}

bool TRunStayRepPutPForm::SaveSettings(const QString &fileName) const {
    TRunStayPutSettings settings;
    KeepPeriod(settings);
    settings.UseCach = UseCach->isChecked();
    settings.MinStayTime = StayDurUpDown->value();
    settings.Template = OpenDialog1.FileName;
    return settings.Write(fileName);
}

quint64 TRunStayRepPutPForm::SelectedObject() const { return ObjectTreeCopy::SelectedId(*ObjectsTree); }

// Tests the selection rather than marks, which this dialog hides.
bool TRunStayRepPutPForm::CheckObjects() { return CheckSelectedObject(); }
