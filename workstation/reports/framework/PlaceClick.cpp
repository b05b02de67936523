/*
 * Lets a click on a place in a report preview mark that place on the map. Bind connects the
 * preview's clicks and hovers; when Takes accepts the clicked view, its tag is read as a position,
 * its text is looked up in the prepared pages, and both go to the map window's marker. A missing
 * map window, an unreadable tag, a refusing Caption or unreadable pages end the click with the
 * marker untouched.
 */
#include "workstation/reports/framework/PlaceClick.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/MemoText.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/PlaceTag.h"

#include <algorithm>

// With Containing set, the entry "Memo1" also takes a view named "Memo12".
bool TPlaceClick::Takes(const QString &viewName) const {
    return std::any_of(Views.begin(), Views.end(), [this, &viewName](const QString &name) {
        return Containing ? viewName.contains(name) : viewName == name;
    });
}

void TPlaceClick::Bind(TReportPreview *preview) {
    // clicks_ turns false once its preview is destroyed, so a new preview at the same address is
    // still connected.
    if (preview == preview_ && clicks_)
        return;
    Unbind();
    preview_ = preview;
    if (!preview)
        return;
    // The preview is the context object, so the connection ends with it. The function holds this
    // object, which must therefore unbind before it goes if the preview lives on.
    clicks_ = QObject::connect(preview, &TReportPreview::ViewClicked, preview,
                               [this](const QString &name, const QString &tag) { Click(name, tag); });
    hovers_ = QObject::connect(preview, &TReportPreview::ViewHovered, preview,
                               [this, preview](const QString &name, const QString &) {
                                   if (Takes(name))
                                       preview->viewport()->setCursor(Qt::PointingHandCursor);
                                   else
                                       preview->viewport()->unsetCursor();
                               });
}

void TPlaceClick::Unbind() {
    QObject::disconnect(clicks_);
    QObject::disconnect(hovers_);
    clicks_ = hovers_ = {};
}

// The marker takes the text of the clicked view as the prepared pages hold it.
void TPlaceClick::Click(const QString &viewName, const QString &tag) {
    if (!mapWindow_ || !Takes(viewName))
        return;
    const std::optional<TPlaceTag> place = TPlaceTag::Read(tag, SystemDecimalSeparator(), TagParts);
    if (!place)
        return;
    // Without a Caption function the caption is empty and the click goes on; a function that
    // returns nothing stops it.
    const std::optional<QString> caption = Caption ? Caption(*place) : QString();
    if (!caption)
        return;
    std::optional<QStringList> memo;
    // The last such view names the marker; pages on disk are read back from
    // the end only as far as it.
    const TPreparedPages &pages = report_.Prepared().Pages;
    try {
        for (qsizetype p = pages.size() - 1; p >= 0 && !memo; --p) {
            const TPreparedPage page = pages[p];
            const auto view = std::find_if(page.Views.crbegin(), page.Views.crend(), [&](const TReportView &v) {
                // Both must match, since views of one name can carry different tags.
                return v.Name == viewName && v.Tag == tag;
            });
            if (view != page.Views.crend())
                memo = view->Memo;
        }
    } catch (const EReportError &) {
        return; // pages that cannot be read back name no marker
    }
    TSMovePoint &marker = mapWindow_->Marker;
    // X is the longitude and Y the latitude, while ViewSelected takes the latitude first.
    marker.X = place->Lon;
    marker.Y = place->Lat;
    mapWindow_->StartMarkTimer();
    marker.Name = FrViewMemoText(memo.value_or(QStringList()));
    marker.Text2 = caption->isEmpty() ? QStringLiteral("  ") : *caption;
    mapWindow_->ViewSelected(place->Lat, place->Lon);
    mapWindow_->RedrawMap();
}
