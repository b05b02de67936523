#include "platform/report/BandSplit.h"

#include "platform/report/MemoLayout.h"

#include <cmath>

namespace {

bool HoldsText(const TReportView &view) {
    return view.Kind != TReportView::TKind::Picture && view.Kind != TReportView::TKind::Line && !view.Memo.isEmpty();
}

// Lines are placed from the top only when the memo is top-aligned; the others cannot be cut between lines.
bool Splittable(const TReportView &view) { return HoldsText(view) && view.VAlign == TVAlign::Top; }

// How many of the memo's lines end at or above `cut`.
qsizetype LinesAbove(const TReportView &view, double cut, TMemoLayout &layout) {
    const double spacing = layout.Metrics(view.Font).lineSpacing();
    const double room = cut - view.Y - TMemoLayout::PaddingY;
    if (room <= 0 || spacing <= 0)
        return 0;
    return std::min(view.Memo.size(), qsizetype(std::floor(room / spacing + 1e-9)));
}

bool Crosses(const TReportView &view, double cut) { return view.Y < cut && view.Y + view.Height > cut; }

// The highest cut at or below `room` that parts no memo line; 0 when there is none.
double LineBoundaryCut(const QList<TReportView> &views, double room, TMemoLayout &layout) {
    double cut = room;
    for (bool moved = true; moved && cut > 0;) {
        moved = false;
        for (const TReportView &view : views) {
            if (!Splittable(view) || !Crosses(view, cut))
                continue;
            const qsizetype above = LinesAbove(view, cut, layout);
            if (above >= view.Memo.size())
                continue;
            const double boundary = above > 0 ? view.Y + TMemoLayout::PaddingY
                                                    + above * layout.Metrics(view.Font).lineSpacing()
                                              : view.Y;
            if (boundary < cut) {
                cut = boundary;
                moved = true;
            }
        }
    }
    return cut;
}

} // namespace

namespace BandSplit {

TBandCut Cut(const QList<TReportView> &views, double height, double room, TMemoLayout &layout) {
    TBandCut result;
    double cut = LineBoundaryCut(views, room, layout);
    if (cut <= 0)
        cut = room;
    result.TopHeight = cut;
    result.RestHeight = std::max(0.0, height - cut);
    for (const TReportView &view : views) {
        if (view.Y + view.Height <= cut) {
            result.Top << view;
            continue;
        }
        if (view.Y >= cut) {
            result.Rest << view;
            result.Rest.last().Y -= cut;
            continue;
        }
        TReportView top = view, rest = view;
        top.Height = cut - view.Y;
        rest.Y = 0;
        rest.Height = view.Y + view.Height - cut;
        if (Splittable(view)) {
            const qsizetype above = LinesAbove(view, cut, layout);
            top.Memo = view.Memo.mid(0, above);
            rest.Memo = view.Memo.mid(above);
            // A line taller than the whole room prints cut rather than never.
            if (above == 0 && cut == room && !rest.Memo.isEmpty()) {
                top.Memo = rest.Memo.mid(0, 1);
                rest.Memo.removeFirst();
                result.Clipped = true;
            }
        } else if (HoldsText(view) || view.Kind == TReportView::TKind::Picture) {
            // It prints once, cut off at the page edge.
            result.Clipped = true;
            result.Top << top;
            continue;
        } else if (view.Kind == TReportView::TKind::Line) {
            top.Width = view.Width * top.Height / view.Height;
            rest.X = view.X + top.Width;
            rest.Width = view.Width - top.Width;
        }
        result.Top << top;
        result.Rest << rest;
    }
    return result;
}

} // namespace BandSplit
