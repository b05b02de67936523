#include "workstation/reports/framework/ReportStatusPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

TReportStatusPanel::TReportStatusPanel(QWidget *window, QWidget *preview)
    : QFrame(window), MsgLabel(new QLabel(this)), ProgressBar(new QProgressBar(this)), window_(window),
      preview_(preview) {
    setObjectName(QStringLiteral("VPanel"));
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    MsgLabel->setAlignment(Qt::AlignCenter);
    // A long object name or a translation wraps instead of losing its ends.
    MsgLabel->setWordWrap(true);
    ProgressBar->setRange(0, 5);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MsgLabel);
    layout->addWidget(ProgressBar);
    setFixedWidth(320);
    FitText();
    hide();
}

// The panel grows downwards with the lines of its text and stays centred.
void TReportStatusPanel::SetText(const QString &text) {
    if (MsgLabel->text() == text)
        return;
    MsgLabel->setText(text);
    FitText();
}

void TReportStatusPanel::FitText() {
    setFixedHeight(std::max(MinimumHeight, layout()->totalHeightForWidth(width())));
    CentreOverPreview();
}

void TReportStatusPanel::Status(int code, const QString &text, TStatusVariant variant) {
    const TLook before = Look();
    switch (code) {
    case scStart:
        Start(text, variant);
        break;
    case scFinishing:
        SetText(text);
        SetPosition(ProgressBar->maximum());
        break;
    case scEnd:
        SetText(text);
        hide();
        window_->repaint();
        break;
    case scMaximum: {
        bool ok = false;
        const int maximum = text.trimmed().toInt(&ok);
        const int position = ProgressBar->value();
        ProgressBar->setMaximum(ok ? std::max(maximum, 0) : 0);
        SetPosition(position);
        break;
    }
    default:
        Step(code, text, variant);
        break;
    }
    // The bar paints its own visible moves at once; the panel is painted
    // when more of it changed. A report's hours each send a status, and a
    // whole repaint per hour cost a year's reports most of their time.
    if (Look() != before)
        repaint();
}

TReportStatusPanel::TLook TReportStatusPanel::Look() const {
    return {MsgLabel->text(), isVisible(), geometry(), ProgressBar->maximum()};
}

// The texts are seen because a status call that changes them repaints the
// panel at once; the window's thread never waits for them.
void TReportStatusPanel::Start(const QString &text, TStatusVariant variant) {
    if (variant == TStatusVariant::Numbered)
        SetText(text);
    CentreOverPreview();
    show();
    raise();
    window_->repaint();
    SetPosition(0);
    if (variant == TStatusVariant::Running) {
        ProgressBar->setMaximum(5);
        SetPosition(0);
        SetText(text);
    }
}

void TReportStatusPanel::Step(int code, const QString &text, TStatusVariant variant) {
    if (variant == TStatusVariant::Numbered) {
        const bool changed = MsgLabel->text() != text;
        SetText(text);
        if (changed)
            window_->repaint();
        show();
        SetPosition(code);
        return;
    }
    SetText(text);
    show();
    const int next = ProgressBar->value() + 1;
    SetPosition(next >= ProgressBar->maximum() ? 0 : next);
}

// The bar never leaves its range: a step beyond the maximum shows it full.
void TReportStatusPanel::SetPosition(int position) {
    ProgressBar->setValue(std::clamp(position, ProgressBar->minimum(), ProgressBar->maximum()));
}

void TReportStatusPanel::CentreOverPreview() {
    const QRect area(preview_->mapTo(window_, QPoint(0, 0)), preview_->size());
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
}
