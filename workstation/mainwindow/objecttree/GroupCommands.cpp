/*
 * Runs the add and edit dialogs for the object tree and carries accepted results into the tree,
 * the map's object records and the groups file. Each dialog is filled from the current data and
 * run modally, and its results are dropped unless it is accepted. Group data lives in tree.Groups
 * under the number held in the group's node, while object records live in the map window, so the
 * object commands do nothing without a map. An accepted dialog ends with tree.GroupsChanged set.
 */
#include "workstation/mainwindow/objecttree/GroupCommands.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/Colors.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/objecttree/AddObjForm.h"
#include "workstation/mainwindow/objecttree/EdObjForm.h"
#include "workstation/mainwindow/objecttree/GroupForm.h"
#include "workstation/mainwindow/objecttree/GroupsFile.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/objecttree/SymbolChooser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace ObjectTreeNodes;

namespace GroupCommands {

namespace {

// An ID is left out when all of its upper 32 bits are set, as in a negative 32-bit number widened
// to 64 bits: 0xFFFFFFFF00000005 is skipped, 0x0000000100000005 is not.
constexpr quint64 UpperBits = 0xFFFFFFFF00000000ull;

// Works without a map window too: the standard pictures are used then.
TPictureList MapPictures(const TObjectTree &tree) {
    const TIMapShowForm *map = tree.MapWindow();
    return map ? map->VehicklesImage : VehiclePictures::Standard();
}

// The dialog's list goes to the map, which saves it for the dispatcher.
void HandPicturesToMap(const TObjectTree &tree, const TPictureList &pictures) {
    if (TIMapShowForm *map = tree.MapWindow())
        map->SetCarImages(pictures);
}

// Copies the group's label look to one object. The template is put in place before UpdateMapText
// runs; symbol and icon type are left to the caller.
void ApplyGroupToObject(TSMovePoint &object, const TGroupInfo &group) {
    object.LabelColor = group.Color;
    object.LabelTextColor = ContrastColor(group.Color);
    object.MapTextTemplate = group.MapTextTemplate;
    object.UpdateMapText();
}

} // namespace

void ActionAddGroupExecute(TObjectTree &tree, QWidget *owner) {
    TGroupForm form(tree.Messenger(), tree.Tree(), owner);
    form.SetColor(0x00FFFFFF);
    form.SetPictures(MapPictures(tree), 0);
    form.Symbols->ImageTypeComboBoxClick();
    if (form.exec() != QDialog::Accepted)
        return;
    HandPicturesToMap(tree, form.Symbols->ImageList);
    // Counted up only after acceptance, so a cancelled dialog uses no number: with LastGroupNumber
    // at 4 the new group gets 5, and 5 is stored.
    const int number = ++tree.LastGroupNumber;
    QTreeWidgetItem *node = tree.AddGroupNode(form.GroupName(), number, true);
    TGroupInfo &group = tree.Groups[number];
    group.TreeNode = node;
    group.Color = form.Color();
    group.MapSymbol = form.Symbols->ChosenPicture();
    group.IconType = form.Symbols->ImageTypeComboBox->currentIndex();
    // A new group starts with the plain name template; the form's hidden template field is not
    // read here.
    group.MapTextTemplate = QStringLiteral("%Name%");
    tree.SortTree();
    tree.Tree().setCurrentItem(node);
    tree.GroupsChanged = true;
}

void ActionEditGroupExecute(TObjectTree &tree, QWidget *owner, const QComboBox &types, const QString &groupsFile) {
    const QTreeWidgetItem *node = tree.Tree().currentItem();
    if (!node)
        return;
    // Every kind other than an object goes to EditGroup, which itself ignores nodes that are not
    // groups.
    if (Kind(*node) == TNodeKind::Object)
        EditObject(tree, owner, types, groupsFile);
    else
        EditGroup(tree, owner, groupsFile);
}

void EditGroup(TObjectTree &tree, QWidget *owner, const QString &groupsFile) {
    QTreeWidgetItem *node = tree.Tree().currentItem();
    if (!node || Kind(*node) != TNodeKind::Group)
        return;
    TGroupInfo &group = tree.Groups[static_cast<int>(NodeData(*node))];
    TGroupForm form(tree.Messenger(), tree.Tree(), owner);
    form.setWindowTitle(TGroupForm::tr("Properties of group: ") + u'\'' + node->text(0) + u'\'');
    form.SetPictures(MapPictures(tree), group.MapSymbol);
    form.NameEdit->setText(node->text(0));
    form.SetColor(group.Color);
    // Anything but 1 is shown as the first entry, so an odd stored value cannot leave the box
    // without a selection.
    form.Symbols->ImageTypeComboBox->setCurrentIndex(group.IconType == 1 ? 1 : 0);
    form.Symbols->ImageTypeComboBoxClick();
    form.MapTextTemplate->setText(group.MapTextTemplate);
    if (form.exec() != QDialog::Accepted)
        return;
    HandPicturesToMap(tree, form.Symbols->ImageList);
    node->setText(0, form.GroupName());
    tree.SortTree();
    group.Color = form.Color();
    group.MapSymbol = form.Symbols->ChosenPicture();
    group.IconType = form.Symbols->ImageTypeComboBox->currentIndex();
    group.MapTextTemplate = form.MapTextTemplate->text();
    // One file object gathers the changes of all children, and the single UpdateFile after the
    // loop writes them.
    TMemIniFile file(groupsFile);
    for (int i = 0; i < node->childCount(); ++i) {
        TSMovePoint *object = tree.FindObjectOfNode(node->child(i));
        if (!object)
            continue;
        const QString section = GroupsFile::ObjectSection(static_cast<qint64>(NodeId(*node->child(i))));
        // Symbol and icon type overwrite each object's own and go into its section of the file; in
        // this loop the label colours and template are set on the record only.
        object->MapSymbol = group.MapSymbol;
        object->IconType = group.IconType;
        file.WriteInteger(section, QStringLiteral("Image"), group.MapSymbol);
        file.WriteInteger(section, QStringLiteral("IconType"), group.IconType);
        ApplyGroupToObject(*object, group);
    }
    // A failed write is only logged: the records already carry the new settings, so the command
    // goes on to mark the groups changed and redraw.
    try {
        file.UpdateFile();
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("The group's objects were not saved: ") + QString::fromUtf8(error.what()));
    }
    tree.GroupsChanged = true;
    if (TIMapShowForm *map = tree.MapWindow())
        map->RedrawMap();
}

void EditObject(TObjectTree &tree, QWidget *owner, const QComboBox &types, const QString &groupsFile) {
    TIMapShowForm *map = tree.MapWindow();
    const quint64 id = tree.SelectedObjectId();
    if (!map || !map->Objects.contains(id))
        return;
    TSMovePoint &object = map->Objects.at(id);
    TEdObjForm form(tree.Messenger(), owner);
    form.NameEdit->setText(object.Name);
    form.MapTextTemplate->setText(object.MapTextTemplate);
    form.DescrEdit->setPlainText(object.Description);
    form.SetPictures(map->VehicklesImage, object.MapSymbol);
    for (int i = 0; i < types.count(); ++i)
        form.TypeBox->addItem(types.itemText(i), types.itemData(i));
    form.SelectType(object.ObjectType);
    form.Symbols->ImageTypeComboBox->setCurrentIndex(object.IconType == 1 ? 1 : 0);
    form.Symbols->ImageTypeComboBoxClick();
    form.setWindowTitle(TEdObjForm::tr("Properties of object:") + QStringLiteral(" '") + object.MapText + u'\'');
    if (form.exec() != QDialog::Accepted)
        return;
    HandPicturesToMap(tree, form.Symbols->ImageList);
    object.Name = form.NameEdit->text();
    // The record may have no node, and a node no parent; only the siblings under the same parent
    // need sorting again.
    if (object.TreeNode) {
        object.TreeNode->setText(0, object.Name);
        if (object.TreeNode->parent())
            tree.SortChildren(object.TreeNode->parent());
    }
    object.MapTextTemplate = form.MapTextTemplate->text();
    object.MapSymbol = form.Symbols->ChosenPicture();
    object.Description = form.DescriptionText();
    object.ObjectType = form.TypeBox->currentIndex();
    object.IconType = form.Symbols->ImageTypeComboBox->currentIndex();
    object.UpdateMapText();
    tree.SaveObjectSettings(object, id, groupsFile);
    map->RedrawMap();
    tree.GroupsChanged = true;
}

void ActionAddObjectExecute(TObjectTree &tree, QWidget *owner) {
    QTreeWidgetItem *groupNode = tree.Tree().currentItem();
    TIMapShowForm *map = tree.MapWindow();
    if (!groupNode || Kind(*groupNode) != TNodeKind::Group || !map)
        return;
    TAddObjForm form(owner);
    for (const auto &[id, object] : map->Objects) {
        if ((id & UpperBits) == UpperBits)
            continue;
        // An object is offered when it has no group entry, or when its entry names a group that is
        // gone: an entry for group 7 counts as none once Groups has no 7.
        const auto place = tree.ObjectGroups.find(static_cast<qint64>(id));
        if (place == tree.ObjectGroups.end() || !tree.Groups.contains(place->second.Group))
            form.AddObject(id, object.MapText);
    }
    form.setWindowTitle(TAddObjForm::tr("Add objects to group") + QStringLiteral(" '") + groupNode->text(0) + u'\'');
    if (form.exec() != QDialog::Accepted)
        return;
    const int number = static_cast<int>(NodeData(*groupNode));
    TGroupInfo &group = tree.Groups[number];
    for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = form.ListView1->topLevelItem(i);
        bool ok = false;
        // The ID comes back from the text that AddObject wrote; a row that is unchecked or does
        // not parse is skipped.
        const quint64 id = item->text(0).toULongLong(&ok);
        if (item->checkState(0) != Qt::Checked || !ok)
            continue;
        QTreeWidgetItem *node = tree.AddObjectNode(groupNode, item->text(1), id, 2);
        tree.ObjectGroups[static_cast<qint64>(id)] = {number, true};
        // The record is looked up again instead of taken for granted after the dialog; the node
        // and the group entry are made either way.
        if (const auto found = map->Objects.find(id); found != map->Objects.end()) {
            found->second.ShowOnMap = true;
            found->second.TreeNode = node;
            ApplyGroupToObject(found->second, group);
        }
        tree.SortChildren(groupNode);
        groupNode->setExpanded(true);
    }
    tree.GroupsChanged = true;
}

} // namespace GroupCommands
