/*
 * Drives the map actions of a shown main window that works offline. SetUp starts the window and
 * sets the zoom to 10; the tests then put groups and objects into the tree and the map, and run
 * actions, keys or wheel turns. Results are read from the view's extents, the marker, the tree's
 * selection, or a printed PDF examined with outside tools. Wheel zooms, log rows and focus changes
 * arrive later than the call that causes them, so their checks wait.
 */
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/MapShortcuts.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/search/SearchForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

class MapActions : public MainWindowTest {
protected:
    MapActions() { WriteSettings("127.0.0.1:None"); }

    // A fatal failure in here makes GoogleTest skip the test's body, so the tests use map and
    // control without checking them. The zoom of 10 is the base from which the zoom checks count.
    void SetUp() override {
        window = Start({});
        ASSERT_TRUE(window->Started());
        window->FormCreate();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        map = window->MapWindow;
        control = map->MapWindow;
        ASSERT_TRUE(control);
        control->SetCurrentZoom(10);
    }

    QTreeWidgetItem *Group(const QString &name, int number) {
        auto *group = new QTreeWidgetItem(window->ObjectsTree);
        ObjectTreeNodes::SetGroupNode(*group, number, true);
        group->setText(0, name);
        return group;
    }
    // Makes the object in the map and its node in the tree and links them both ways, so that an
    // action can go from either to the other. Longitude is stored in X and latitude in Y.
    QTreeWidgetItem *Object(QTreeWidgetItem *group, quint64 id, const QString &name, double lon, double lat) {
        TSMovePoint &object = map->Objects[id];
        object.Name = name;
        object.X = lon;
        object.Y = lat;
        object.ShowOnMap = true;
        auto *node = new QTreeWidgetItem(group);
        ObjectTreeNodes::SetObjectNode(*node, id, 2);
        node->setText(0, name);
        object.TreeNode = node;
        return node;
    }
    // The middle of the visible extents in degrees, longitude as x: a view from 29 to 39 gives 34.
    QPointF Centre() const {
        const TGeoExtents view = control->GeographicExtents();
        return {(view.xMin + view.xMax) / 2, (view.yMin + view.yMax) / 2};
    }
    // To the control under the pointer, from where an unhandled turn goes up.
    void Wheel(int delta, QWidget *under = nullptr) {
        // Without a given widget the turn goes to the map control. The event is handled before
        // this returns, but the zoom it asks for comes later.
        QWidget *target = under ? under : control;
        const QPointF at = target->rect().center();
        QWheelEvent event(at, target->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    std::unique_ptr<TMainFrm> window;
    TIMapShowForm *map = nullptr;
    TMapWinMap *control = nullptr;
};

TEST_F(MapActions, ShowOnMapCentresAnObjectFitsAGroupAndDoesNothingWhileTheMapIsHidden) {
    QTreeWidgetItem *vans = Group(QStringLiteral("Vans"), 1);
    QTreeWidgetItem *van = Object(vans, 31, QStringLiteral("Van 31"), 30.5, 59.25);
    Object(vans, 32, QStringLiteral("Van 32"), 37.5, 55.75);

    window->ObjectsTree->setCurrentItem(van);
    window->ActionFindGroupByIDFromObjectList->trigger();
    EXPECT_NEAR(Centre().x(), 30.5, 1e-3);
    EXPECT_NEAR(Centre().y(), 59.25, 1e-3);
    EXPECT_EQ(map->SelectedObjectId, 31u);

    window->ObjectsTree->setCurrentItem(vans);
    window->ActionFindGroupByIDFromObjectList->trigger();
    const TGeoExtents fitted = control->GeographicExtents();
    // The middle of the two longitudes, (30.5 + 37.5) / 2 = 34.
    EXPECT_NEAR(Centre().x(), 34.0, 1e-2);
    // The objects lie 7 degrees apart, so the box reaches 0.7 x 7 = 4.9 each way and is 9.8 wide;
    // less the tolerance that is 9.75. The view may show more than the box, hence only a lower
    // bound.
    EXPECT_GE(fitted.xMax - fitted.xMin, 0.7 * 7 * 2 - 0.05) << "the box around both, 0.7 x size each way";
    EXPECT_TRUE(map->IsPointInView(59.25, 30.5) && map->IsPointInView(55.75, 37.5));

    map->hide();
    // Selects the van again, as acting on it would move the centre back to 30.5 and show up in the
    // check below.
    window->ObjectsTree->setCurrentItem(van);
    window->ActionFindGroupByIDFromObjectList->trigger();
    EXPECT_NEAR(Centre().x(), 34.0, 1e-2) << "a hidden map stays as it was";
}

TEST_F(MapActions, WheelNotchesAddUpToOneZoomAndMapKeysReachTheirActions) {
    // An angle of 120 is one notch. Six notches sent without a pause are gathered and then change
    // the zoom by two levels in one go.
    for (int i = 0; i < 6; ++i)
        Wheel(120);
    EXPECT_EQ(control->CurrentZoom(), 10) << "nothing before the pause";
    ASSERT_EVENTUALLY_EQ(control->CurrentZoom(), 12);
    for (int i = 0; i < 14; ++i)
        Wheel(-60); // half notches add up to 7
    ASSERT_EVENTUALLY_EQ(control->CurrentZoom(), 10);
    // Seven notches moved the zoom by two levels, just as six did; the odd notch must be dropped
    // and not carried into the next turn.
    EXPECT_EQ(window->Shortcuts->PendingNotches, 0);

    // Keys go to the focused control; the window sees them first. Focus moves
    // when the window is activated, so each key goes where focus is then.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Looks up the focus at each press instead of once, and falls back to the window when no
    // widget has the focus.
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window.get(), key, modifiers);
    };
    // The keypad modifier matters: the same minus key without it must leave the zoom at 9.
    press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(control->CurrentZoom(), 11);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(control->CurrentZoom(), 9);
    press(Qt::Key_Minus); // not the keypad's
    EXPECT_EQ(control->CurrentZoom(), 9);
    // Compares with the state found here, so the check doesn't depend on whether icons are shown
    // at the start.
    const bool icons = map->ActionShowIcons->isChecked();
    press(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_NE(map->ActionShowIcons->isChecked(), icons);
    map->SetMapMode(1); // the ruler
    // Two points let Escape show that it takes back one point and does not clear the ruler.
    map->RulerPoints.resize(2);
    press(Qt::Key_Escape);
    EXPECT_EQ(map->RulerPoints.size(), 1u);
    map->SetMapMode(0);

    // Only the window's pointer is cleared. The widgets still exist, so the test can go on sending
    // events to the control and reading its zoom.
    window->MapWindow = nullptr; // as after the map window is gone
    press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(control->CurrentZoom(), 9);
    Wheel(120);
    // With no map the turn must neither start the timer nor be kept; kept notches would zoom a
    // later map unasked.
    EXPECT_FALSE(window->Shortcuts->MouseWheelTimer->isActive());
    EXPECT_EQ(window->Shortcuts->PendingNotches, 0);
    // Put back before the next part, which needs the window to have a map: otherwise the missing
    // map alone would explain why nothing zooms.
    window->MapWindow = map;

    // Over any other control the turn is that control's; the map stays.
    for (QWidget *other : {static_cast<QWidget *>(window->ObjectsTree), static_cast<QWidget *>(window->Panel3)}) {
        // Brings up the page for the control being tested, the velocity page for Panel3 and the
        // map page for the tree.
        window->PageControl1->setCurrentWidget(other == window->Panel3 ? window->VelocityTab : window->MapTab);
        for (int i = 0; i < 6; ++i)
            Wheel(-120, other);
        // A stopped timer with no notches pending means that no zoom can follow, so there is no
        // need to wait and see.
        EXPECT_FALSE(window->Shortcuts->MouseWheelTimer->isActive()) << other->objectName().toStdString();
        EXPECT_EQ(window->Shortcuts->PendingNotches, 0) << "no zoom of the map waits";
    }
}

TEST_F(MapActions, TheEventLogsGoToSourcePlacesTheMarkerAndCentresTheMap) {
    ASSERT_TRUE(MessageFrm);
    EXPECT_TRUE(MessageFrm->ActionGoToSource->isEnabled());
    TEventLogRec event;
    event.ObjectId = 77;
    event.Time = 46000.5;
    // Both values are exact in a float, so passing through the record's floats adds no rounding.
    event.X = 37.25f;
    event.Y = 55.5f;
    MessageFrm->AddEvent(event);
    // The log's grid takes up the new event after AddEvent has returned, so the row is awaited
    // before it is made current.
    ASSERT_EVENTUALLY(MessageFrm->ListGrid->model()->rowCount() > 0);
    // The action works on the grid's current row, which has to be set first.
    MessageFrm->ListGrid->setCurrentIndex(MessageFrm->ListGrid->model()->index(0, 2));
    MessageFrm->ActionGoToSource->trigger();
    EXPECT_TRUE(map->Marker.Shown);
    EXPECT_FLOAT_EQ(float(map->Marker.X), 37.25f);
    EXPECT_FLOAT_EQ(float(map->Marker.Y), 55.5f);
    EXPECT_FALSE(map->Marker.Description.isEmpty());
    EXPECT_NEAR(Centre().x(), 37.25, 1e-3);
    EXPECT_NEAR(Centre().y(), 55.5, 1e-3);
}

TEST_F(MapActions, OfflineNothingReloadsFromTheServer) {
    // Updates the enabled state, which must come out as disabled without a server.
    window->ActionUpdateObjectsListUpdate();
    EXPECT_FALSE(window->ActionUpdateObjectsList->isEnabled());
    EXPECT_FALSE(window->ActionUpdateReactions->isEnabled());
    const size_t objects = map->Objects.size();
    // Calls the handlers directly, because triggering a disabled action does nothing and would not
    // show that the handlers themselves hold back.
    window->ActionUpdateObjectsListExecute();
    window->ActionUpdateReactionsExecute();
    EXPECT_EQ(map->Objects.size(), objects);
    EXPECT_TRUE(messenger.errors.isEmpty() && messenger.messages.isEmpty());
}

TEST_F(MapActions, ClosingTheMapWindowIsRefusedAndItIsDockedAgain) {
    // Without a parent the map is a window of its own, so the close below is the one a user could
    // ask of a floating map.
    map->setParent(nullptr);
    map->show();
    // QWidget::close returns false when the close event is refused; the map must then be back on
    // its tab and visible.
    EXPECT_FALSE(map->close());
    EXPECT_EQ(map->parentWidget(), window->MapTab);
    EXPECT_TRUE(map->isVisible());
}

// Each screen pixel becomes 8 x 8 dots at 600 dpi: the picture is stored
// once, at 600 / 8 = 75 pixels per inch, centred in the printable area.
TEST_F(MapActions, APrintAt600DpiPlacesThePictureAtEightDotsAPixel) {
    // Deletes the PDFs and the rendered page when the test ends.
    QTemporaryDir out;
    QImage bitmap(120, 60, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    const QString pdf = out.filePath(QStringLiteral("map.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    window->PrintBitmap(bitmap, printer);

    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(list.waitForFinished());
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The tool prints two heading lines and then one line for each image, so three lines mean that
    // the picture is stored once and not in strips.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    const QStringList columns = lines[2].simplified().split(u' ');
    EXPECT_EQ(columns[3], "120");
    EXPECT_EQ(columns[4], "60");
    EXPECT_EQ(columns[12], "75") << "x-ppi";
    EXPECT_EQ(columns[13], "75") << "y-ppi";

    // Rendered at 75 dpi one dot of the picture is one pixel again.
    QProcess render;
    // With -singlefile the output is named page.png, with no page number added to it.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("75"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                  out.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished());
    const QImage page(out.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // Grows pixel by pixel into the bounding box of the red area; the colour limits in the loop
    // leave out pale pixels at its edges.
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (const QColor c = page.pixelColor(x, y); c.red() > 200 && c.green() < 60)
                red |= QRect(x, y, 1, 1);
    const QRect paint = printer.pageLayout().paintRectPixels(600);
    // At eight dots a pixel the 120 x 60 picture takes 960 x 480 dots. Half of the space left over
    // on each axis goes before it.
    const QRect expected = QRect(paint.left() + (paint.width() - 960) / 2, paint.top() + (paint.height() - 480) / 2,
                                 960, 480);
    // The expected place is in dots at 600 dpi and the page was rendered at 75, hence the division
    // by 8. One pixel is allowed for rounding.
    EXPECT_NEAR(red.left(), expected.left() / 8.0, 1);
    EXPECT_NEAR(red.top(), expected.top() / 8.0, 1);
    EXPECT_NEAR(red.width(), 120, 1);
    EXPECT_NEAR(red.height(), 60, 1);

    // Prints the same picture again to a second file at 60 dpi. The image list then holds its two
    // heading lines only.
    printer.setResolution(60);
    printer.setOutputFileName(out.filePath(QStringLiteral("low.pdf")));
    window->PrintBitmap(bitmap, printer);
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out.filePath(QStringLiteral("low.pdf"))});
    ASSERT_TRUE(list.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size(), 2)
        << "below 70 dpi nothing is drawn";
}

TEST_F(MapActions, TheChartsPageWithoutAVisibleChartPaintsBlank) {
    window->PageControl1->setCurrentIndex(1);
    // Text in the info box must not reach the picture, which stays white as long as no chart is
    // visible.
    window->InfoBox->addItem(QStringLiteral("Distance 12 km"));
    QImage bitmap;
    window->PaintChartsTo(bitmap);
    // The image starts out null, so its size comes from PaintChartsTo, which must match the charts
    // panel.
    EXPECT_EQ(bitmap.size(), window->Panel3->size());
    // Takes over the format too, because QImage treats images of different formats as unequal even
    // when they look alike.
    QImage blank(bitmap.size(), bitmap.format());
    blank.fill(Qt::white);
    EXPECT_EQ(bitmap, blank);
}

TEST_F(MapActions, CtrlFOpensFindAndGoToSelectsTheFoundObjectInTheTree) {
    QTreeWidgetItem *cars = Group(QStringLiteral("Cars"), 1);
    Object(cars, 5, QStringLiteral("Sedan"), 30, 60);
    QTreeWidgetItem *vans = Group(QStringLiteral("Vans"), 2);
    // The id is larger than 32 bits can hold, so a search or a jump that narrows it would miss the
    // object.
    QTreeWidgetItem *van = Object(vans, 4000000000031, QStringLiteral("Van 31"), 30.5, 59.25);
    // Starts collapsed so that the expanded state checked at the end must come from the jump to
    // the object.
    vans->setExpanded(false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->SrchForm);
    TSrchForm &form = *window->SrchForm;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.GrComboBox->count(), window->ObjectsTree->topLevelItemCount());
    EXPECT_EQ(form.GrComboBox->itemData(form.GrComboBox->findText(QStringLiteral("Vans"))).toInt(), 2);
    EXPECT_EQ(form.TypeCombo->count(), window->TypeBox->count());

    form.NameCheckBox->click();
    // The lower-case text must find "Van 31" and leave out "Sedan", which gives exactly one row.
    form.NameCombo->setEditText(QStringLiteral("van"));
    form.ApplySearch();
    ASSERT_EQ(form.ListView1->topLevelItemCount(), 1);
    QTreeWidgetItem *row = form.ListView1->topLevelItem(0);

    // The button reads the id from the text of the current row, so changing that text is enough to
    // test a bad number: "31 km" must be refused, not read as 31.
    row->setText(0, QStringLiteral("31 km"));
    form.ListView1->setCurrentItem(row);
    form.Button3->click();
    EXPECT_TRUE(form.isVisible()) << "a number that does not read changes nothing";
    EXPECT_NE(window->ObjectsTree->currentItem(), van);

    // With the proper id restored, the same button selects the node, opens its group and hides the
    // form.
    row->setText(0, QStringLiteral("4000000000031"));
    form.Button3->click();
    EXPECT_EQ(window->ObjectsTree->currentItem(), van);
    EXPECT_TRUE(vans->isExpanded());
    EXPECT_FALSE(form.isVisible());
    // The focus reaches the tree only after the form has gone and the main window is active again.
    ASSERT_EVENTUALLY(window->ObjectsTree->hasFocus());
}

} // namespace
