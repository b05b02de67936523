/*
 * Drives the zone properties dialog through its own widgets: a zone is loaded, fields are set as a
 * dispatcher would set them, and the zone, its list row and the recorded messages are checked
 * after storing. The address choice is answered by an override and the lookup asks a geocoder run
 * by the test, so neither waits for a person or an outside service. The last test opens the same
 * dialog from the zones list, where a row has to be selected before the edit action is enabled.
 */
#include "workstation/map/geofences/ZonePropUnit.h"

#include "tests/standin/GeocoderServerFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/workstation/core/SessionFakes.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/http/SwinHttp.h"
#include "workstation/core/SelectAdrForm.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/map/geofences/ZonesListUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The address choice answered without a screen: what it listed, then OK.
class TAnsweredProps : public TZonePropForm {
public:
    using TZonePropForm::TZonePropForm;
    int choices = 0;
    // Starts at -1 because 0 is a real result: a choice that was run with no addresses in it.
    int listed = -1;

protected:
    // The rows are counted here because the choice is already filled when it is run; returning
    // true stands for OK.
    bool RunChoice(TSelectAdrForm &choice) override {
        ++choices;
        listed = choice.findChild<QTableWidget *>()->rowCount();
        return true;
    }
};

// Coordinate fields are read with the system's separator, so "55.25" has to become "55,25" where
// that is a comma. The copy is needed because replace() changes the string it is called on.
QString Decimal(const QString &text) { return QString(text).replace('.', SystemDecimalSeparator()); }

// The points span 55.1 to 55.65 and 37.0 to 37.5, so the box middle is 55.375, 37.25. The average
// of the points is about 55.35, 37.23, so the two cannot be mistaken for each other.
TZone Polygon() {
    TZone zone;
    zone.Name = "Field";
    zone.Type = TZone::Polygon;
    zone.Points = {{55.1, 37.0, 0}, {55.3, 37.5, 0}, {55.65, 37.2, 0}};
    return zone;
}

class ZonePropTest : public ::testing::Test {
protected:
    TRecordingMessenger messenger;
    // Declared after the messenger it is given, so it is built later and destroyed earlier.
    TAnsweredProps dialog{nullptr, messenger};
};

TEST_F(ZonePropTest, APolygonShowsItsBoxMiddleAndStoringLeavesItsPointsAlone) {
    TZone zone = Polygon();
    const TZonePointsList before = zone.Points;
    dialog.LoadFromZone(zone);
    EXPECT_EQ(dialog.LattEdit->text(), MapGeometry::LatCoordText(0, float((55.1 + 55.65) / 2)));
    EXPECT_EQ(dialog.LongEdit->text(), MapGeometry::LonCoordText(0, float((37.0 + 37.5) / 2)));
    // isHidden() and not isVisible(): the dialog has not been shown, so isVisible() would be false
    // for a panel that was not hidden too.
    EXPECT_TRUE(dialog.CirclePanel->isHidden());
    EXPECT_FALSE(dialog.LattEdit->isEnabled());
    EXPECT_FALSE(dialog.TypeCombo->isEnabled());

    // setText() works on a disabled field as well. Both texts are valid numbers, so the points
    // stay put because of the zone's type and not because parsing failed.
    dialog.LattEdit->setText(Decimal("10.5"));
    dialog.LongEdit->setText(Decimal("20.5"));
    dialog.AddrEdit->setPlainText("Field road");
    dialog.SaveToZone(nullptr, zone);
    ASSERT_EQ(zone.Points.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(zone.Points[i].Lat, before[i].Lat);
        EXPECT_EQ(zone.Points[i].Lon, before[i].Lon);
    }
    EXPECT_EQ(zone.Type, TZone::Polygon);
    // The address is stored with "\r\n" after each line, the last one included.
    EXPECT_EQ(zone.Address, "Field road\r\n");
}

TEST_F(ZonePropTest, ACircleStoresItsFieldsAndRowAndKeepsItsCentreForATextThatIsNoNumber) {
    // Type is left at its default, which the dialog treats as a circle.
    TZone zone;
    zone.Points = {{55.0, 37.0, 0}};
    dialog.LoadFromZone(zone);
    EXPECT_FALSE(dialog.CirclePanel->isHidden());
    dialog.NameEdit->setText("Depot");
    dialog.ActiveCheckBox->setChecked(false);
    dialog.RadiusUpDown->setValue(5000); // held at 3000
    dialog.PictComb->setCurrentIndex(2);
    dialog.AddrEdit->setPlainText("Port road 1\nGate 2");
    dialog.LattEdit->setText(Decimal("55.25"));
    dialog.LongEdit->setText(Decimal("37.75"));
    // Storing fills columns 1 to 5 and must leave the number in column 0 alone. Column 3 shows
    // Active and column 4 Visible, hence "-" followed by "+".
    QTreeWidgetItem row(QStringList{"1", "", "", "", "", ""});
    dialog.SaveToZone(&row, zone);
    EXPECT_EQ(zone.Name, "Depot");
    EXPECT_FALSE(zone.Active);
    EXPECT_TRUE(zone.Visible);
    EXPECT_EQ(zone.Radius, 3000);
    EXPECT_EQ(zone.Icon, 2);
    EXPECT_EQ(zone.Address, "Port road 1\r\nGate 2\r\n");
    EXPECT_DOUBLE_EQ(zone.Points[0].Lat, 55.25);
    EXPECT_DOUBLE_EQ(zone.Points[0].Lon, 37.75);
    const QStringList cells{"1", "Depot", TZonePropForm::tr("Circle"), "-", "+", zone.Address};
    for (int column = 0; column < cells.size(); ++column)
        EXPECT_EQ(row.text(column), cells[column]) << column;

    // The same bad text has two outcomes: SaveToZone keeps the stored latitude without throwing,
    // while GetCentre reports it with EZoneCentreError.
    dialog.LattEdit->setText("north");
    dialog.SaveToZone(nullptr, zone);
    EXPECT_DOUBLE_EQ(zone.Points[0].Lat, 55.25);
    double lon = 0, lat = 0;
    EXPECT_THROW(dialog.GetCentre(lon, lat), EZoneCentreError);
}

TEST_F(ZonePropTest, AnEmptyNameKeepsTheDialogOpen) {
    // -1 is neither Accepted nor Rejected, so finding it unchanged proves that finished() was not
    // emitted.
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int code) { result = code; });
    dialog.show();
    // Blanks and tabs alone count as an empty name.
    dialog.NameEdit->setText(" \t ");
    dialog.sButton1->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(result, -1);
    dialog.NameEdit->setText("Depot");
    dialog.sButton1->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(ZonePropTest, TheLookupFillsTheChoiceAndAnAnswerWithoutAddressesKeepsTheTypedOne) {
    GeocoderServer geocoder;
    // Has to be set before the first click, or the lookup would go to the address the dialog came
    // with.
    dialog.PublicNominatimUrl = QUrl("http://" + geocoder.HostAndPort());
    dialog.AddrEdit->setPlainText("typed");
    dialog.LattEdit->setText("not a number");
    // The centre is parsed before anything is sent: one error, no request and no choice.
    dialog.sSpeedButton1->click();
    EXPECT_EQ(messenger.errors.size(), 1);
    EXPECT_EQ(geocoder.service.Requests(), 0);
    EXPECT_EQ(dialog.choices, 0);

    dialog.LattEdit->setText(MapGeometry::LatCoordText(0, float(GeocoderServer::DemoLatitude)));
    dialog.LongEdit->setText(MapGeometry::LonCoordText(0, float(GeocoderServer::DemoLongitude)));
    dialog.sSpeedButton1->click();
    // Checked before the wait below, which lets the answer arrive and the button come back.
    EXPECT_FALSE(dialog.sSpeedButton1->isEnabled()) << "the dialog goes on while the geocoder is asked";
    ASSERT_EVENTUALLY(dialog.choices == 1);
    EXPECT_TRUE(dialog.sSpeedButton1->isEnabled());
    EXPECT_EQ(dialog.listed, 1);
    EXPECT_NE(dialog.AddrEdit->toPlainText(), "typed");
    EXPECT_FALSE(dialog.AddrEdit->toPlainText().isEmpty());

    dialog.AddrEdit->setPlainText("typed");
    // An empty body still brings up the choice, with no rows. OK then has no address to take, so
    // the typed one stays.
    geocoder.service.SetFailure(GeocoderService::Failure::EmptyBody);
    dialog.sSpeedButton1->click();
    ASSERT_EVENTUALLY(dialog.choices == 2);
    EXPECT_EQ(dialog.listed, 0);
    EXPECT_EQ(dialog.AddrEdit->toPlainText(), "typed");
    // Two of the three clicks reached the server; the one with the bad latitude did not.
    EXPECT_EQ(geocoder.service.Requests(), 2);
}

// The list's dialog answered by a script instead of the dispatcher.
class TScriptedList : public TZonesListForm {
public:
    using TZonesListForm::TZonesListForm;
    // Must be set before the edit action runs, as calling an empty std::function throws.
    std::function<void(TZonePropForm &)> answer;

protected:
    bool RunZoneDialog(TZonePropForm &dialog) override {
        answer(dialog);
        return true;
    }
};

TEST(ZonesListEdit, EditGeofenceChangesTheSelectedZoneAndRewritesItsRow) {
    TScopedDataHome dataHome;
    TRecordingMessenger messenger;
    TIMapShowForm map(nullptr, nullptr);
    map.Messenger = &messenger;
    map.TileCacheFolders = {dataHome.FilePath("common")};
    // Number 4 sits in row 0, so code that took the row index for the zone number would miss it.
    map.Zones[4] = Polygon();
    TScriptedList list(nullptr, dataHome.FilePath("Zones"), map.ZonesListLinks());
    list.Messenger = &messenger;
    list.FillZonesList();
    EXPECT_FALSE(list.ActionEditZone->isEnabled());
    list.ZonesList->setCurrentItem(list.ZonesList->topLevelItem(0));
    ASSERT_TRUE(list.ActionEditZone->isEnabled());
    QString shownName;
    list.answer = [&](TZonePropForm &dialog) {
        shownName = dialog.NameEdit->text();
        dialog.NameEdit->setText("Meadow");
        dialog.VisibleCheckBox->setChecked(false);
    };
    // Stopped so that the running timer found at the end can only have been started by the edit.
    list.ShowForceTimer->stop();
    list.ActionEditZone->trigger();
    EXPECT_EQ(shownName, "Field");
    EXPECT_EQ(map.Zones[4].Name, "Meadow");
    EXPECT_FALSE(map.Zones[4].Visible);
    EXPECT_EQ(map.Zones[4].EditState, 0); // applied
    EXPECT_EQ(list.ZonesList->topLevelItem(0)->text(TZonesListForm::NameColumn), "Meadow");
    EXPECT_EQ(list.ZonesList->topLevelItem(0)->text(TZonesListForm::VisibleColumn), "-");
    EXPECT_TRUE(list.ShowForceTimer->isActive());
}

} // namespace
