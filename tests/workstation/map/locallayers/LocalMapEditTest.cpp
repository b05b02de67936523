// The local layers editor and its properties dialog: the file it writes,
// read back line by line, and the layers it puts on the map.

#include "tests/platform/mapcontrol/LayerFixtures.h"
#include "tests/workstation/map/MapWindowFixture.h"

#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/VectorLayer.h"
#include "workstation/map/locallayers/LocMapEditUnit.h"
#include "workstation/map/locallayers/LocalMapListEdit.h"
#include "workstation/map/locallayers/LocalMapsFile.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

using LocalMapsFile::Name;

// The editor with its dialogs answered: a chosen file, and the properties
// dialog changed by `edit` (cancelled when there is none).
class TAnsweredEditor : public TLocalMapEdit {
public:
    QString file;
    std::function<void(TLocalEditForm &)> edit;

protected:
    bool RunDialog(QFileDialog &dialog) override {
        // The dialog is not shown; the path is selected in it and true is returned, as if the user
        // had accepted it.
        dialog.selectFile(file);
        return true;
    }
    bool RunLayerDialog(TLocalEditForm &dialog) override {
        if (!edit)
            return false;
        edit(dialog);
        // The dialog may refuse its fields in accept(), so the answer is read from its result
        // instead of being taken as true.
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    }
};

// The lines of the file as they stand.
QStringList FileLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are dropped, so a comparison covers the text and order of the lines but not the
    // spacing between sections.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Holds an editor whose changes are saved to LMaps.ini in a temporary folder. Only a test that
// creates the window also has the saved file loaded into a map.
class LocalMapEditTest : public MapSourcesFixture {
protected:
    LocalMapEditTest() {
        // Messages of the editor go to the fixture's boxes, where the tests count them.
        editor.Messenger = &boxes;
        editor.FileName = m_dir.filePath("LMaps.ini");
        // What the main window does with every change.
        editor.OnLayersChanged = [this] {
            // Counted before the save, so a change counts even when the file can't be written. The
            // map gets the layers through the file, which is why the save has to come first and
            // succeed.
            ++changes;
            if (editor.SaveToFile(editor.FileName) && window)
                window->LoadLocalLayers(editor.FileName);
        };
    }

    QStringList Names() const {
        QStringList names;
        for (const QStringList &row : editor.Rows())
            names << row[Name];
        return names;
    }

    QTemporaryDir m_dir;
    // Declared before the editor and so destroyed after it, because the editor is given this
    // window's plain pointer.
    std::unique_ptr<TIMapShowForm> window;
    TAnsweredEditor editor;
    int changes = 0;
};

// Loads a file with few keys, checks the defaults filled in for the others, then saves and
// compares the whole text.
TEST_F(LocalMapEditTest, TheKeysRoundTripInOrderWithTheEditorDefaults) {
    QFile file(editor.FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[LocalMaps]\nRoads=Roads\nBare=Bare\n[Roads]\nFileName=/maps/roads.shp\nLine.Width=7\n"
               "Font=\"Times New Roman\";10;0xFF;1;0;\n");
    file.close();
    editor.LoadFromFile(editor.FileName);
    ASSERT_EQ(editor.Rows().size(), 2);
    // A row is the name, the file and then the 19 style values, 21 entries in all. Here only the
    // line width 7 and the font come from the file; the other style values are defaults.
    EXPECT_EQ(editor.Rows()[0],
              QStringList({"Roads", "/maps/roads.shp", "1", "0", "7", "10", "128", "10", "128", "0", "*", "0", "0",
                           "5", "1", "1", "1", "1", "", "\"Times New Roman\";10;0xFF;1;0;", "0"}));
    // Bare is listed but has no section of its own: it still gets a row, with an empty file name.
    EXPECT_EQ(editor.Rows()[1][LocalMapsFile::File], "");
    // The first column shows the row's number counted from one, not its name, so the second row
    // reads 2.
    EXPECT_EQ(editor.ListView->topLevelItem(1)->text(0), "2");

    ASSERT_TRUE(editor.SaveToFile(editor.FileName));
    QStringList expected{"[LocalMaps]", "Roads=Roads", "Bare=Bare"};
    for (const QStringList &row : editor.Rows()) {
        // Saving writes a Name line that the loaded file did not have, and then every style key,
        // defaults included.
        expected << "[" + row[Name] + "]" << "Name=" + row[Name] << "FileName=" + row[1];
        for (int i = 0; i < LocalMapsFile::StyleKeys().size(); ++i)
            expected << LocalMapsFile::StyleKeys()[i] + "=" + row[2 + i];
    }
    EXPECT_EQ(FileLines(editor.FileName), expected);
    EXPECT_EQ(LocalMapsFile::StyleKeys().size(), 19);
}

// A new row holds the marks * and Webdings where the dialog writes numbers. They stay until
// StoreToItem replaces them with 20 and 0, even when nothing was edited.
TEST_F(LocalMapEditTest, ANewLayerKeepsItsMarksUntilTheDialogStoresCodes) {
    editor.AddLayer("1", "/maps/a.kml");
    QStringList row = editor.Rows()[0];
    EXPECT_EQ(row[2 + LocalMapsFile::StyleKeys().indexOf("Point.Character")], "*");
    EXPECT_EQ(row.last(), "Webdings");
    EXPECT_EQ(row[2 + LocalMapsFile::StyleKeys().indexOf("Line.Width")], "3");

    TLocalEditForm dialog;
    dialog.LoadFromItem(row);
    // The dialog is never shown, so isVisible() would be false for all its fields; isHidden()
    // tells whether this one was hidden on purpose.
    EXPECT_TRUE(dialog.PointCharacter->isHidden());
    dialog.StoreToItem(row);
    EXPECT_EQ(row[2 + LocalMapsFile::StyleKeys().indexOf("Point.Character")], "20");
    EXPECT_EQ(row.last(), "0");
    EXPECT_EQ(row[2 + LocalMapsFile::StyleKeys().indexOf("Font")], "\"Arial\";8;0x00;0;0;");

    // A font character shows its fields; an emptied character is stored as 20.
    dialog.PointType->setCurrentIndex(1);
    EXPECT_FALSE(dialog.PointCharacter->isHidden());
    EXPECT_FALSE(dialog.FontSelector->isHidden());
    dialog.PointCharacter->setText("A");
    dialog.FontSelector->setCurrentIndex(2);
    EXPECT_EQ(dialog.PointCharacter->font().family(), QFont("Arial").family());
    dialog.StoreToItem(row);
    // The character is stored as its decimal code, so A becomes 65.
    EXPECT_EQ(row[2 + LocalMapsFile::StyleKeys().indexOf("Point.Character")], "65");
    dialog.PointCharacter->clear();
    dialog.StoreToItem(row);
    EXPECT_EQ(row[2 + LocalMapsFile::StyleKeys().indexOf("Point.Character")], "20");
}

TEST_F(LocalMapEditTest, FontTextsRoundTripThroughTheDialog) {
    // The style values start at index 2 of a row, after the name and the file.
    const int font = 2 + LocalMapsFile::StyleKeys().indexOf("Font");
    struct Case {
        QString stored, written;
    };
    // Each case is loaded into a fresh dialog and stored back unedited. The written form quotes
    // the family and gives the colour in hex: 16711680 becomes 0xFF0000. A size or colour that is
    // no number falls back to 8 and 0x00 with the family kept, but a text with too few parts loses
    // its family as well and becomes Arial.
    for (const Case &c : {Case{"\"Times New Roman\";12;0xFF;1;0;", "\"Times New Roman\";12;0xFF;1;0;"},
                          Case{"Courier;9;16711680;0;1;", "\"Courier\";9;0xFF0000;0;1;"},
                          Case{"Tahoma;x;y;0;0;", "\"Tahoma\";8;0x00;0;0;"},
                          Case{"Verdana;14", "\"Arial\";8;0x00;0;0;"}}) {
        QStringList row = LocalMapsFile::NewLayerRow("1", "a.kml");
        row[font] = c.stored;
        TLocalEditForm dialog;
        dialog.LoadFromItem(row);
        dialog.StoreToItem(row);
        EXPECT_EQ(row[font], c.written) << c.stored.toStdString();
    }
}

TEST_F(LocalMapEditTest, NamesStayUniqueAndTheDialogRefusesAnotherRowsName) {
    for (const QString name : {"1", "2", "3"})
        editor.AddLayer(name, "/maps/" + name + ".kml");
    // Rows count from 0, so this deletes the layer named 2 and leaves a gap in the names.
    editor.SelectRow(1);
    editor.ActionDeleteLayer->trigger();
    EXPECT_EQ(Names(), QStringList({"1", "3"}));
    editor.file = m_dir.filePath("new.kml");
    QFile(editor.file).open(QIODevice::WriteOnly);
    editor.ActionAddLayer->trigger(); // its dialog is cancelled: the row stays
    // The new layer takes the free name 2. The row count plus one would give 3, which is already
    // in use.
    EXPECT_EQ(Names(), QStringList({"1", "3", "2"}));
    EXPECT_EQ(editor.Rows()[2][LocalMapsFile::File], editor.file);
    EXPECT_EQ(editor.SelectedRow(), 2);
    // Only the deletion was reported: neither the AddLayer calls nor the addition with a cancelled
    // dialog counts as a change.
    EXPECT_EQ(changes, 1);

    // The selected row is named 2, so 1 belongs to another row. The other names would not survive
    // as an ini key or section header, or are empty.
    for (const QString refused : {"1", "a=b", "[x]", ";x", "two\nlines", ""}) {
        editor.edit = [&](TLocalEditForm &dialog) { dialog.NameEdit->setText(refused); };
        editor.ActionEditLayer->trigger();
        EXPECT_EQ(Names(), QStringList({"1", "3", "2"})) << refused.toStdString();
    }
    // One message for each of the six refused names, and no change reported for them.
    EXPECT_EQ(boxes.boxes.size(), 6);
    EXPECT_EQ(changes, 1);
    editor.edit = [](TLocalEditForm &dialog) { dialog.NameEdit->setText("Roads"); };
    editor.ActionEditLayer->trigger();
    EXPECT_EQ(Names(), QStringList({"1", "3", "Roads"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(LocalMapEditTest, DeletingAllLayersLeavesNoFile) {
    editor.AddLayer("1", "/maps/a.kml");
    // AddLayer alone does not report a change, so the file is written only by this call.
    editor.NotifyChange();
    ASSERT_TRUE(QFile::exists(editor.FileName));
    editor.ActionDeleteAllLayers->trigger();
    // With no rows left the file is removed, not written with an empty list.
    EXPECT_FALSE(QFile::exists(editor.FileName));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(LocalMapEditTest, AFileThatCannotBeReadIsNotWrittenOver) {
    // A folder in the file's place cannot be read by anyone, the superuser too.
    ASSERT_TRUE(QDir().mkpath(editor.FileName + "/kept"));
    // The folder holds a subfolder, so it can't be removed as an empty one either.
    editor.AddLayer("1", "/maps/a.kml");
    EXPECT_FALSE(editor.SaveToFile(editor.FileName));
    editor.ActionDeleteAllLayers->trigger();
    // One message comes from the direct save and one from the save that the deletion sets off.
    EXPECT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(QFileInfo(editor.FileName + "/kept").isDir());
}

TEST_F(LocalMapEditTest, GpxAndKmlLayersAddedInTheEditorShowOnTheMapWithTheirStyle) {
    WriteLayerFile("GPX", m_dir.filePath("route.gpx"), 4326,
                   {{"LINESTRING (37.50 55.70, 37.60 55.75, 37.70 55.72)", 1, "Route"}}, wkbLineString);
    WriteLayerFile("KML", m_dir.filePath("stops.kml"), 4326,
                   {{"POINT (37.55 55.73)", 7, "Depot"}, {"POINT (37.65 55.72)", 8, "Yard"}});
    // With a window present, each reported change is saved and then loaded into this map.
    window = NewWindow();
    window->SetMapSource(0); // no tiles from outside
    editor.MapWindow = window.get();
    TMapLayers &layers = window->MapWindow->Layers();
    // Returns a dialog edit that captures the colour and width by value, since it is stored in the
    // editor and runs after this call has returned.
    const auto style = [](int colour, int width) {
        return [colour, width](TLocalEditForm &dialog) {
            dialog.LineColor->setCurrentIndex(colour);
            dialog.FillColor->setCurrentIndex(colour);
            dialog.LineWidth->setValue(width);
            // Full opacity keeps the painted colours pure, which the exact pixel comparison at the
            // end needs.
            dialog.LineTransparency->setValue(255);
            dialog.FillTransparency->setValue(255);
            dialog.PointShape->setCurrentIndex(3);
            dialog.PointSize->setValue(14);
            dialog.Expression->setText("[NAME]");
        };
    };
    editor.file = m_dir.filePath("route.gpx");
    editor.edit = style(113, 5); // red
    editor.ActionAddLayer->trigger();
    editor.file = m_dir.filePath("stops.kml");
    editor.edit = style(9, 2); // blue
    editor.ActionAddLayer->trigger();
    ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('\n').toStdString();
    ASSERT_EQ(window->LocalLayerList->size(), 2);
    // The file was loaded after each of the two additions, and the second load replaced the first
    // one's layer: two layers, not three.
    EXPECT_EQ(layers.NumLayers(), 2);
    const TVectorLayer *route = layers.OgrLayer(window->LocalLayerList->at(0).handle);
    const TVectorLayer *stops = layers.OgrLayer(window->LocalLayerList->at(1).handle);
    ASSERT_TRUE(route && stops);
    EXPECT_EQ(stops->Features().at(0).label, "Depot");

    // "Show on map" brings the chosen layer into view.
    editor.SelectRow(0);
    editor.ActionShowOnMap->trigger();
    const TExtents shown = window->GetViewExtents();
    const QRectF bounds = route->Bounds();
    // The top of a QRectF is its smaller y, so it is compared with yMin and the bottom with yMax.
    EXPECT_TRUE(shown.xMin <= bounds.left() && shown.xMax >= bounds.right() && shown.yMin <= bounds.top() &&
                shown.yMax >= bounds.bottom());
    // A view of the whole world would also contain the layer, so the width is limited to less than
    // four times the layer's.
    EXPECT_LT(shown.xMax - shown.xMin, bounds.width() * 4);

    const QImage frame = window->MapWindow->PaintFrame();
    int red = 0, blue = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // The comparison is exact, so a pixel blended with the background counts for neither
            // colour.
            red += frame.pixelColor(x, y) == QColor(255, 0, 0);
            blue += frame.pixelColor(x, y) == QColor(0, 0, 255);
        }
    EXPECT_GT(red, 500);
    EXPECT_GT(blue, 100);
    // Writes pictures for viewing by eye, and only when the variable is set; no check depends on
    // them.
    const QString screenshot = qEnvironmentVariable("KALVISTO_LAYERS_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        frame.save(screenshot);
        editor.show();
        editor.grab().save(screenshot + ".editor.png");
        TLocalEditForm dialog;
        dialog.LoadFromItem(editor.Rows()[0]);
        for (int page = 0; page < dialog.PageControl->count(); ++page) {
            dialog.PageControl->setCurrentIndex(page);
            dialog.grab().save(screenshot + QString(".page%1.png").arg(page));
        }
    }
}

} // namespace
