#pragma once

#include "platform/report/ReportTypes.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A view of a band. Positions and sizes are template pixels at 96 dpi, the
// position relative to the band's top left corner (the page's left margin).
struct TReportView {
    enum class TKind { Memo, Picture, Line, Rectangle, RoundRectangle };

    TKind Kind = TKind::Memo;
    QString Name;
    double X = 0, Y = 0, Width = 0, Height = 0;
    QStringList Memo;        // text with references; shapes print theirs inside
    QString Tag;
    bool Visible = true;
    TReportFont Font;
    TReportFrame Frame;
    TColor FillColor = clNone;
    THAlign HAlign = THAlign::Left;
    TVAlign VAlign = TVAlign::Top;
    bool WordWrap = true;
    bool Stretch = false;    // grows downwards to hold its text
    QString DisplayFormat;   // "0.0", "dd.mm.yy hh:nn:ss"
    QChar DecimalSeparator;  // of the numbers it prints in Russian; none: the desktop's
    // A picture's source: an image in the template, else a file, else a
    // BLOB field of a dataset.
    QImage Picture;
    QString PictureFile;
    QString PictureDataset;
    QString PictureField;

    bool operator==(const TReportView &) const = default;
};

struct TReportBand {
    enum class TType {
        ReportTitle, PageHeader, PageFooter,
        MasterHeader, MasterData, MasterFooter,
        DetailHeader, DetailData, DetailFooter,
        SubdetailHeader, SubdetailData, SubdetailFooter,
        Child, ReportSummary
    };

    TType Type = TType::MasterData;
    QString Name;
    QString Dataset;         // data bands only; none prints the band once
    double Height = 0;
    bool Stretch = false;    // grows with its stretching views
    QString ChildBand;       // the name of the child band printed right after this one
    QList<TReportView> Views;
    // A header or footer that prints also when its data band has no rows.
    bool PrintIfEmpty = false;
    // A header printed again at the top of each page its section goes on to.
    bool Repeat = false;

    TReportView *FindView(const QString &name);
    bool operator==(const TReportBand &) const = default;
};

// A page of the template: paper, margins and its bands in template order.
struct TReportPage {
    double Width = 794, Height = 1123;   // A4 at 96 dpi
    bool Landscape = false;
    double LeftMargin = 38, TopMargin = 38, RightMargin = 38, BottomMargin = 38;
    QList<TReportBand> Bands;

    static TReportPage A4(bool landscape);
    TReportBand *FindBand(const QString &name);
    bool operator==(const TReportPage &) const = default;
};

struct TReportTemplate {
    QList<TReportPage> Pages;
    bool operator==(const TReportTemplate &) const = default;
};

// The names of the band types as template files write them.
QString BandTypeName(TReportBand::TType type);
bool BandTypeFromName(const QString &name, TReportBand::TType *type);
QString ViewKindName(TReportView::TKind kind);
bool ViewKindFromName(const QString &name, TReportView::TKind *kind);
