#pragma once

#include "workstation/reports/framework/PlaceTag.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TIMapShowForm;
class TReport;
class TReportPreview;

// A click on a printed place shows it on the map window: the marker at the
// place of the view's tag, named by the clicked view's text and captioned,
// shown for its ten seconds, with the map centred there; the hand cursor
// over the views that take clicks. A tag that is no place of the expected
// parts, or no map window, does nothing.
class TPlaceClick {
public:
    TPlaceClick(TReport &report, TIMapShowForm *mapWindow) : report_(report), mapWindow_(mapWindow) {}
    ~TPlaceClick() { Unbind(); }
    TPlaceClick(const TPlaceClick &) = delete;
    TPlaceClick &operator=(const TPlaceClick &) = delete;

    // The views that take clicks: these names exactly, or with
    // `Containing` every view whose name contains one of them; none takes
    // clicks until a form names them.
    QStringList Views;
    bool Containing = false;
    int TagParts = 2;
    // The marker's second text for the place clicked (two blanks when
    // empty); none: the tag is no place of this report and the click does nothing.
    std::function<std::optional<QString>(const TPlaceTag &place)> Caption;

    // Follows the preview's clicks and hovers (none: no preview).
    void Bind(TReportPreview *preview);
    void Click(const QString &viewName, const QString &tag);
    bool Takes(const QString &viewName) const;

private:
    void Unbind();

    TReport &report_;
    TIMapShowForm *mapWindow_;
    TReportPreview *preview_ = nullptr;
    QMetaObject::Connection clicks_, hovers_;
};
