#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/PreviewLayout.h"

#include <QAbstractScrollArea>

class TPreviewCanvas;

// The preview a report window shows prepared reports in: pages one below
// the other (two side by side at "two pages"), paging, zoom, and the name
// and Tag of a view that is clicked or pointed at. The wheel scrolls the
// pages under the pointer, and the page counter follows. The viewport paints
// the pages from a 64-bit height, so a report of any length is shown whole.
class TReportPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The zoom menu's choices, in its order.
    enum class TZoomMode {
        Percent200, Percent150, Percent100, Percent75, Percent50, Percent25, Percent10,
        PageWidth, WholePage, TwoPages
    };

    explicit TReportPreview(QWidget *parent = nullptr);

    void ShowReport(const TPreparedReport &report);
    const TPreparedReport &Shown() const { return report_; }
    // Drops the pages; the text shows again.
    void Clear();
    // The text shown while there are no pages.
    void SetText(const QString &text);
    QString Text() const { return text_; }

    // Pages count from 1; 0 without pages.
    int Page() const { return page_; }
    int PageCount() const { return int(report_.Pages.size()); }
    void First() { GoToPage(1); }
    void Prior() { GoToPage(page_ - 1); }
    void Next() { GoToPage(page_ + 1); }
    void Last() { GoToPage(PageCount()); }
    void GoToPage(int page);

    void SetZoomMode(TZoomMode mode);
    TZoomMode ZoomMode() const { return mode_; }
    // The zoom in per cent; 0 while there are no pages.
    double Zoom() const { return PageCount() ? scale_ * 100 : 0; }

signals:
    void PageChanged(int page);
    // A report's pages were handed to the preview.
    void ReportShown();
    void ViewClicked(const QString &name, const QString &tag);
    void ViewHovered(const QString &name, const QString &tag);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void Relayout();
    // Moves the pages shown without moving the page counter.
    void ScrollTo(qint64 top);
    void FollowScroll(int value);
    void SetPage(int page);

    TPreparedReport report_;
    TPreviewLayout layout_;
    TScrollUnits units_;
    TPreviewCanvas *canvas_;
    QString text_;
    TZoomMode mode_ = TZoomMode::Percent100;
    double scale_ = 1;
    int page_ = 0;
    bool paging_ = false;
};
