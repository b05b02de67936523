/*
 * Paints the pages in sight and turns mouse positions back into views. Painting and hit testing
 * share layout_, left_, top_ and scale_, so a view is found just where it was drawn. The report
 * and the layout are held by reference and must outlive the canvas. When either changes, Refresh
 * has to follow with the scale the layout was arranged at.
 */
#include "platform/report/PreviewCanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TPreviewCanvas::TPreviewCanvas(const TPreparedReport &report, const TPreviewLayout &layout, QWidget *parent)
    : QWidget(parent), report_(report), layout_(layout) {
    // Without tracking, Qt sends move events only while a button is held, and ViewHovered would
    // stay silent.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(colours);
}

void TPreviewCanvas::Refresh(double scale) {
    scale_ = scale;
    // The remembered page and view index may stand for another view after the change, so the next
    // move reports afresh.
    hovered_.reset();
    update();
}

void TPreviewCanvas::ScrollTo(int left, qint64 top) {
    if (left == left_ && top == top_)
        return;
    left_ = left;
    top_ = top;
    update();
}

void TPreviewCanvas::SetText(const QString &text) {
    text_ = text;
    update();
}

void TPreviewCanvas::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    if (layout_.PageCount() == 0) {
        PaintText(painter);
        return;
    }
    const auto [first, end] = layout_.PagesIn(top_, height());
    for (int i = first; i < end; ++i) {
        // PageRect has taken top_ off already; only the horizontal scroll is left to apply.
        const QRect rect = layout_.PageRect(i, top_).translated(-left_, 0);
        // The three extra pixels on the right and below cover the shadow, so a page is drawn again
        // even when only its shadow was exposed.
        if (!rect.adjusted(0, 0, 3, 3).intersects(event->rect()))
            continue;
        painter.fillRect(rect.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(rect, Qt::white);
        painter.save();
        // The clip is set while the painter still works in canvas pixels. After the translation
        // and scaling, one unit is a template pixel counted from the page's corner, which
        // PaintPage relies on.
        painter.setClipRect(rect);
        painter.translate(rect.topLeft());
        painter.scale(scale_, scale_);
        PaintPage(painter, i);
        painter.restore();
    }
}

// A page its page file cannot give back stays blank but for a note.
void TPreviewCanvas::PaintPage(QPainter &painter, int index) {
    try {
        renderer_.DrawPage(painter, report_.Pages[index]);
    } catch (const EReportError &) {
        painter.setPen(Qt::black);
        // The size is known without reading the page back, so the note can be centred on a page
        // that is lost.
        painter.drawText(QRectF(QPointF(0, 0), report_.Pages.pageSize(index)).adjusted(40, 40, -40, -40),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         TReportText::tr("This page cannot be read back. Prepare the report again."));
    }
}

void TPreviewCanvas::PaintText(QPainter &painter) {
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(TPreviewLayout::Gap, TPreviewLayout::Gap, -TPreviewLayout::Gap, -TPreviewLayout::Gap),
                     Qt::AlignCenter | Qt::TextWordWrap, text_);
}

// The view drawn last under the point is the one on top.
std::optional<TPreviewCanvas::THit> TPreviewCanvas::ViewAt(QPoint point) const {
    const QPoint inLayout = point + QPoint(left_, 0);
    const int page = layout_.PageAt(inLayout, top_);
    // The layout keeps its own page count, so the index is checked against the report as well
    // before a page is read.
    if (page < 0 || page >= report_.Pages.size())
        return std::nullopt;
    // Undoes the painter's translation and scale: at scale 2, a point 50 pixels right of the
    // page's corner lies at template x 25.
    const QPointF at = QPointF(inLayout - layout_.PageRect(page, top_).topLeft()) / scale_;
    TPreparedPage shown;
    try {
        shown = report_.Pages[page];
    } catch (const EReportError &) {
        return std::nullopt;
    }
    const QList<TReportView> &views = shown.Views;
    for (qsizetype i = views.size() - 1; i >= 0; --i)
        if (QRectF(views[i].X, views[i].Y, views[i].Width, views[i].Height).contains(at))
            return THit{page, i, views[i].Name, views[i].Tag};
    return std::nullopt;
}

void TPreviewCanvas::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (const std::optional<THit> view = ViewAt(event->position().toPoint()))
        emit ViewClicked(view->Name, view->Tag);
}

void TPreviewCanvas::mouseMoveEvent(QMouseEvent *event) {
    const std::optional<THit> view = ViewAt(event->position().toPoint());
    // Page and index tell views apart, so moving between two views of the same name still emits
    // ViewHovered.
    const auto place = view ? std::optional(std::pair(view->Page, view->Index)) : std::nullopt;
    if (view && place != hovered_)
        emit ViewHovered(view->Name, view->Tag);
    // Stored also when no view is hit, so leaving a view and coming back to it reports it again.
    hovered_ = place;
    QWidget::mouseMoveEvent(event);
}
