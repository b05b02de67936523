/*
 * Builds a group box whose check box enables two check lists over the same geofences, and turns
 * the checks into a filter or into name and mode pairs. Row numbers tie the parts together: row n
 * of either list and zones_[n] are one geofence, because Fill builds all three in the same order.
 * Bulk changes block the lists' signals and set both lists themselves, while a single click goes
 * through EntryToggled, which unchecks the twin row. Fill has to come before ReadZones, since
 * stored choices are applied only to names already listed.
 */
#include "workstation/reports/framework/ZoneFilterBox.h"

#include "platform/inifile/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TZoneFilterBox::TZoneFilterBox(const char *caption, QWidget *parent) : QGroupBox(parent), caption_(caption) {
    setObjectName(QStringLiteral("ZoneBox"));
    ZoneFilterCheckBox = new QCheckBox(this);
    ZoneFilterCheckBox->setObjectName(QStringLiteral("ZoneFilterCheckBox"));
    ZonesPageControl = new QTabWidget(this);
    ZonesPageControl->setObjectName(QStringLiteral("ZonesPageControl"));
    ZonesPageControl->setUsesScrollButtons(false); // both captions in full
    ZonesCheckListBox = NewList("ZonesCheckListBox", InsZonePopupMenu, "InsZonePopupMenu");
    ZonesCheckListBox2 = NewList("ZonesCheckListBox2", OutsZonePopupMenu, "OutsZonePopupMenu");
    ZonesPageControl->addTab(ZonesCheckListBox, QString());
    ZonesPageControl->addTab(ZonesCheckListBox2, QString());
    // The check box starts unchecked and toggled fires only on a change, so the matching disabled
    // state is set by hand.
    ZonesPageControl->setEnabled(false);
    connect(ZoneFilterCheckBox, &QCheckBox::toggled, ZonesPageControl, &QWidget::setEnabled);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZoneFilterCheckBox);
    layout->addWidget(ZonesPageControl, 1);
    // Tabs and menu actions were created with empty texts, so this runs last, when both lists and
    // both menus exist.
    Retranslate();
}

QListWidget *TZoneFilterBox::NewList(const char *name, QMenu *&menu, const char *menuName) {
    auto *list = new QListWidget(this);
    list->setObjectName(QString::fromLatin1(name));
    // The reference hands the menu to the caller's member; the list owns it and deletes it.
    menu = new QMenu(list);
    menu->setObjectName(QString::fromLatin1(menuName));
    // Retranslate finds these two actions by position: mark first, unmark second.
    menu->addAction(QString(), this, [this, list] { MarkList(list, true); });
    menu->addAction(QString(), this, [this, list] { MarkList(list, false); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in the viewport's coordinates, so the viewport does the mapping to
    // the screen.
    connect(list, &QWidget::customContextMenuRequested, menu,
            [list, menu](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem *entry) { EntryToggled(list, entry); });
    return list;
}

void TZoneFilterBox::Retranslate() {
    ZoneFilterCheckBox->setText(tr(caption_));
    ZonesPageControl->setTabText(0, tr("inside geofences:"));
    ZonesPageControl->setTabText(1, tr("outside geofences:"));
    for (QMenu *menu : {InsZonePopupMenu, OutsZonePopupMenu}) {
        menu->actions().at(0)->setText(tr("Mark all"));
        menu->actions().at(1)->setText(tr("Unmark all"));
    }
}

void TZoneFilterBox::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QGroupBox::changeEvent(event);
}

void TZoneFilterBox::Fill(const TZonesList &zones) {
    zones_.clear();
    for (QListWidget *list : {ZonesCheckListBox, ZonesCheckListBox2}) {
        // Setting the new items' states would otherwise call EntryToggled while the two lists
        // still differ in content.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const auto &[key, zone] : zones) {
            auto *entry = new QListWidgetItem(zone.Name, list);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // An item without an explicit check state is drawn with no check box.
            entry->setCheckState(Qt::Unchecked);
        }
    }
    for (const auto &[key, zone] : zones)
        zones_.push_back(zone);
}

// Joins the two checks as bits, so a geofence checked only in the outside list gives 0 | 2 = 2.
// The row must exist in both lists.
int TZoneFilterBox::Mode(int row) const {
    const bool inside = ZonesCheckListBox->item(row)->checkState() == Qt::Checked;
    const bool outside = ZonesCheckListBox2->item(row)->checkState() == Qt::Checked;
    return (inside ? TZoneFilter::Inside : 0) | (outside ? TZoneFilter::Outside : 0);
}

// Pairs carry the geofence's name, not its row, so they can be applied after a refill that changed
// the order.
TZoneChoices TZoneFilterBox::Choices() const {
    TZoneChoices choices;
    for (int row = 0; row < ZonesCheckListBox->count(); ++row)
        if (const int mode = Mode(row); mode != TZoneFilter::None)
            choices.emplace_back(ZonesCheckListBox->item(row)->text(), mode);
    return choices;
}

void TZoneFilterBox::ApplyChoices(const TZoneChoices &choices) {
    const QSignalBlocker quietInside(ZonesCheckListBox);
    const QSignalBlocker quietOutside(ZonesCheckListBox2);
    for (int row = 0; row < ZonesCheckListBox->count(); ++row) {
        const QString name = ZonesCheckListBox->item(row)->text();
        int mode = TZoneFilter::None;
        // The search runs to the end, so of several pairs with one name the last decides; a listed
        // name without a pair ends unchecked in both lists.
        for (const auto &[chosen, chosenMode] : choices)
            if (chosen == name)
                mode = chosenMode;
        ZonesCheckListBox->item(row)->setCheckState(mode == TZoneFilter::Inside ? Qt::Checked : Qt::Unchecked);
        ZonesCheckListBox2->item(row)->setCheckState(mode == TZoneFilter::Outside ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TZoneFilterBox::Names() const {
    QStringList names;
    for (int row = 0; row < ZonesCheckListBox->count(); ++row)
        names << ZonesCheckListBox->item(row)->text();
    return names;
}

bool TZoneFilterBox::AnyChosen() const { return !Choices().empty(); }

// False while the filter is off, even with nothing checked.
bool TZoneFilterBox::NoneChosen() const { return ZoneFilterCheckBox->isChecked() && !AnyChosen(); }

QString TZoneFilterBox::NoneChosenText() {
    return tr("The geofence filter is on, but no geofence is checked!");
}

void TZoneFilterBox::ReadZones(const TCustomIniFile &file) { ApplyChoices(ZoneChoicesFile::Read(file, Names())); }

void TZoneFilterBox::WriteZones(TCustomIniFile &file) const { ZoneChoicesFile::Write(file, Choices()); }

TZoneFilterList TZoneFilterBox::FilterList(bool force) const {
    TZoneFilterList filter;
    if (!ZoneFilterCheckBox->isChecked() && !force)
        return filter;
    // Unchosen geofences go in with mode None. With the filter on and nothing checked the list is
    // therefore not empty and ZoneFilterPasses rejects every place, whereas the empty list of a
    // switched-off filter passes them all.
    for (size_t row = 0; row < zones_.size(); ++row)
        filter.push_back({zones_[row], Mode(static_cast<int>(row))});
    return filter;
}

// Writes both lists row by row, so "Unmark all" on the inside list leaves every geofence checked
// as outside.
void TZoneFilterBox::MarkList(QListWidget *list, bool checked) {
    QListWidget *other = list == ZonesCheckListBox ? ZonesCheckListBox2 : ZonesCheckListBox;
    const QSignalBlocker quietList(list);
    const QSignalBlocker quietOther(other);
    for (int row = 0; row < list->count(); ++row) {
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        other->item(row)->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TZoneFilterBox::EntryToggled(QListWidget *list, QListWidgetItem *entry) {
    QListWidget *other = list == ZonesCheckListBox ? ZonesCheckListBox2 : ZonesCheckListBox;
    QListWidgetItem *twin = other->item(list->row(entry));
    // Only a new check affects the twin; unchecking leaves it alone, which is how a geofence gets
    // to be in neither list.
    if (entry->checkState() == Qt::Checked && twin && twin->checkState() == Qt::Checked) {
        const QSignalBlocker quiet(other);
        twin->setCheckState(Qt::Unchecked);
    }
}
