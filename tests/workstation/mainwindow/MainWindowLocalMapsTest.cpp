/*
 * Drives the local layers editor through a started main window and checks that the ini file, the
 * map form's layer list and the map control's own layers stay in step. The fixture writes a
 * one-point KML file and the test seeds the ini with it before the start, because the start is
 * what loads the list. Adding a layer and then deleting them all must each reach all three places.
 */
#include "MainWindowFixture.h"

#include "tests/support/FileText.h"
#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/map/locallayers/LocalMapListEdit.h"
#include "workstation/map/MapWindow2.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

class MainWindowLocalMaps : public MainWindowTest {
protected:
    MainWindowLocalMaps() { WriteSettings("127.0.0.1:None"); }

    QString WriteStops() {
        const QString path = folder.filePath("stops.kml");
        // A failed write is only an EXPECT here: ASSERT returns without a value, which a function
        // returning QString does not allow.
        EXPECT_TRUE(WriteFileText(path, "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                                        "<Document><Placemark><name>Depot</name><Point><coordinates>37.6,55.7"
                                        "</coordinates></Point></Placemark></Document></kml>"));
        return path;
    }
};

} // namespace

TEST_F(MainWindowLocalMaps, TheEditorIsMadeOnceAndEveryChangeIsWrittenAndShown) {
    const QString stops = WriteStops();
    const QString file = TIMapShowForm::LocalLayersPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(WriteFileText(file, "[LocalMaps]\nStops=Stops\n[Stops]\nFileName=" + stops.toUtf8() + "\n"));
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    TIMapShowForm &map = *window->MapWindow;
    ASSERT_TRUE(map.LocalLayerList);
    EXPECT_EQ(map.LocalLayerList->size(), 1); // the start's menu build loads them

    window->ActionLocalMaps->trigger();
    // A QPointer turns null when its editor is destroyed, so the comparison after the second
    // trigger fails if the action had replaced the editor.
    QPointer<TLocalMapEdit> editor = window->LocalMapEdit;
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(editor->FileName, file);
    ASSERT_EQ(editor->Rows().size(), 1);
    window->ActionLocalMaps->trigger();
    EXPECT_EQ(window->LocalMapEdit, editor);

    editor->AddLayer("2", stops);
    // The file, the list and the map are looked at only after this call, which follows the edit of
    // the rows.
    editor->NotifyChange();
    EXPECT_TRUE(FileText(file).contains("[2]\nName=2\nFileName=" + stops.toUtf8()));
    EXPECT_EQ(map.LocalLayerList->size(), 2);
    EXPECT_EQ(map.MapWindow->Layers().NumLayers(), 2);

    // With no layers left the file itself has to go, not stay behind empty.
    editor->ActionDeleteAllLayers->trigger();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(map.LocalLayerList->isEmpty());
    EXPECT_EQ(map.MapWindow->Layers().NumLayers(), 0);
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('\n').toStdString();
}
