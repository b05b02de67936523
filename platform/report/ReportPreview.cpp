/*
 * Shows a prepared report as scrollable, zoomable pages on the canvas that serves as the viewport.
 * Relayout is the central step: it turns page sizes, zoom mode and viewport size into a scale,
 * page positions and scroll bar ranges. Movement runs two ways. GoToPage sets the counter and
 * scrolls to match, while FollowScroll starts from the user's scrolling and derives the counter.
 * The paging_ flag keeps the first path from setting off the second.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/PreviewCanvas.h"

#include <QScrollBar>

namespace {

// Indexed by TZoomMode, so the order must match its Percent values: Percent100 is 2 and gives 1.0.
// The fitting modes have no entry here and are handled before the lookup.
constexpr double FixedZooms[] = {2.0, 1.5, 1.0, 0.75, 0.5, 0.25, 0.1};
constexpr int ScrollStep = 20;

} // namespace

TReportPreview::TReportPreview(QWidget *parent)
    : QAbstractScrollArea(parent), canvas_(new TPreviewCanvas(report_, layout_, this)) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // A bar that came and went would change the viewport width, from which the page-width scale is
    // computed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewport(canvas_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TReportPreview::FollowScroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int left) { canvas_->ScrollTo(left, canvas_->Top()); });
    connect(canvas_, &TPreviewCanvas::ViewClicked, this, &TReportPreview::ViewClicked);
    connect(canvas_, &TPreviewCanvas::ViewHovered, this, &TReportPreview::ViewHovered);
    Relayout();
}

// page_ is zeroed first so that GoToPage(1) emits PageChanged even when page 1 of the previous
// report was current.
void TReportPreview::ShowReport(const TPreparedReport &report) {
    report_ = report;
    page_ = 0;
    Relayout();
    GoToPage(1);
    emit ReportShown();
}

void TReportPreview::Clear() {
    report_ = {};
    Relayout();
    SetPage(0);
}

void TReportPreview::SetText(const QString &text) {
    text_ = text;
    canvas_->SetText(text);
}

// Relayout keeps the pixel offset, which falls on a different page at a new scale, so the page
// held before is sought again.
void TReportPreview::SetZoomMode(TZoomMode mode) {
    mode_ = mode;
    const int page = page_;
    Relayout();
    GoToPage(page);
}

void TReportPreview::GoToPage(int page) {
    if (PageCount() == 0)
        return;
    page = std::clamp(page, 1, PageCount());
    SetPage(page);
    // Leaves the gap visible above the page. Near the end ScrollTo may stop short of this offset,
    // yet the counter keeps the requested page.
    ScrollTo(layout_.PageTop(page - 1) - TPreviewLayout::Gap);
}

void TReportPreview::SetPage(int page) {
    if (page == page_)
        return;
    page_ = page;
    emit PageChanged(page_);
}

// Blocking the scroll bar's signals would also keep the scroll area from
// showing or hiding its bars, so the page in hand is protected by a flag.
void TReportPreview::ScrollTo(qint64 top) {
    top = std::clamp<qint64>(top, 0, units_.Range());
    paging_ = true;
    verticalScrollBar()->setValue(units_.Value(top));
    paging_ = false;
    // FollowScroll ignores the bar's signal while paging_ is set, so the canvas must be moved
    // here; it gets the pixel offset itself, not one converted back from bar units.
    canvas_->ScrollTo(horizontalScrollBar()->value(), top);
}

// Scrolling makes the row at the top the current one, unless the current
// page is already in it.
void TReportPreview::FollowScroll(int value) {
    if (paging_)
        return;
    const qint64 top = units_.Offset(value);
    canvas_->ScrollTo(horizontalScrollBar()->value(), top);
    // Adding Gap undoes the subtraction in GoToPage. With two columns and page 4 current, a first
    // index of 2 is the same row (3 / 2 == 2 / 2), so the counter stays at 4.
    const int first = layout_.PageAtHeight(top + TPreviewLayout::Gap);
    if (first < 0 || (page_ - 1) / layout_.Columns() == first / layout_.Columns())
        return;
    SetPage(first + 1);
}

void TReportPreview::Relayout() {
    QList<QSizeF> sizes;
    sizes.reserve(report_.Pages.size());
    for (qsizetype i = 0; i < report_.Pages.size(); ++i)
        sizes << report_.Pages.pageSize(i);
    const int columns = mode_ == TZoomMode::TwoPages ? 2 : 1;
    const QSize room = viewport()->size();
    switch (mode_) {
    case TZoomMode::PageWidth:
        scale_ = TPreviewLayout::FitScale(sizes, 1, room, false);
        break;
    case TZoomMode::WholePage:
    case TZoomMode::TwoPages:
        scale_ = TPreviewLayout::FitScale(sizes, columns, room, true);
        break;
    default:
        scale_ = FixedZooms[int(mode_)];
    }
    layout_.Arrange(sizes, scale_, columns, room.width());
    units_ = TScrollUnits(sizes.isEmpty() ? 0 : layout_.Height() - room.height());
    // The new ranges move the bars, but the page in hand stays.
    paging_ = true;
    verticalScrollBar()->setRange(0, units_.Maximum());
    verticalScrollBar()->setPageStep(units_.Units(room.height()));
    verticalScrollBar()->setSingleStep(units_.Units(ScrollStep));
    horizontalScrollBar()->setRange(0, sizes.isEmpty() ? 0 : std::max(0, layout_.Width() - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    horizontalScrollBar()->setSingleStep(ScrollStep);
    paging_ = false;
    canvas_->Refresh(scale_);
    ScrollTo(canvas_->Top());
}

void TReportPreview::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    const int page = page_;
    Relayout();
    GoToPage(page);
}

// The canvas paints and takes the mouse itself; the scroll area keeps the
// wheel, the keys and the resizing.
bool TReportPreview::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        // Returning false lets the event go on to the canvas's own handlers.
        return false;
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}
