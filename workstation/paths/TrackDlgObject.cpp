// The object side of the path request dialog: the tree copy and its search,
// the sensor list, the line colouring and OK.
#include "workstation/paths/TrackDlg.h"

#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/PeriodEditors.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/paths/PathColorBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

// These two replace a speed that is not an integer when the settings are stored. With a fixed
// colour the speeds are not checked, so an empty minimum is stored as 30.
constexpr quint16 DefaultMinVel = 30;
constexpr quint16 DefaultMaxVel = 90;
// Both limits are inclusive and apply only to colouring by velocity: 150 and 200 pass, 151 and 200
// are refused.
constexpr int MaxVmin = 150;
constexpr int MaxVmax = 200;

// The speed edit as an integer, the fallback when it is not one.
int SpeedOf(const QLineEdit &edit, int fallback) {
    // Spaces around the number are dropped, so " 60 " gives 60, while an empty text, "60.5" or a
    // number too large for int gives the fallback.
    bool ok = false;
    const int value = edit.text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// The search works on ObjectsTree, so it is reset each time the tree's content is replaced.
void TTrackParamsFrm::FillObjectTree(const QTreeWidget &source) {
    ObjectTreeCopy::Copy(source, *ObjectsTree, objects_);
    search_->Reset();
}

quint64 TTrackParamsFrm::SelectedObjectId() const { return ObjectTreeCopy::SelectedId(*ObjectsTree); }

void TTrackParamsFrm::SearchButClick() { search_->FindNext(SearchEdit->text()); }

// When no known object is selected, for example on a group, the method returns early and the list
// keeps showing the previous object. CheckRequest refuses OK for a group, so those check marks are
// not stored.
void TTrackParamsFrm::MobileObjListClick() {
    const quint64 id = SelectedObjectId();
    const auto found = id == 0 ? objects_.end() : objects_.find(id);
    if (found == objects_.end())
        return;
    const TSMovePoint &object = found->second;
    // An edited path brings its own sensor choice; a new path starts from the one kept in the
    // object. The colouring below comes from the object in both cases.
    const quint32 mask = EditedTrack ? EditedTrack->SensorItemMask : quint32(object.PathSensors);
    sensorEntries_ = PathSensorEntries::Build(object);
    listedObject_ = id;
    SensorsList->clear();
    // Rows are added in entry order, so row i, entry i and the index asked of the mask stay the
    // same number. Sorting the list would break this.
    for (size_t i = 0; i < sensorEntries_.size(); ++i) {
        auto *entry = new QListWidgetItem(sensorEntries_[i].Text, SensorsList);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(PathSensorEntries::IsChecked(mask, int(i)) ? Qt::Checked : Qt::Unchecked);
    }
    // A LineType other than 1 is shown as the fixed colour.
    SelectColorTypeCombo->setCurrentIndex(object.LineType == 1 ? 1 : 0);
    SelectColorTypeComboClick();
    VminEdit->setText(QString::number(object.MinVel));
    VmaxEdit->setText(QString::number(object.MaxVel));
}

// Keeps the exact text shown, because the focus handler and RetranslateLists recognise the hint by
// comparing with it.
void TTrackParamsFrm::ShowSearchHint() {
    searchHint_ = tr("...Search by name...");
    SearchEdit->setText(searchHint_);
}

// The texts the dialog put into its lists and the search edit, in the new
// language; check states and what the dispatcher typed stay.
void TTrackParamsFrm::RetranslateLists() {
    // Compared with the hint in the old language, which is why searchHint_ is replaced only after
    // the test.
    if (SearchEdit->text() == searchHint_)
        ShowSearchHint();
    const auto found = objects_.find(listedObject_);
    if (found == objects_.end())
        return;
    sensorEntries_ = PathSensorEntries::Build(found->second);
    // The record is live and may have gained or lost sensors since the list was filled, so both
    // sizes bound the loop. With five rows and three entries, the last two rows keep their texts.
    for (int i = 0; i < SensorsList->count() && i < int(sensorEntries_.size()); ++i)
        SensorsList->item(i)->setText(sensorEntries_[size_t(i)].Text);
}

void TTrackParamsFrm::SelectColorTypeComboClick() {
    const bool fixed = SelectColorTypeCombo->currentIndex() == 0;
    colorLabel_->setVisible(fixed);
    ColorBox->setVisible(fixed);
    for (QWidget *bySpeed : std::initializer_list<QWidget *>{vminLabel_, vmaxLabel_, VminEdit, VmaxEdit, Panel1, Panel2})
        bySpeed->setVisible(!fixed);
}

// Result i belongs to row i and so to sensorEntries_[i], the pairing FitsPath depends on.
std::vector<bool> TTrackParamsFrm::CheckStates() const {
    std::vector<bool> checked;
    for (int i = 0; i < SensorsList->count(); ++i)
        checked.push_back(SensorsList->item(i)->checkState() == Qt::Checked);
    return checked;
}

// The first refusal of the request, empty when it may go.
QString TTrackParamsFrm::CheckRequest() const {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    // In a tree the current item may be unselected, so being current is not enough; groups are
    // refused too.
    if (!node || !node->isSelected() || ObjectTreeNodes::Kind(*node) != ObjectTreeNodes::TNodeKind::Object)
        return tr("Choose an object in the list!");
    switch (TPeriodPresets::Check({GetFrom(), GetTo()})) {
    case TPeriodCheck::Reversed:
    case TPeriodCheck::TooShort:
        return tr("Please check the time settings!");
    case TPeriodCheck::TooLong:
        return tr("Sorry, but you asked too much time! Please reduce the number ") + u'\n' +
               tr("of days requested and repeat the request with the new parameters.");
    case TPeriodCheck::Ok:
        break;
    }
    if (SelectColorTypeCombo->currentIndex() != 0) {
        const int vmin = SpeedOf(*VminEdit, 0);
        const int vmax = SpeedOf(*VmaxEdit, 0);
        // 30 and 90 pass; 90 and 90 fail because the minimum must be lower. Text that is not an
        // integer counts as 0 here, so two empty edits are refused.
        if (!(vmin < vmax && vmax <= MaxVmax && vmin <= MaxVmin))
            return tr("Check, please, the maximum and minimum speed in parameters of a coloring of a track!");
    }
    if (!PathSensorEntries::FitsPath(sensorEntries_, CheckStates()))
        return tr("A path can chart at most %1 analog and %2 digital sensors: please check fewer sensors.")
            .arg(TTrackContainer::MaxAnalogSlots)
            .arg(TTrackContainer::MaxDigitalSlots);
    return {};
}

void TTrackParamsFrm::StoreObjectSettings(TSMovePoint &object) const {
    object.PathSensors = int(PathSensorEntries::WithCheckStates(quint32(object.PathSensors), CheckStates()));
    object.LineType = quint16(SelectColorTypeCombo->currentIndex());
    // Bounded before narrowing to 16 bits: 70000 is stored as 65535, where a bare cast would wrap
    // it to 4464, and -5 is stored as 0.
    object.MinVel = quint16(qBound(0, SpeedOf(*VminEdit, DefaultMinVel), 0xFFFF));
    object.MaxVel = quint16(qBound(0, SpeedOf(*VmaxEdit, DefaultMaxVel), 0xFFFF));
    if (EditedTrack)
        EditedTrack->CheckVoltage = (object.Options & ooCheckVoltage) != 0;
}

// Nothing is stored until the typed fields are read and the request passes; each failure returns
// with the dialog still open.
void TTrackParamsFrm::Button1Click() {
    if (!ReadTypedFields(*this))
        return;
    if (const QString refusal = CheckRequest(); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    // An object the map window does not hold gets no record here; the paths
    // list then says it is not in the list.
    if (const auto found = objects_.find(SelectedObjectId()); found != objects_.end())
        StoreObjectSettings(found->second);
    accept();
}
