// A click on a printed place marks it on the map window. CTest runs it with
// a comma as the desktop's decimal separator.

#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/PlaceClick.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Counts redraws instead of drawing, so a test can tell that a new mark was also followed by a
// repaint.
class TMarkedMap : public TIMapShowForm {
public:
    TMarkedMap() : TIMapShowForm(nullptr, &menu_) {}
    void RedrawMap() override { ++Redraws; }
    int Redraws = 0;

private:
    QMenu menu_;
};

// A number as the dispatcher's desktop writes it.
QString Desktop(const char *number) { return QString::fromLatin1(number).replace(u'.', SystemDecimalSeparator()); }

// One printed view of each name, its tag the place given.
void Prepare(TReport &report, const QStringList &names, const QString &tag) {
    TReportBand band;
    band.Name = QStringLiteral("Band");
    band.Height = 20;
    for (const QString &name : names) {
        TReportView view;
        view.Name = name;
        view.Width = 300;
        view.Height = 20;
        view.Memo = QStringList{QStringLiteral("Depot"), QStringLiteral("gate 2")};
        band.Views << view;
    }
    TReportPage page = TReportPage::A4(false);
    page.Bands = {band};
    report.Template.Pages = {page};
    // The tag is captured by value, since the report keeps this handler after Prepare has
    // returned.
    report.OnBeforePrint = [tag](QStringList &, TReportView &view) { view.Tag = tag; };
    report.PrepareReport();
}

TEST(PlaceClick, MarksThePlaceOfATagThatIsOne) {
    struct Case {
        QString view;
        QString tag;
        bool containing;
        int parts;
        bool marked;
        double lon, lat;
    };
    // The tag is longitude, then latitude, and must have exactly the expected number of parts: two
    // parts fail where three are asked for, and a third part is accepted without changing the
    // place. "a;b" has the right count but no numbers. Without containing, Memo142 is not taken
    // for Memo14; with it, any view name that has Memo14 inside matches, so XMemo14a does and
    // Memo15 does not.
    const Case cases[] = {
        {"Memo14", Desktop("37.6184567;55.7"), false, 2, true, 37.6184567, 55.7},
        {"Memo14", Desktop("-37.5;-55.75"), false, 2, true, -37.5, -55.75},
        {"Memo14", "a;b", false, 2, false, 0, 0},
        {"Memo14", Desktop("37.5;55.75"), false, 3, false, 0, 0},
        {"Memo14", Desktop("37.5;55.75;2"), false, 3, true, 37.5, 55.75},
        {"Memo142", Desktop("37.5;55.75"), false, 2, false, 0, 0},
        {"Memo142", Desktop("37.5;55.75"), true, 2, true, 37.5, 55.75},
        {"XMemo14a", Desktop("37.5;55.75"), true, 2, true, 37.5, 55.75},
        {"Memo15", Desktop("37.5;55.75"), true, 2, false, 0, 0},
    };
    for (const Case &c : cases) {
        TMarkedMap map;
        TReport report;
        Prepare(report, {c.view}, c.tag);
        TPlaceClick click(report, &map);
        click.Views = {QStringLiteral("Memo14")};
        click.Containing = c.containing;
        click.TagParts = c.parts;
        click.Caption = [](const TPlaceTag &) -> std::optional<QString> { return QStringLiteral("Parking place:"); };
        // Calls the handler directly with a name and a tag, so no preview is needed for the
        // matching rules.
        click.Click(c.view, c.tag);
        const std::string label = (c.view + u' ' + c.tag).toStdString();
        EXPECT_EQ(map.Marker.Shown, c.marked) << label;
        EXPECT_EQ(map.Redraws > 0, c.marked) << label;
        // An unmarked case ends here, as the marker has no place or texts to compare.
        if (!c.marked)
            continue;
        // The tolerance is far below the seventh decimal of 37.6184567, so a coordinate rounded to
        // fewer digits would fail.
        EXPECT_NEAR(map.Marker.X, c.lon, 1e-9) << label;
        EXPECT_NEAR(map.Marker.Y, c.lat, 1e-9) << label;
        // The name comes from the printed view's memo, its lines "Depot" and "gate 2" joined by a
        // blank, and not from the tag.
        EXPECT_EQ(map.Marker.Name, QStringLiteral("Depot gate 2")) << label;
        EXPECT_EQ(map.Marker.Text2, QStringLiteral("Parking place:")) << label;
    }
}

TEST(PlaceClick, NoMapWindowOrNoCaption) {
    TReport report;
    const QString tag = Desktop("37.5;55.75");
    Prepare(report, {QStringLiteral("Memo14")}, tag);
    TPlaceClick none(report, nullptr);
    none.Views = {QStringLiteral("Memo14")};
    none.Click(QStringLiteral("Memo14"), tag); // nothing to mark, nothing fails

    TMarkedMap map;
    TPlaceClick click(report, &map);
    click.Views = {QStringLiteral("Memo14")};
    // Containing, TagParts and Caption keep their defaults here, which accept an exact name with a
    // tag of two parts.
    click.Click(QStringLiteral("Memo14"), tag);
    EXPECT_EQ(map.Marker.Text2, QStringLiteral("  ")) << "an empty caption is two blanks";
}

// The hand over the views that take clicks, the plain cursor elsewhere;
// the preview's clicks reach the map.
TEST(PlaceClick, FollowsThePreviewsClicksAndHovers) {
    TReport report;
    const QString tag = Desktop("37.5;55.75");
    Prepare(report, {QStringLiteral("Memo14")}, tag);
    TReportPreview preview;
    TMarkedMap map;
    // Declared after the preview and the map, so it is destroyed before both of the objects it
    // works with.
    TPlaceClick click(report, &map);
    click.Views = {QStringLiteral("Memo14")};
    click.Bind(&preview);
    // The signals are emitted by hand, so the test needs no visible window and no real mouse
    // position.
    emit preview.ViewHovered(QStringLiteral("Memo14"), tag);
    EXPECT_EQ(preview.viewport()->cursor().shape(), Qt::PointingHandCursor);
    emit preview.ViewHovered(QStringLiteral("Memo15"), QString());
    EXPECT_EQ(preview.viewport()->cursor().shape(), Qt::ArrowCursor);
    emit preview.ViewClicked(QStringLiteral("Memo14"), tag);
    EXPECT_TRUE(map.Marker.Shown);
}

} // namespace
