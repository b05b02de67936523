/*
 * Builds and runs the shared part of five report parameter dialogs from one set of rules. The
 * constructor takes the rules of its kind and lays out the period pages, the cache box and the
 * geofence filter by them; filling, checks and settings then consult the same rules or test
 * ZoneBox, which is null without a filter. The tree and the zone lists have to be filled before
 * LoadSettings, which puts the saved marks and choices on them. SaveSettings writes the shared
 * keys back and calls the hooks through which a derived dialog adds its own.
 */
#include "workstation/reports/framework/ParamEditBase.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/framework/ReportPeriodSettings.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/ZoneFilterBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimeEdit>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char *OverSpeedFilter = QT_TRANSLATE_NOOP("TZoneFilterBox", "Show only violations");
constexpr const char *EventsFilter = QT_TRANSLATE_NOOP("TZoneFilterBox", "Show only events");

} // namespace

// Each kind names only what differs from the defaults in TParamEditRules; a member left out keeps
// its default.
TParamEditRules TParamEditRules::Of(TParamEditKind kind) {
    switch (kind) {
    case TParamEditKind::RoadSafety:
        return {.ChecksObjects = false, .CacheSection = "AccelRep"};
    case TParamEditKind::OverSpeed:
        return {.ZoneFilterCaption = OverSpeedFilter};
    case TParamEditKind::Events:
        // The null section takes the "Use cache" box out of the dialog and its key out of the
        // settings file.
        return {
            .ClearsSelection = true, .Preselects = true, .CacheSection = nullptr, .ZoneFilterCaption = EventsFilter};
    case TParamEditKind::GeofenceVisits:
        return {.ClearsSelection = true,
                .Preselects = true,
                .CheckOrder = TPeriodCheckOrder::LengthFirst,
                .EnterInPeriodTimes = false};
    case TParamEditKind::Fuel:
        break;
    }
    return {.InitialMark = TMarkedObjectTree::Unmarked,
            .ClearsSelection = true,
            .PageSection = "Report",
            .EndsNextMidnight = true};
}

// The base class is built first, so TimePageControl exists when the two references are bound to
// its arrays.
TParamEditBase::TParamEditBase(TParamEditKind kind, QWidget *owner, TPeriodPresets::TClock clock)
    : TReportParamsDialog(owner, std::move(clock)), Rules(TParamEditRules::Of(kind)),
      StartDaysBack(TimePageControl->ShiftStartDayOffset), EndDaysAhead(TimePageControl->ShiftEndDayOffset) {
    PeriodCheckOrder = Rules.CheckOrder;
    TimePageControl->SetUniformQuickHints();
    if (Rules.EndsNextMidnight)
        TimePageControl->SetEndMayPassToday();
    EnterPressesOk(Rules.EnterInPeriodTimes ? QList<QWidget *>{} : QList<QWidget *>{TimeFrom1, TimeTo1});

    options_ = new QVBoxLayout;
    options_->addWidget(TimePageControl);
    // The box exists in either case; where the rules want none, it is hidden and kept out of the
    // layout.
    if (Rules.CacheSection)
        options_->addWidget(UseCach);
    else
        UseCach->hide();
    // OptionsEnd relies on this stretch being the last item of the column.
    options_->addStretch();
    panels_ = LayOutPanels();
    panels_->addLayout(options_);
    if (Rules.ZoneFilterCaption) {
        ZoneBox = new TZoneFilterBox(Rules.ZoneFilterCaption, this);
        ZoneFilterCheckBox = ZoneBox->ZoneFilterCheckBox;
        ZonesCheckListBox = ZoneBox->ZonesCheckListBox;
        ZonesCheckListBox2 = ZoneBox->ZonesCheckListBox2;
        panels_->addWidget(ZoneBox);
    }
}

TParamEditBase::~TParamEditBase() = default;

// Before "Use cache", or before the closing stretch where there is none.
int TParamEditBase::OptionsEnd() const {
    // With the cache box the column starts as period pages 0, box 1, stretch 2. The first option
    // goes in at 1 and pushes the box to 2, where the second option goes, so options keep the
    // order in which they were added.
    return Rules.CacheSection ? options_->indexOf(UseCach) : options_->count() - 1;
}

void TParamEditBase::AddOption(QWidget *option) { options_->insertWidget(OptionsEnd(), option); }

void TParamEditBase::AddOption(QLayout *option) { options_->insertLayout(OptionsEnd(), option); }

void TParamEditBase::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId) {
    // The copy sets the marks afresh, so filling the tree after LoadSettings would lose the saved
    // ones.
    CopyObjectsTree(tree, objects, Rules.InitialMark);
    if (Rules.ClearsSelection)
        SelectNode(nullptr);
    // Has to follow the clearing, which would undo it. When no node fits, Preselected gives null
    // and nothing is selected.
    if (Rules.Preselects)
        SelectNode(Preselected(objectId));
}

QTreeWidgetItem *TParamEditBase::Preselected(quint64 objectId) const {
    QTreeWidgetItem *chosen = nullptr;
    for (QTreeWidgetItemIterator it(ObjectsTree); *it; ++it) {
        // A node without data is passed over even if its id matches.
        if (ObjectTreeNodes::NodeData(**it) == 0)
            continue;
        if (objectId == 0)
            return *it;
        // The loop goes on after a match, so a later node with the same id replaces an earlier
        // one.
        if (ObjectTreeNodes::NodeId(**it) == objectId)
            chosen = *it;
    }
    return chosen;
}

void TParamEditBase::FillZoneLists(const TZonesList &zones) {
    if (ZoneBox)
        ZoneBox->Fill(zones);
}

TZoneFilterList TParamEditBase::GetSelectedZones() const {
    if (!ZoneBox)
        return {};
    TZoneFilterList chosen = ZoneBox->FilterList(false);
    // Zones of mode None are dropped; remove_if keeps the others in their order and erase cuts off
    // the tail.
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                [](const TZoneFilter &zone) { return zone.Mode == TZoneFilter::None; }),
                 chosen.end());
    return chosen;
}

void TParamEditBase::LoadSettings(const QString &fileName) {
    const TMemIniFile file(fileName);
    TReportPeriodSettings period;
    period.TimeFrom = EncodeDateTime(DateOf(TimePageControl->Today()));
    // Dates count in days, so 1 is a whole day. Opened on 5 March, the fuel dialog ends by default
    // at 6 March 00:00 and the others at 5 March 23:59:59.
    period.TimeTo = Rules.EndsNextMidnight ? period.TimeFrom + 1 : period.TimeFrom + EncodeTime(23, 59, 59);
    period.ReadPeriod(file, QString::fromLatin1(Rules.PageSection));
    ShowPeriod(period);
    if (Rules.CacheSection)
        UseCach->setChecked(file.ReadBool(QString::fromLatin1(Rules.CacheSection), QStringLiteral("UseCach"), true));
    ObjectsTree->ApplyMarks(ReportSettingsFile::ReadMarkedNodes(file));
    if (ZoneBox) {
        ZoneFilterCheckBox->setChecked(
            file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ZonesFilter"), false));
        ZoneBox->ReadZones(file);
    }
    ReadOwnKeys(file);
}

bool TParamEditBase::SaveSettings(const QString &fileName) const {
    TMemIniFile file(fileName);
    // The old contents are dropped, so a key that no step below writes is gone after saving.
    file.Clear();
    TReportPeriodSettings period;
    KeepPeriod(period);
    period.WritePeriod(file, QString::fromLatin1(Rules.PageSection));
    if (ZoneBox)
        file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ZonesFilter"),
                       ZoneFilterCheckBox->isChecked());
    if (Rules.CacheSection)
        file.WriteBool(QString::fromLatin1(Rules.CacheSection), QStringLiteral("UseCach"), UseCach->isChecked());
    WriteOwnKeys(file);
    ReportSettingsFile::WriteMarkedNodes(file, ObjectsTree->MarkedIds());
    if (ZoneBox)
        ZoneBox->WriteZones(file);
    WriteOwnSections(file);
    return ReportSettingsFile::ReplaceFile(file);
}

bool TParamEditBase::CheckOptions() {
    // An override that adds checks has to call this one too, or the geofence check is lost.
    if (!ZoneBox || !ZoneBox->NoneChosen())
        return true;
    ShowMessage(QMessageBox::Critical, TZoneFilterBox::NoneChosenText());
    return false;
}

// With the rule off, the base check is not run at all and OK needs no object.
bool TParamEditBase::CheckObjects() { return !Rules.ChecksObjects || TReportParamsDialog::CheckObjects(); }
