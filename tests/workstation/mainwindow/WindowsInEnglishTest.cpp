// The program started in Russian and switched to English: every text of the
// main window with its object menus, the map window and its map menu, the
// options, the path dialog and the login reads in plain English and calls
// each thing by its one name; back in Russian the same texts read as before.

#include "MainWindowFixture.h"
#include "platform/i18n/Translation.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/Splash.h"
#include "workstation/mainwindow/AboutBox.h"
#include "workstation/map/catalogue/MapCatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <map>

namespace {

// What a reader flagged, and why.
struct TFlag {
    QRegularExpression pattern;
    const char *why;
};

// Built on the first call and kept, so the patterns are not made again for each text that is
// checked.
const std::vector<TFlag> &Flags() {
    static const std::vector<TFlag> flags = [] {
        const auto i = QRegularExpression::CaseInsensitiveOption;
        // The word boundaries let "Show geofences" and "zoom level" pass while "Zones" and
        // "geozone" are flagged. Patterns between ^ and $ match a whole text only: "To add" is
        // flagged, "To add a path" is not.
        return std::vector<TFlag>{
            {QRegularExpression(QStringLiteral("\\p{Cyrillic}")), "Russian left"},
            {QRegularExpression(QStringLiteral("\\b(?:geo)?zones?\\b"), i), "a geofence has one name"},
            {QRegularExpression(QStringLiteral("\\bmanager\\b"), i), "the program is the fleet dispatcher's workstation"},
            {QRegularExpression(QStringLiteral("\\bvelocity\\b"), i), "a speed has one name"},
            {QRegularExpression(QStringLiteral("It was not possible|You really wish|Sorry, but|\\b(?:to|with|of) base\\b|"
                                               "^To add$|^Man$|Flying machine|Fire car|The scale at which|accounting system|"
                                               "\\b(?:Control|Parameters|Colou?r|Sending|Set-up|Filtering|Degree|"
                                               "Properties) of\\b")),
             "not as an English-speaking fleet manager writes it"},
        };
    }();
    return flags;
}

// The flags a text raises.
QStringList Flagged(const QStringList &texts) {
    // One text can be listed several times with different reasons: "Colour of zone" breaks both
    // the rule on geofences and the one on wording.
    QStringList found;
    for (const QString &text : texts)
        for (const TFlag &flag : Flags())
            if (text.contains(flag.pattern))
                found << QStringLiteral("\"%1\": %2").arg(text, QLatin1String(flag.why));
    found.removeDuplicates();
    return found;
}

// What a widget itself shows: its title and tip, its text, its commands,
// its tabs, list entries and column heads (the rows are the fleet's data).
QStringList OwnTexts(const QWidget &widget) {
    QStringList texts{widget.toolTip()};
    // A child widget's window title is not shown anywhere, so only top-level widgets give theirs.
    if (widget.isWindow())
        texts << widget.windowTitle();
    // These are the actions added to the widget, which for a menu or a tool bar are its entries.
    for (const QAction *action : widget.actions())
        texts << action->text() << action->toolTip();
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        texts << label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        texts << button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(&widget))
        texts << box->title();
    if (const auto *menu = qobject_cast<const QMenu *>(&widget))
        texts << menu->title();
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        texts << edit->placeholderText();
    if (const auto *tabs = qobject_cast<const QTabWidget *>(&widget))
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i) << tabs->tabToolTip(i);
    if (const auto *list = qobject_cast<const QComboBox *>(&widget))
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
    if (const auto *tree = qobject_cast<const QTreeWidget *>(&widget); tree && tree->headerItem())
        for (int i = 0; i < tree->columnCount(); ++i)
            texts << tree->headerItem()->text(i);
    if (const auto *table = qobject_cast<const QTableWidget *>(&widget))
        for (int i = 0; i < table->columnCount(); ++i)
            if (const QTableWidgetItem *head = table->horizontalHeaderItem(i))
                texts << head->text();
    // In Qt a null string equals an empty one, so this drops both kinds, such as the tip of a
    // widget that has none.
    texts.removeAll(QString());
    return texts;
}

// Every text of every widget the program has made, hidden ones too, with
// the first place it stands; Qt's own file dialogs speak Qt's catalogue.
std::map<QString, QString> ShownTexts() {
    std::map<QString, QString> texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        const QWidget *window = widget->window();
        if (qobject_cast<const QFileDialog *>(window))
            continue;
        const QString where = QString::fromLatin1(window->metaObject()->className()) + u'/' +
                              QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        // A text found in several places keeps the place that sorts first, so the result does not
        // depend on the order in which the widgets are listed.
        for (const QString &text : OwnTexts(*widget))
            if (const auto known = texts.find(text); known == texts.end() || where < known->second)
                texts[text] = where;
    }
    return texts;
}

void SwitchTo(const char *language) {
    ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(language)));
    // Delivers the posted change events now; texts read before that could still be in the old
    // language.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

class WindowsInEnglish : public MainWindowTest {
protected:
    WindowsInEnglish() {
        WriteSettings("127.0.0.1:None");
        // The map menu's groups come from the catalogue the program ships.
        const QString catalogue = MapCatalogue::CataloguePath(CommonFolder());
        // QFile::copy neither creates folders nor replaces an existing file. The folder therefore
        // comes first, and the demo's entries are added only after the copy.
        QDir().mkpath(QFileInfo(catalogue).path());
        QFile::copy(QStringLiteral(KALVISTO_SOURCE_DIR "/workstation/map/catalogue/Maps.ini"), catalogue);
        AddDemoMaps(catalogue);
    }

    // The group and the map the demo adds to the catalogue, named as its
    // script names them.
    static void AddDemoMaps(const QString &catalogue) {
        QFile script(QStringLiteral(KALVISTO_SOURCE_DIR "/demo.sh"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(script.readAll());
        // Takes what follows "standin=" up to a quote or a backslash. Reading the name from the
        // script keeps the test in step with it.
        const QString group = QRegularExpression(QStringLiteral("standin=([^\"\\\\]+)")).match(text).captured(1);
        // The script writes the line break as the two characters backslash and n, so the pattern
        // looks for those and not for a real new line.
        const QString map =
            QRegularExpression(QStringLiteral("\\[1025\\]\\\\nName=([^\"\\\\]+)")).match(text).captured(1);
        // A pattern that finds nothing gives an empty string, so a change in the script's form
        // stops here and not in a puzzling menu check later.
        ASSERT_FALSE(group.isEmpty() || map.isEmpty()) << "the demo adds no map";
        TIniFile file(catalogue);
        // The entries form a chain: the groups section names the group under the key standin, the
        // group's section leads from the map's name to 1025, and section 1025 holds the name and
        // the tile address.
        file.WriteString(MapCatalogue::GroupsSection, QStringLiteral("standin"), group);
        file.WriteString(MapCatalogue::GroupSection(QStringLiteral("standin")), map, QStringLiteral("1025"));
        file.WriteString(QStringLiteral("1025"), QStringLiteral("Name"), map);
        file.WriteString(QStringLiteral("1025"), QStringLiteral("Shema"),
                         QStringLiteral("http://127.0.0.1:1/tiles/{zoom}/{x}/{y}.png"));
    }

    std::unique_ptr<TMainFrm> Opened() {
        auto window = Start({});
        EXPECT_TRUE(window->Started());
        window->FormCreate();
        return window;
    }
};

TEST_F(WindowsInEnglish, EveryWindowReadsInPlainEnglishAfterASwitchAndAsBeforeInRussian) {
    // Declared before the window, so it runs after the window is gone and the switch back causes
    // no work in it.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    SwitchTo("ru");
    auto window = Opened();
    // Never shown, but it exists, and the walk over all widgets reads its texts along with the
    // others.
    TSplForm login(loginKeyring, messenger, TFirstRunLogin{"KROW7", "KROW7"});
    QStringList groups;
    for (const QAction *item : window->MapMenuN42->actions())
        if (item->menu())
            groups << item->text();
    // Stops early if the map menu was not built from the copied catalogue; the walk would
    // otherwise pass without having read it.
    ASSERT_TRUE(groups.contains(QString::fromUtf8("Карты"))) << groups.join(u'|').toStdString();
    const std::map<QString, QString> russian = ShownTexts();

    SwitchTo("en");
    const std::map<QString, QString> shown = ShownTexts();
    QStringList flagged;
    // Each flagged text comes with its window, widget class and object name, so a failure tells
    // where to look.
    for (const auto &[text, where] : shown)
        for (const QString &flag : Flagged({text}))
            flagged << flag + QStringLiteral(" (") + where + u')';
    // Finding no flags would also be the result of reading nothing, which is why the titles and
    // texts below must be among those found.
    EXPECT_TRUE(flagged.isEmpty()) << flagged.join(u'\n').toStdString();
    // The windows the walk must have read.
    for (const char *title : {"Fleet dispatcher's workstation", "Path settings", "Options"})
        EXPECT_TRUE(shown.count(QString::fromLatin1(title))) << title;
    for (const char *text : {"Maps", "Demo server", "Demo server roads", "Add", "Control the object", "Line colour", "Day by day", "Database:",
                             "Set the proxy manually", "Show icons from zoom level", "Fuel fill and drain sensitivity",
                             "Set up responses to events", "Show the geofence list", "Show geofences", "Password", "Paths", "Add path"})
        EXPECT_TRUE(shown.count(QString::fromLatin1(text))) << text;
    // 17 December 2026 gives 17.12.26. The words around the version and the date are translated
    // too, so in English they read "Version " and ", built ".
    EXPECT_EQ(TAboutBox::VersionLine("5.0.0.0", QDateTime(QDate(2026, 12, 17), QTime(10, 0))),
              QStringLiteral("Version 5.0.0.0, built 17.12.26"));

    SwitchTo("ru");
    QStringList changed;
    const std::map<QString, QString> back = ShownTexts();
    for (const auto &[text, where] : russian)
        if (!back.count(text))
            changed << text + QStringLiteral(" (") + where + u')';
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u'\n').toStdString();
    // The loop finds Russian texts that did not come back. Equal sizes then rule out additions,
    // such as an English text left behind. Only the texts are compared, not the places where they
    // stand.
    EXPECT_EQ(back.size(), russian.size());
}

} // namespace
