/*
 * Checks the state list and the folding panels on real widgets, by grabbed pixels, visibility and
 * heights rather than by internal data. The list test goes from setup through filling and showing
 * to a picture of the viewport. The folding test takes its cases from a table: a new fixture
 * builds two panels in a vertical splitter, clicks bring them to a starting state, and one more
 * click is compared with the expected outcome. Both need the widgets shown before anything is
 * measured.
 */
#include "workstation/mainwindow/PanelFolding.h"
#include "workstation/mainwindow/statelist/StateListView.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(StateListView, AValueCellIsPaintedInItsRowsColours) {
    QTableWidget list(0, 2);
    StateListView::Setup(list);
    list.resize(300, 200);
    const TStateColours colours = StateListView::ListColours(list);
    // The red part sits in the low byte of a colour: 255 is red and 0xFFFF is yellow. 15000804 is
    // 0xE4E4E4, the grey looked for in the picture below.
    EXPECT_EQ(colours.ListBackground, 15000804u);
    StateListView::Fill(list, {{QStringLiteral("Type"), QStringLiteral("Van"), colours.ListBackground, 0, 2},
                               {QStringLiteral("Time"), QStringLiteral("WWWWWWWW"), 255, 0xFFFF, 7}});
    list.show();
    const QImage picture = list.viewport()->grab().toImage();
    const QRect cell = list.visualRect(list.model()->index(1, 1));
    // The far right of the cell is background only; the text is yellow.
    EXPECT_EQ(picture.pixelColor(cell.right() - 3, cell.center().y()), QColor(Qt::red));
    // Only pure yellow pixels count, so blended glyph edges are left out; the wide letters are
    // there to give more than ten.
    int yellow = 0;
    for (int x = cell.left(); x < cell.left() + 60; ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            yellow += picture.pixelColor(x, y) == QColor(Qt::yellow);
    EXPECT_GT(yellow, 10);
    const QRect grey = list.visualRect(list.model()->index(0, 1));
    EXPECT_EQ(picture.pixelColor(grey.right() - 3, grey.center().y()), QColor(0xE4, 0xE4, 0xE4));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_FALSE(list.item(0, 0)->icon().isNull());
}

namespace {

struct FoldingFixture {
    FoldingFixture() : split(Qt::Vertical) {
        for (TPanelFolding::TPanel *panel : {&objects, &trips}) {
            panel->Panel = new QWidget(&split);
            auto *layout = new QVBoxLayout(panel->Panel);
            panel->Header = new QLabel(QStringLiteral("header"), panel->Panel);
            panel->Body = new QWidget(panel->Panel);
            panel->Body->setMinimumHeight(40);
            layout->addWidget(panel->Header);
            layout->addWidget(panel->Body, 1);
            split.addWidget(panel->Panel);
        }
        // isVisible() is true only while the ancestors are shown too, so the splitter must be
        // shown before the click results are checked.
        split.resize(200, 600);
        split.show();
        folding = std::make_unique<TPanelFolding>(split, objects, trips);
    }
    // Brings the panels to a state by clicks: "both", "trips folded", "objects folded".
    void Reach(bool objectsOpen, bool tripsOpen) {
        // Starts from both panels open. Both folded cannot be reached: the first click would fold
        // the trips, and the second, with the trips folded, would unfold them again.
        if (!tripsOpen)
            folding->sPanel2Click();
        if (!objectsOpen)
            folding->sPanel3Click();
    }

    QSplitter split;
    TPanelFolding::TPanel objects;
    TPanelFolding::TPanel trips;
    // Declared last, so it is destroyed before the splitter and the panels it was built on.
    std::unique_ptr<TPanelFolding> folding;
};

} // namespace

TEST(PanelFolding, TheSixClickCases) {
    struct Case {
        bool objectsOpen, tripsOpen;
        bool clickTrips;
        bool objectsAfter, tripsAfter;
    };
    const Case cases[] = {
        {false, true, true, true, true},  // trips open, objects folded: unfold objects
        {true, true, true, true, false},  // both open: fold trips
        {true, false, true, true, true},  // trips folded: unfold trips
        {true, false, false, true, true}, // trips folded, objects open: unfold trips
        {true, true, false, false, true}, // both open: fold objects
        {false, true, false, true, true}, // objects folded: unfold objects
    };
    for (const Case &c : cases) {
        FoldingFixture f;
        f.Reach(c.objectsOpen, c.tripsOpen);
        ASSERT_EQ(f.folding->ObjectsOpen(), c.objectsOpen);
        ASSERT_EQ(f.folding->TripsOpen(), c.tripsOpen);
        c.clickTrips ? f.folding->sPanel2Click() : f.folding->sPanel3Click();
        const std::string label = std::string(c.clickTrips ? "trips" : "objects") + " click from " +
                                  (c.objectsOpen ? "O" : "o") + (c.tripsOpen ? "T" : "t");
        EXPECT_EQ(f.folding->ObjectsOpen(), c.objectsAfter) << label;
        EXPECT_EQ(f.folding->TripsOpen(), c.tripsAfter) << label;
        EXPECT_EQ(f.objects.Body->isVisible(), c.objectsAfter) << label;
        EXPECT_EQ(f.trips.Body->isVisible(), c.tripsAfter) << label;
        EXPECT_EQ(f.folding->MobilesShowOnImage->isVisible(), c.objectsAfter) << label;
        EXPECT_EQ(f.folding->TripsShowOffImage->isVisible(), !c.tripsAfter) << label;
        // Handle 1 lies between the two panels; it is there to drag only while both are open.
        EXPECT_EQ(f.split.handle(1)->isVisible(), c.objectsAfter && c.tripsAfter) << label;
        // Of the splitter's 600 pixels a folded panel keeps less than 100.
        EXPECT_EQ(f.trips.Panel->height() < 100, !c.tripsAfter) << label;
        EXPECT_EQ(f.objects.Panel->height() < 100, !c.objectsAfter) << label;
    }
}
