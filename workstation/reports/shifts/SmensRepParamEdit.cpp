/*
 * Lets the user choose one whole local day, the objects and the use of the cache for the shift
 * report. The constructor puts a day panel with a quick-select menu in place of the shared period
 * pages, and SetDate is the way in for both the caller and the menu. LoadSettings and SaveSettings
 * keep the cache choice and the marked nodes in an ini file, using the same keys in both
 * directions.
 */
#include "workstation/reports/shifts/SmensRepParamEdit.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/PeriodEditors.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key as it stands in users' settings files; with another spelling a saved choice would no
// longer be found.
const QString UseCachKey = QStringLiteral("UseCach");

} // namespace

TSmenRepPForm::TSmenRepPForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TReportParamsDialog(owner, clock), presets_(clock) {
    setObjectName(QStringLiteral("SmenRepPForm"));
    // One whole day: the shared period pages play no part.
    TimePageControl->hide();
    GroupBox3 = new QGroupBox(this);
    Label3 = new QLabel(GroupBox3);
    FromDatePicker = NewDateEdit(GroupBox3, "FromDatePicker");
    FromDatePicker->setDate(DateOf(presets_.Today()));
    sButton1 = new QToolButton(GroupBox3);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setText(QStringLiteral("..."));
    PopupMenu1 = new QMenu(this);
    // The actions start without text; Retranslate at the end of the constructor names them.
    N1 = PopupMenu1->addAction(QString());
    N7 = PopupMenu1->addAction(QString());
    N2 = PopupMenu1->addAction(QString());
    const QAction *days[] = {N1, N7, N2};
    // The index is also the number of days back, so the order of the array matters: N1 is 0, N7 is
    // 1, N2 is 2. The day is worked out at the click, not when the dialog is built.
    for (int k = 0; k < 3; ++k)
        connect(days[k], &QAction::triggered, this, [this, k] { SetDate(presets_.DaysAgo(k).From); });
    // The point (0, height) is the button's lower left corner, so the menu opens right below it.
    connect(sButton1, &QToolButton::clicked, this,
            [this] { PopupMenu1->popup(sButton1->mapToGlobal(QPoint(0, sButton1->height()))); });
    auto *day = new QHBoxLayout(GroupBox3);
    day->addWidget(Label3);
    day->addWidget(FromDatePicker, 1);
    day->addWidget(sButton1);

    auto *options = new QVBoxLayout;
    options->addWidget(GroupBox3);
    options->addWidget(UseCach);
    options->addStretch();
    QHBoxLayout *panels = LayOutPanels();
    panels->addLayout(options);
    Retranslate();
}

void TSmenRepPForm::Retranslate() {
    GroupBox3->setTitle(tr("Reporting period:") + u' ');
    Label3->setText(tr("Start:"));
    sButton1->setToolTip(tr("Quick select"));
    N1->setText(tr("Today"));
    N7->setText(tr("Yesterday"));
    N2->setText(tr("Day before yesterday"));
}

// Texts set in code do not follow a language change by themselves, so they are set again here. The
// event still goes on to the base class for the shared controls.
void TSmenRepPForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TReportParamsDialog::changeEvent(event);
}

void TSmenRepPForm::SetDate(TDateTime day) { FromDatePicker->setDate(DateOf(day)); }

TDateTime TSmenRepPForm::Date() const { return EncodeDateTime(FromDatePicker->date()); }

void TSmenRepPForm::SetEarliestDate(TDateTime date) { FromDatePicker->setMinimumDate(DateOf(date)); }

TDateTime TSmenRepPForm::GetTimeFrom() const { return Date(); }

// The date is a midnight, so one more day is the next midnight: 45000 gives 45001.
TDateTime TSmenRepPForm::GetTimeTo() const { return Date() + 1; }

void TSmenRepPForm::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects) {
    CopyObjectsTree(tree, objects, TMarkedObjectTree::Unmarked);
    ObjectsTree->expandAll();
}

// Needs the tree filled beforehand, since the saved marks are applied to nodes already in it. A
// file without the cache key counts as 1, so the cache is on by default.
void TSmenRepPForm::LoadSettings(const QString &fileName) {
    const TMemIniFile file(fileName);
    UseCach->setChecked(file.ReadInteger(ReportSettingsFile::CommonSection, UseCachKey, 1) != 0);
    ObjectsTree->ApplyMarkedNodes(ReportSettingsFile::ReadMarkedNodes(file, ReportSettingsFile::TGroupKeys::Offset));
}

bool TSmenRepPForm::SaveSettings(const QString &fileName) const {
    TMemIniFile file(fileName);
    // Drops what was read from the old file, so marks of nodes no longer chosen do not survive
    // beside the new ones.
    file.Clear();
    file.WriteInteger(ReportSettingsFile::CommonSection, UseCachKey, UseCach->isChecked() ? 1 : 0);
    ReportSettingsFile::WriteMarkedNodes(file, ObjectsTree->MarkedNodes(), ReportSettingsFile::TGroupKeys::Offset);
    return ReportSettingsFile::ReplaceFile(file);
}
