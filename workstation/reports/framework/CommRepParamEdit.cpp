/*
 * Lays out the parameter dialog and moves its state between the controls and a settings file.
 * LoadSettings reads the settings and spreads them over the controls, and SaveSettings gathers the
 * same values from the controls and reports whether the write succeeded. A setting added to one of
 * them needs its counterpart in the other, or it is lost between two openings of the dialog.
 */
#include "workstation/reports/framework/CommRepParamEdit.h"

#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TCommRepPForm::TCommRepPForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TReportParamsDialog(owner, std::move(clock)) {
    setObjectName(QStringLiteral("CommRepPForm"));
    AddTemplateButton();
    EnterPressesOk();

    auto *settings = new QVBoxLayout;
    settings->addWidget(TimePageControl);
    settings->addWidget(UseCach);
    settings->addWidget(CustomButton, 0, Qt::AlignLeft);
    settings->addStretch();
    QHBoxLayout *panels = LayOutPanels();
    panels->addLayout(settings);
}

void TCommRepPForm::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects) {
    CopyObjectsTree(tree, objects, 0);
}

void TCommRepPForm::LoadSettings(const QString &fileName) {
    const TCommRepSettings settings = TCommRepSettings::Read(fileName, TimePageControl->Today(), UserFolder);
    UseCach->setChecked(settings.UseCach);
    ShowPeriod(settings);
    OpenDialog1.FileName = settings.Template;
    // The marks are applied to the tree as it stands, which is why the tree is filled before the
    // settings are loaded.
    ObjectsTree->ApplyMarks(settings.Marked);
}

bool TCommRepPForm::SaveSettings(const QString &fileName) const {
    TCommRepSettings settings;
    KeepPeriod(settings);
    settings.UseCach = UseCach->isChecked();
    settings.Template = OpenDialog1.FileName;
    settings.Marked = ObjectsTree->MarkedIds();
    return settings.Write(fileName);
}
