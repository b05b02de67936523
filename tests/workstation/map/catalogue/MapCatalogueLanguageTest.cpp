// The shipped catalogue's group is Russian in the file: the map menu and the
// editor show it in the program's language, a dispatcher's own group as he
// named it, and the file keeps what it stored unless the group is renamed.
// A program of its own: the switch leaves the English catalogue loaded.

#include "tests/workstation/map/MapWindowFixture.h"

#include "platform/i18n/Translation.h"
#include "workstation/map/catalogue/MapListUnit.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// The editor with its dialogs left unanswered.
class TQuietEditor : public TMapListForm {
protected:
    int ExecDialog(QDialog &) override { return QDialog::Rejected; }
};

QStringList GroupTitles(const QMenu &menu) {
    QStringList titles;
    for (const QAction *item : menu.actions())
        titles << item->text();
    return titles;
}

// The stored groups, in file order.
QStringList StoredGroups(const QString &path) {
    QStringList groups;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = lines.indexOf(QStringLiteral("[MapsDirs]")) + 1; i > 0 && i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty() || lines[i].startsWith(u'['))
            break;
        groups << lines[i].trimmed();
    }
    return groups;
}

} // namespace

TEST_F(MapSourcesFixture, TheShippedGroupReadsInTheProgramsLanguageAndStaysStoredAsItWas) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    QFile shipped(QStringLiteral(SHIPPED_CATALOGUE));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    WriteCatalogue(shipped.readAll().replace("[MapsDirs]\n0=Карты\n", "[MapsDirs]\n0=Карты\n1=Мои карты\n"));
    const QString path = TIMapShowForm::CataloguePath();
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    auto window = NewWindow();
    QMenu menu;
    window->BuildMapsMenu(&menu, 0);
    EXPECT_EQ(GroupTitles(menu), (QStringList{QString::fromUtf8("Карты"), QString::fromUtf8("Мои карты")}));

    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(GroupTitles(menu), (QStringList{QStringLiteral("Maps"), QString::fromUtf8("Мои карты")}));
    window->BuildMapsMenu(&menu, 0);
    EXPECT_EQ(GroupTitles(menu), (QStringList{QStringLiteral("Maps"), QString::fromUtf8("Мои карты")}));

    TQuietEditor editor;
    editor.Messenger = &boxes;
    editor.FileName = path;
    editor.FormCreate();
    ASSERT_EQ(editor.TreeView->topLevelItemCount(), 2);
    EXPECT_EQ(editor.TreeView->topLevelItem(0)->text(0), QStringLiteral("Maps"));
    ASSERT_TRUE(editor.SaveAndWrite());
    EXPECT_EQ(StoredGroups(path), (QStringList{QString::fromUtf8("0=Карты"), QString::fromUtf8("1=Мои карты")}));
    editor.TreeView->topLevelItem(0)->setText(0, QStringLiteral("Roads"));
    ASSERT_TRUE(editor.SaveAndWrite());
    EXPECT_EQ(StoredGroups(path), (QStringList{QStringLiteral("0=Roads"), QString::fromUtf8("1=Мои карты")}));
}
