/*
 * Builds the parameter dialog of the trips and parking report and moves its choices between the
 * controls and a settings file. The controls are the sole store here: LoadSettings pushes what it
 * read into them, SaveSettings gathers them into a fresh settings object, and GetZoneList asks the
 * geofence box directly. Geofences and the object tree must be filled before the load that counts,
 * since stored choices and marks are applied to entries already there.
 */
#include "workstation/reports/trips/RunStayPRep.h"

#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/ZoneFilterBox.h"
#include "workstation/reports/trips/TripsParamsSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Retranslate comes last because it writes into the label, the combo entries and the check boxes
// that BuildOptions creates.
TRunStayRepPForm::TRunStayRepPForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TReportParamsDialog(owner, std::move(clock)) {
    setObjectName(QStringLiteral("RunStayRepPForm"));
    AddTemplateButton();
    OpenDialog1.InitialDir = ReportSettingsFile::ReportsFolder(UserFolder);
    TimePageControl->SetUniformQuickHints();
    // The default period runs to the next midnight; pulled back to today it would be empty.
    TimePageControl->SetEndMayPassToday();
    PopupMenu1 = TimePageControl->PopupMenu1;
    PopupMenu2 = TimePageControl->PopupMenu3;
    // The macro only marks the text for translation and passes it on untranslated, so the lookup
    // has to use the TZoneFilterBox context named here.
    ZoneBox = new TZoneFilterBox(QT_TRANSLATE_NOOP("TZoneFilterBox", "Parking only"), this);
    ZoneFilterCheckBox = ZoneBox->ZoneFilterCheckBox;
    ZonesCheckListBox = ZoneBox->ZonesCheckListBox;
    ZonesCheckListBox2 = ZoneBox->ZonesCheckListBox2;

    QHBoxLayout *panels = LayOutPanels();
    panels->addLayout(BuildOptions());
    panels->addWidget(ZoneBox);
    Retranslate();
}

QLayout *TRunStayRepPForm::BuildOptions() {
    repTypeLabel_ = new QLabel(this);
    RepTypeComboBox = new QComboBox(this);
    RepTypeComboBox->setObjectName(QStringLiteral("RepTypeComboBox"));
    // Two empty entries hold the places of Standart and Detail; Retranslate can only name entries
    // that exist.
    RepTypeComboBox->addItems({QString(), QString()});
    ShowStayRashod = new QCheckBox(this);
    ShowStayRashod->setObjectName(QStringLiteral("ShowStayRashod"));
    ShowStayRashod->setChecked(true);
    ShowStayOnTime = new QCheckBox(this);
    ShowStayOnTime->setObjectName(QStringLiteral("ShowStayOnTime"));
    ShowStayOnTime->setChecked(true);
    // Connected after the entries are added: the first entry moves the index from -1 to 0, and an
    // earlier connection would run this before both check boxes exist. Choosing Detail (1) hides
    // the boxes but keeps their ticks.
    connect(RepTypeComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        ShowStayRashod->setVisible(index == Standart);
        ShowStayOnTime->setVisible(index == Standart);
    });
    auto *options = new QVBoxLayout;
    options->addWidget(TimePageControl);
    options->addWidget(repTypeLabel_);
    options->addWidget(RepTypeComboBox);
    options->addWidget(ShowStayRashod);
    options->addWidget(ShowStayOnTime);
    options->addWidget(UseCach);
    options->addWidget(CustomButton, 0, Qt::AlignLeft);
    options->addStretch();
    return options;
}

void TRunStayRepPForm::Retranslate() {
    repTypeLabel_->setText(tr("Report type: "));
    RepTypeComboBox->setItemText(Standart, tr("Standard"));
    RepTypeComboBox->setItemText(Detail, tr("Detail"));
    ShowStayRashod->setText(tr("Show fuel used while parked"));
    ShowStayOnTime->setText(tr("Show parking time with the engine on"));
}

void TRunStayRepPForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TReportParamsDialog::changeEvent(event);
}

void TRunStayRepPForm::FillZoneLists(const TZonesList &zones) { ZoneBox->Fill(zones); }

// With id 0 NodeAt(1) is selected; with any other id SelectNode gets nullptr, and the id itself is
// not looked up in the tree.
void TRunStayRepPForm::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId) {
    CopyObjectsTree(tree, objects, TMarkedObjectTree::Unmarked);
    SelectNode(objectId == 0 ? NodeAt(1) : nullptr);
}

// Read is given the geofence names now in the box, so FillZoneLists has to run first. Marks go to
// the present tree nodes, and FillObjectsTree makes an unmarked copy, which is why a load must
// follow it.
void TRunStayRepPForm::LoadSettings(const QString &fileName) {
    const TRunStayRepSettings settings =
        TRunStayRepSettings::Read(fileName, TimePageControl->Today(), UserFolder, ZoneBox->Names());
    ZoneFilterCheckBox->setChecked(settings.ZonesFilter);
    ShowStayRashod->setChecked(settings.ShowStayFuel);
    ShowStayOnTime->setChecked(settings.ShowStayOnTime);
    UseCach->setChecked(settings.UseCach);
    // A changed index also fires the handler from BuildOptions, so the two stay options show or
    // hide to match.
    RepTypeComboBox->setCurrentIndex(settings.RepType);
    ShowPeriod(settings);
    OpenDialog1.FileName = settings.Template;
    ZoneBox->ApplyChoices(settings.Zones);
    ObjectsTree->ApplyMarks(settings.Marked);
}

bool TRunStayRepPForm::SaveSettings(const QString &fileName) const {
    TRunStayRepSettings settings;
    KeepPeriod(settings);
    settings.ZonesFilter = ZoneFilterCheckBox->isChecked();
    settings.ShowStayFuel = ShowStayRashod->isChecked();
    settings.ShowStayOnTime = ShowStayOnTime->isChecked();
    settings.UseCach = UseCach->isChecked();
    // The bare combo index is kept, so the order of the entries and the TRepType values must stay
    // in step with files already written.
    settings.RepType = RepTypeComboBox->currentIndex();
    settings.Template = OpenDialog1.FileName;
    settings.Zones = ZoneBox->Choices();
    settings.Marked = ObjectsTree->MarkedIds();
    return settings.Write(fileName);
}

TZoneFilterList TRunStayRepPForm::GetZoneList(bool force) const { return ZoneBox->FilterList(force); }

bool TRunStayRepPForm::CheckOptions() {
    if (!ZoneBox->NoneChosen())
        return true;
    ShowMessage(QMessageBox::Critical, TZoneFilterBox::NoneChosenText());
    return false;
}
