#include "platform/report/ReportPreview.h"

#include "platform/report/PreviewCanvas.h"

#include <QScrollBar>

namespace {

constexpr double FixedZooms[] = {2.0, 1.5, 1.0, 0.75, 0.5, 0.25, 0.1};

} // namespace

TReportPreview::TReportPreview(QWidget *parent)
    : QScrollArea(parent), canvas_(new TPreviewCanvas(report_, layout_, this)) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(canvas_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TReportPreview::FollowScroll);
    connect(canvas_, &TPreviewCanvas::ViewClicked, this, &TReportPreview::ViewClicked);
    connect(canvas_, &TPreviewCanvas::ViewHovered, this, &TReportPreview::ViewHovered);
    Relayout();
}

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
    // Blocking the scroll bar's signals would also keep the scroll area from
    // moving the pages, so the page in hand is protected by a flag instead.
    paging_ = true;
    verticalScrollBar()->setValue(layout_.PageRect(page - 1).top() - TPreviewLayout::Gap);
    paging_ = false;
}

void TReportPreview::SetPage(int page) {
    if (page == page_)
        return;
    page_ = page;
    emit PageChanged(page_);
}

// Scrolling makes the row at the top the current one, unless the current
// page is already in it.
void TReportPreview::FollowScroll(int y) {
    if (paging_)
        return;
    const int first = layout_.PageAtHeight(y + TPreviewLayout::Gap);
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
    // The new size moves the scroll bar, but the page in hand stays.
    paging_ = true;
    canvas_->Refresh(scale_, sizes.isEmpty() ? room : layout_.Size().expandedTo(room));
    paging_ = false;
}

void TReportPreview::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    const int page = page_;
    Relayout();
    GoToPage(page);
}
