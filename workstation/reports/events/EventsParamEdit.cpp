/*
 * Runs a checkable list of event sources beside the period, object and geofence choices of the
 * base dialog. Each list item carries its source and element identifiers as item data, so the list
 * itself is the only store of the choice while the dialog is open. When an object becomes current
 * in the tree, its record fills the list; a check changed by the user goes back into that record
 * through objects_. Code that changes the list itself blocks the list's signals, so that only the
 * user's changes trigger this write-back.
 */
#include "workstation/reports/events/EventsParamEdit.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/framework/ZoneChoices.h"
#include "workstation/reports/framework/ZoneFilterBox.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const QString SourcesSection = QStringLiteral("Sources");
// The entry's source as its item's data.
constexpr int SourceIdRole = Qt::UserRole;
constexpr int ElemIdRole = Qt::UserRole + 1;

} // namespace

TEventsParamEditForm::TEventsParamEditForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TParamEditBase(TParamEditKind::Events, owner, std::move(clock)), sGroupBox1(ZoneBox),
      PopupMenu3(ObjectsTree->PopupMenu2) {
    GroupBox2 = new QGroupBox(tr("Events:"), this);
    SourcesList = new QListWidget(GroupBox2);
    auto *layout = new QVBoxLayout(GroupBox2);
    layout->addWidget(SourcesList);
    AddOption(GroupBox2);
    DefaultSources();
    // The list follows the current object; opening "Mark all" over another
    // node must not replace it and the checks made in it.
    ObjectsTree->SetRightClickSelects(false);
    connect(ObjectsTree, &QTreeWidget::currentItemChanged, this, [this] { ObjectsTreeChange(); });
    connect(SourcesList, &QListWidget::itemChanged, this, [this] { SourcesListClickCheck(); });
}

TEventsParamEditForm::~TEventsParamEditForm() = default;

// objects_ is set before the base fills the tree, because a current item set during the filling
// calls ObjectsTreeChange, which looks the object up there. The set is borrowed, not copied, and
// must outlive its use by the dialog. With a null set the base gets a static empty one and no
// choice is stored.
void TEventsParamEditForm::FillObjectsTree(const QTreeWidget &tree, TSMovePointSet *objects, quint64 objectId) {
    static const TSMovePointSet none;
    objects_ = objects;
    TParamEditBase::FillObjectsTree(tree, objects ? *objects : none, objectId);
}

void TEventsParamEditForm::SetSources(const TEventSourceList &sources) {
    ClearSources();
    for (const TEventSource &source : sources)
        AddSource(source.Name, source.Item.ElemId, source.Checked, source.Item.SourceId);
}

void TEventsParamEditForm::DefaultSources() { SetSources(TEventSources::Defaults()); }

void TEventsParamEditForm::LoadSourcesForObject(const TSMovePoint &object) {
    SetSources(TEventSources::ForObject(object));
}

void TEventsParamEditForm::AddSource(const QString &name, qint32 elemId, bool checked, qint32 sourceId) {
    // An item already in the list reports each change of its data. Unblocked, the first
    // setCheckState would call SourcesListClickCheck with a half-filled list and write that into
    // the selected object's record.
    const QSignalBlocker quiet(SourcesList);
    auto *entry = new QListWidgetItem(name, SourcesList);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    entry->setData(SourceIdRole, sourceId);
    entry->setData(ElemIdRole, elemId);
}

void TEventsParamEditForm::ClearSources() {
    const QSignalBlocker quiet(SourcesList);
    SourcesList->clear();
}

TEventSourceList TEventsParamEditForm::Sources() const {
    TEventSourceList sources;
    for (int row = 0; row < SourcesList->count(); ++row) {
        const QListWidgetItem *entry = SourcesList->item(row);
        sources.push_back({entry->text(),
                           {entry->data(SourceIdRole).toInt(), entry->data(ElemIdRole).toInt()},
                           entry->checkState() == Qt::Checked});
    }
    return sources;
}

std::vector<TEventSourceItem> TEventsParamEditForm::CheckedSources() const {
    std::vector<TEventSourceItem> checked;
    for (const TEventSource &source : Sources())
        if (source.Checked)
            checked.push_back(source.Item);
    return checked;
}

quint64 TEventsParamEditForm::SelectedObjectId() const {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    // Top-level nodes are groups, so only a node with a parent yields an identifier.
    return node && node->parent() ? ObjectTreeNodes::NodeId(*node) : 0;
}

void TEventsParamEditForm::SetSourceFlag(TSMovePoint &object, int bit, bool on) {
    // Bit 3, for example, is set with 0x0008 and cleared with the mask 0xFFF7; the other bits keep
    // their values. The bit must be 0 to 15 to fit the 16-bit flags.
    if (on)
        object.EventSourceFlags |= quint16(1u << bit);
    else
        object.EventSourceFlags &= quint16(~(1u << bit));
}

// Found without adding a record for an object the map does not know.
TSMovePoint *TEventsParamEditForm::SelectedObject() const {
    const quint64 id = SelectedObjectId();
    if (id == 0 || !objects_)
        return nullptr;
    const auto found = objects_->find(id);
    return found == objects_->end() ? nullptr : &found->second;
}

void TEventsParamEditForm::ObjectsTreeChange() {
    // For a group or an object not in the map the list stays as it was, checks included.
    if (const TSMovePoint *object = SelectedObject())
        LoadSourcesForObject(*object);
}

void TEventsParamEditForm::SourcesListClickCheck() {
    TSMovePoint *object = SelectedObject();
    if (!object)
        return;
    const TEventSourceList sources = Sources();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The row number is the flag's bit here, so the fixed entries must stay first in the list
        // and in the order of their bits. The rows after them are sensors, found by element
        // identifier and not by position.
        if (i < std::size_t(TEventSources::FlaggedEntries)) {
            SetSourceFlag(*object, int(i), sources[i].Checked);
            continue;
        }
        const auto sensor = object->Sensors.find(unsigned(sources[i].Item.ElemId));
        // A sensor the record does not hold is passed over; nothing is added for it.
        if (sensor != object->Sensors.end())
            sensor->second.EventSelected = sources[i].Checked;
    }
}

bool TEventsParamEditForm::CheckOptions() {
    // Checks read from the settings were set with the list's signals blocked and have not reached
    // the object's record yet, so the whole list is stored here before the base checks its own
    // options.
    SourcesListClickCheck();
    return TParamEditBase::CheckOptions();
}

// Entries are keyed by their names; a name that cannot be a key is not kept.
void TEventsParamEditForm::ReadOwnKeys(const TCustomIniFile &file) {
    // Each row in the list gets a new check: a name without a key reads as 0 and is unchecked,
    // even if the object's record had it checked. Only names listed at this moment are looked up,
    // so the list has to be filled first.
    const QSignalBlocker quiet(SourcesList);
    for (int row = 0; row < SourcesList->count(); ++row) {
        QListWidgetItem *entry = SourcesList->item(row);
        const bool checked =
            ZoneNameIsKey(entry->text()) && file.ReadInteger(SourcesSection, entry->text(), 0) != 0;
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

// The geofences before the sources, as the file has always held them.
void TEventsParamEditForm::WriteOwnKeys(TCustomIniFile &file) const {
    ZoneBox->WriteZones(file);
    for (const TEventSource &source : Sources())
        if (source.Checked && ZoneNameIsKey(source.Name))
            file.WriteInteger(SourcesSection, source.Name, 1);
}
