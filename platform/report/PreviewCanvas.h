#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/PreviewLayout.h"
#include "platform/report/ReportRenderer.h"

#include <QWidget>
#include <optional>
#include <utility>

// The viewport of the preview's scroll area: draws the pages that are in
// sight from where the layout is scrolled to (or the empty-state text) and
// finds the view under the mouse.
class TPreviewCanvas : public QWidget {
    Q_OBJECT
public:
    TPreviewCanvas(const TPreparedReport &report, const TPreviewLayout &layout, QWidget *parent);

    // After the pages or their layout changed.
    void Refresh(double scale);
    void SetText(const QString &text);
    // Shows the layout from `left` and `top` on.
    void ScrollTo(int left, qint64 top);
    qint64 Top() const { return top_; }

signals:
    void ViewClicked(const QString &name, const QString &tag);
    void ViewHovered(const QString &name, const QString &tag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // A view under the pointer: its page, its place among the page's views,
    // its name and Tag.
    struct THit {
        int Page;
        qsizetype Index;
        QString Name, Tag;
    };

    std::optional<THit> ViewAt(QPoint point) const;
    void PaintPage(QPainter &painter, int index);
    void PaintText(QPainter &painter);

    const TPreparedReport &report_;
    const TPreviewLayout &layout_;
    double scale_ = 1;
    int left_ = 0;
    qint64 top_ = 0;
    QString text_;
    std::optional<std::pair<int, qsizetype>> hovered_;
    TReportRenderer renderer_;
};
