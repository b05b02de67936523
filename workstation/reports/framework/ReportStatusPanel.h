#pragma once

#include "workstation/reports/framework/ReportFactory.h"

#include <QFrame>
#include <QRect>
#include <QString>

class QLabel;
class QProgressBar;

// The panel a report's status texts and progress bar show on, centred over
// the preview while a report works. It is a child of the report window,
// which it repaints at the start and the end.
class TReportStatusPanel : public QFrame {
    Q_OBJECT

public:
    TReportStatusPanel(QWidget *window, QWidget *preview);

    QLabel *MsgLabel;
    QProgressBar *ProgressBar;

    // One status call: a code of TStatusCode, or a step moving the bar as
    // the variant says.
    void Status(int code, const QString &text, TStatusVariant variant);

private:
    static constexpr int MinimumHeight = 72;

    // What a status call may change beside the bar's position.
    struct TLook {
        QString Text;
        bool Visible = false;
        QRect Geometry;
        int Maximum = 0;
        bool operator==(const TLook &) const = default;
    };
    TLook Look() const;

    void SetText(const QString &text);
    void FitText();
    void Start(const QString &text, TStatusVariant variant);
    void Step(int code, const QString &text, TStatusVariant variant);
    void SetPosition(int position);
    void CentreOverPreview();

    QWidget *window_;
    QWidget *preview_;
};
