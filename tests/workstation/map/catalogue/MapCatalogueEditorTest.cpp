/*
 * Drives the map catalogue editor and its provider dialog without a user, and checks both the tree
 * and the INI file that results. The fixture writes a catalogue and opens an editor on it; dialogs
 * go to a function set by the test instead of being shown. Changes stay in memory until
 * SaveAndWrite, after which the tests read the file again with a small parser of their own or
 * through a new editor.
 */
#include "tests/workstation/map/MapWindowFixture.h"

#include "platform/inifile/IniFile.h"
#include "workstation/map/catalogue/MapGrpEdUnit.h"
#include "workstation/map/catalogue/MapInfoUnit.h"
#include "workstation/map/catalogue/MapListUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Contains entries that must not reach the tree: "Broken" has no numeric identifier, 77 has no
// section to give it a name, and MapDir5 is not listed in MapsDirs. The key "Bing" differs from
// its provider's Name on purpose, to show which of them names the map.
const QByteArray ProvidersCatalogue = R"([Providers]
3=BingMaps
1030=Roads
1500=Sat
[3]
Name=BingMaps
[1030]
Name=Roads
Shema=http://127.0.0.1:9/{zoom}/{x}/{y}.png
[1500]
Name=Sat
Shema=http://127.0.0.1:9/s/{zoom}/{x}/{y}.png
[MapsDirs]
0=A
1=B
[MapDir0]
Bing=3
Broken=x1
Nameless=77
[MapDir1]
Roads=1030
[MapDir5]
Old=3
)";

// The catalogue's sections as plain text: name -> "key=value" lines in order.
QMap<QString, QStringList> ReadSections(const QString &path) {
    // A separate reader keeps a mistake in the INI class from hiding itself. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QStringList> sections;
    QString current;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            current = line.mid(1, line.size() - 2);
            // The bare lookup creates the entry, so a section without lines still counts as
            // present for contains().
            sections[current];
        } else if (!line.isEmpty()) {
            sections[current] << line;
        }
    }
    return sections;
}

QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The editor with its dialogs answered by the test.
class TScriptedEditor : public TMapListForm {
public:
    // While this is unset every dialog counts as cancelled, so no test can hang on a modal window.
    std::function<int(QDialog &)> answer;

protected:
    int ExecDialog(QDialog &dialog) override { return answer ? answer(dialog) : int(QDialog::Rejected); }
};

// Fills the provider dialog and presses OK.
std::function<int(QDialog &)> ProviderAnswer(const QString &id, const QString &name, const QString &scheme) {
    // The texts are captured by value because the function is kept in the editor and called after
    // the caller's temporaries are gone. The cast to a reference throws if some other dialog is
    // opened.
    return [=](QDialog &dialog) {
        auto &form = dynamic_cast<TMapPropForm &>(dialog);
        // A null identifier leaves the dialog's own one alone, as an edit needs; an empty but
        // non-null one is typed in and so tests the refusal.
        if (!id.isNull())
            form.ProvID->setEditText(id);
        form.NameEdit->setText(name);
        form.Shema->setText(scheme);
        form.OkClick();
        // OkClick closes the dialog only when its checks pass, so after a refusal the result is
        // still 0.
        return form.result();
    };
}

class MapCatalogueEditor : public MapSourcesFixture {
protected:
    void SetUp() override {
        // The catalogue has to be on disk before Open, because the editor reads it in FormCreate.
        WriteCatalogue(ProvidersCatalogue);
        path = TIMapShowForm::CataloguePath();
        Open();
    }
    // Also called in the middle of a test to replace the editor by one that knows nothing but the
    // saved file. The messenger and file name must be set before FormCreate uses them.
    void Open() {
        editor = std::make_unique<TScriptedEditor>();
        editor->Messenger = &boxes;
        editor->FileName = path;
        editor->FormCreate();
    }
    QTreeWidget &Tree() { return *editor->TreeView; }
    // Looked up by position each time, so after a reorder the same index gives another group.
    QTreeWidgetItem *Group(int i) { return Tree().topLevelItem(i); }

    QString path;
    std::unique_ptr<TScriptedEditor> editor;
};

QStringList Children(QTreeWidgetItem *group) {
    QStringList texts;
    // Joins the visible name with the provider identifier, which is stored in the item's user
    // data, to check both at once.
    for (int i = 0; i < group->childCount(); ++i)
        texts << group->child(i)->text(0) + u'=' + group->child(i)->data(0, Qt::UserRole).toString();
    return texts;
}

} // namespace

TEST_F(MapCatalogueEditor, TreeRoundTrip) {
    ASSERT_EQ(Tree().topLevelItemCount(), 2);
    // Maps named by their provider's Name; a bad identifier or a nameless provider is left out.
    EXPECT_EQ(Children(Group(0)), QStringList{"BingMaps=3"});
    EXPECT_EQ(Children(Group(1)), QStringList{"Roads=1030"});

    // Taking an item out does not delete it; the insertion hands it back to the tree.
    Tree().insertTopLevelItem(0, Tree().takeTopLevelItem(1)); // B before A
    ASSERT_TRUE(editor->SaveAndWrite());
    const QMap<QString, QStringList> file = ReadSections(path);
    // Groups are numbered again by their place in the tree, so B becomes 0 and its maps move from
    // MapDir1 to MapDir0.
    EXPECT_EQ(file["MapsDirs"], (QStringList{"0=B", "1=A"}));
    EXPECT_EQ(file["MapDir0"], QStringList{"Roads=1030"});
    // The map is saved under its provider's name instead of the old key "Bing", and the two
    // entries that were left out of the tree are gone from the file.
    EXPECT_EQ(file["MapDir1"], QStringList{"BingMaps=3"});
    EXPECT_EQ(file["MapDir5"], QStringList{"Old=3"}); // stale groups stay
}

TEST_F(MapCatalogueEditor, ProviderDialogOffersTheNextIdentifiers) {
    // Shortens the list to first, last and count, as in "1025-1034/10".
    const auto ids = [](TMapPropForm &form) {
        QStringList texts;
        for (int i = 0; i < form.ProvID->count(); ++i)
            texts << form.ProvID->itemText(i);
        return texts.first() + u'-' + texts.last() + u'/' + QString::number(texts.size());
    };
    {
        // With no providers at all the offered identifiers begin at 1025.
        TMemIniFile empty(dataHome.FilePath("none.ini"));
        TMapPropForm form(empty, boxes);
        form.LoadProviders(true);
        EXPECT_EQ(ids(form), "1025-1034/10");
        ASSERT_EQ(form.ProvidersComboBox->count(), 1);
        EXPECT_EQ(form.ProvidersComboBox->itemText(0), "Добавить новую карту");
    }
    TMemIniFile catalogue(path);
    TMapPropForm form(catalogue, boxes);
    form.LoadProviders(false);
    // The highest identifier in the catalogue is 1500, so the ten offered ones run from 1501 to
    // 1510; the gaps below are not filled.
    EXPECT_EQ(ids(form), "1501-1510/10");
    EXPECT_EQ(form.ProvidersComboBox->itemText(1), "[1030] Roads");
    EXPECT_FALSE(form.NewProviderButton->isVisibleTo(&form));
}

TEST_F(MapCatalogueEditor, ProviderDialogChecks) {
    TMemIniFile catalogue(path);
    // The number just below the first one offered for new maps, added to this copy of the
    // catalogue only.
    catalogue.WriteString("Providers", "1024", "Edge");
    TMapPropForm form(catalogue, boxes);
    form.LoadProviders(true);
    // Choosing the provider numbered 1024 hides the scheme and fixes the identifier.
    const int edge = form.ProvidersComboBox->findText("[1024] Edge");
    // Qt sends activated for a user's choice and not for a change made by code, so the test has to
    // emit it.
    emit form.ProvidersComboBox->activated(edge);
    EXPECT_FALSE(form.Shema->isVisibleTo(&form));
    EXPECT_FALSE(form.ProvID->isEnabled());
    EXPECT_EQ(form.ProvID->currentText(), "1024");

    // The checks run in the order identifier, name, scheme: the cases with "5" also lack a scheme
    // but are told about the name. The last case has a good identifier and name, which leaves the
    // scheme to complain about.
    const struct {
        const char *id, *name, *scheme, *message;
    } refusals[] = {
        {"", "Map", "", "Не указан идентификатор провайдера!"},
        {"-1", "Map", "", "Не указан идентификатор провайдера!"},
        {"12x", "Map", "", "Не указан идентификатор провайдера!"},
        {"5", "  ", "", "Не указано имя карты!"},
        {"5", "a=b", "", "The map name must not contain \"=\", \"[\", \"]\" or a line break, nor begin with \";\"."},
        {"5", "[x]", "", "The map name must not contain \"=\", \"[\", \"]\" or a line break, nor begin with \";\"."},
        {"5", ";x", "", "The map name must not contain \"=\", \"[\", \"]\" or a line break, nor begin with \";\"."},
        {"1024", "Map", "", "Не указана схема запроса! Если схема не указана, программа не сможет загрузить карту!"},
    };
    for (const auto &r : refusals) {
        // Cleared so that each refusal is compared with exactly one message.
        boxes.boxes.clear();
        EXPECT_EQ(ProviderAnswer(QString::fromUtf8(r.id), QString::fromUtf8(r.name), QString::fromUtf8(r.scheme))(form),
                  0)
            << r.id << " " << r.name;
        EXPECT_EQ(boxes.boxes, QStringList{QString::fromUtf8(r.message)}) << r.id << " " << r.name;
        EXPECT_TRUE(form.isVisible() || form.result() == 0);
    }
    // None of the refused attempts with identifier 5 left a section behind.
    EXPECT_FALSE(catalogue.SectionExists("5"));

    boxes.boxes.clear();
    // The identifier is read as a number, so the space and the plus sign vanish and the section is
    // called "1031". The same dialog accepts good input after all the refusals.
    EXPECT_EQ(ProviderAnswer(" +1031", "Tracks", "http://h/{zoom}/{x}/{y}.png")(form), int(QDialog::Accepted));
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(catalogue.ReadString("1031", "Name", ""), "Tracks");
    EXPECT_EQ(catalogue.ReadString("1031", "Shema", ""), "http://h/{zoom}/{x}/{y}.png");
    EXPECT_TRUE(catalogue.ValueExists("1031", "Version"));
    EXPECT_EQ(catalogue.ReadString("Providers", "1031", ""), "Tracks");
}

TEST_F(MapCatalogueEditor, AddAndEditMaps) {
    // With a map selected, the new one goes into that map's group and becomes the current item.
    Tree().setCurrentItem(Group(1)->child(0));
    editor->answer = ProviderAnswer("1031", "Tracks", "http://h/{zoom}/{x}/{y}.png");
    editor->ActionAddMap->trigger();
    EXPECT_EQ(Children(Group(1)), (QStringList{"Roads=1030", "Tracks=1031"}));
    EXPECT_EQ(Tree().currentItem()->text(0), "Tracks");

    // An edit writes into the node's own provider section.
    Tree().setCurrentItem(Group(0)->child(0));
    // The null identifier keeps provider 3, which may be saved without a scheme, unlike 1024 in
    // the test above.
    editor->answer = ProviderAnswer(QString(), "Bing roads", "");
    editor->ActionEdit->trigger();
    EXPECT_EQ(Group(0)->child(0)->text(0), "Bing roads");

    Tree().setCurrentItem(nullptr);
    editor->ActionAddAll->trigger(); // nothing selected: a new group of every named provider
    ASSERT_EQ(Tree().topLevelItemCount(), 3);
    EXPECT_EQ(Group(2)->text(0), "Все карты");
    // Tracks and the new name of provider 3 appear although nothing has been saved yet, so the
    // list comes from the catalogue in memory.
    EXPECT_EQ(Children(Group(2)), (QStringList{"Bing roads=3", "Roads=1030", "Sat=1500", "Tracks=1031"}));

    ASSERT_TRUE(editor->SaveAndWrite());
    const QMap<QString, QStringList> file = ReadSections(path);
    EXPECT_EQ(file["MapDir1"], (QStringList{"Roads=1030", "Tracks=1031"}));
    EXPECT_TRUE(file["3"].contains("Name=Bing roads"));
    EXPECT_TRUE(file["1031"].contains("Shema=http://h/{zoom}/{x}/{y}.png"));
}

TEST_F(MapCatalogueEditor, CancelWritesNothing) {
    const QByteArray before = FileBytes(path);
    Tree().setCurrentItem(Group(1)->child(0));
    // The name is changed first and the dialog cancelled afterwards, so the tree shows whether the
    // edit was taken over too early.
    editor->answer = [](QDialog &dialog) {
        auto &form = dynamic_cast<TMapPropForm &>(dialog);
        form.NameEdit->setText("Changed");
        form.reject();
        return form.result();
    };
    editor->ActionEdit->trigger();
    EXPECT_EQ(Group(1)->child(0)->text(0), "Roads");
    // This dialog is accepted, so the editor really holds a change when it is cancelled below, and
    // the unchanged bytes mean something.
    editor->answer = [](QDialog &dialog) {
        dynamic_cast<TGroupPropFrm &>(dialog).NameEdit->setText("Renamed");
        dialog.accept();
        return dialog.result();
    };
    editor->ActionAddGroup->trigger();
    editor->reject();
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(MapCatalogueEditor, DeletingOneOfTwoNodesOfAProviderKeepsTheOther) {
    Tree().setCurrentItem(Group(0));
    // A group is selected this time, so the maps are added to it and no new group is made;
    // BingMaps, already there, is not doubled.
    editor->ActionAddAll->trigger(); // Roads 1030 now in A too
    Tree().setCurrentItem(Group(1)->child(0));
    editor->ActionDelete->trigger();
    ASSERT_TRUE(editor->SaveAndWrite());
    // A new editor takes the names from the provider sections, so seeing Roads again proves that
    // section 1030 outlived the deleted node.
    Open();
    // One group keeps one map of a name.
    EXPECT_EQ(Children(Group(0)), (QStringList{"BingMaps=3", "Roads=1030", "Sat=1500"}));

    // The last node of a user provider takes its section along; its Providers line stays.
    Tree().setCurrentItem(Group(0)->child(1));
    // No other group refers to 1030 now, which is what lets its section go when the catalogue is
    // saved.
    editor->ActionDelete->trigger();
    ASSERT_TRUE(editor->SaveAndWrite());
    const QMap<QString, QStringList> file = ReadSections(path);
    EXPECT_FALSE(file.contains("1030"));
    EXPECT_TRUE(file["Providers"].contains("1030=Roads"));
    EXPECT_TRUE(file.contains("3"));
}

TEST_F(MapCatalogueEditor, MapsDropOnlyOntoGroups) {
    // DropOnto is called directly, so the rules for moving are checked without imitating a mouse
    // drag.
    TMapTree &tree = *editor->TreeView;
    EXPECT_TRUE(tree.DropOnto(Group(1)->child(0), Group(0))); // map onto group: its last map
    EXPECT_EQ(Children(Group(0)), (QStringList{"BingMaps=3", "Roads=1030"}));
    // The map was moved, not copied.
    EXPECT_EQ(Group(1)->childCount(), 0);
    EXPECT_FALSE(tree.DropOnto(Group(0)->child(1), Group(0)->child(0))); // map onto map
    EXPECT_FALSE(tree.DropOnto(Group(1), Group(0)));                     // group onto group
    EXPECT_FALSE(tree.DropOnto(Group(0)->child(0), nullptr));            // onto empty space
    // The three refused drops must leave the order and number of the items as they were.
    EXPECT_EQ(Children(Group(0)), (QStringList{"BingMaps=3", "Roads=1030"}));
    EXPECT_EQ(tree.topLevelItemCount(), 2);
}

TEST_F(MapSourcesFixture, EditorRefusesToWriteOverAnUnreadableCatalogue) {
    const QString path = TIMapShowForm::CataloguePath();
    // A folder in the file's place exists but cannot be opened as a file, which makes the
    // catalogue unreadable whatever the user's rights are.
    ASSERT_TRUE(QDir().mkpath(path));
    TMapListForm editor;
    editor.Messenger = &boxes;
    editor.FileName = path;
    editor.FormCreate();
    EXPECT_EQ(editor.TreeView->topLevelItemCount(), 0);
    // The editor opened with an empty tree, and saving that would replace a catalogue it never
    // managed to read. It refuses and tells the user once.
    EXPECT_FALSE(editor.SaveAndWrite());
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(QFileInfo(path).isDir());
}
