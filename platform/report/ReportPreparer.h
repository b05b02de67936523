#pragma once

#include "platform/report/BandSections.h"
#include "platform/report/MemoLayout.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportAggregates.h"

#include <deque>
#include <optional>
#include <vector>

class TReport;
class TReportDataset;

// One preparation of a report: walks the bands of each template page over
// their datasets, lets the report's events fill the views and lays the
// bands out on pages. Works on its own copy of the template, so what the
// band hook changes lasts for this preparation only.
class TReportPreparer {
public:
    TReportPreparer(TReport &report, TReportTemplate tpl);

    TPreparedReport Run();

    double CurY() const { return curY_; }
    void RequestNewPage() { newPageRequested_ = true; }

private:
    // A section while its rows print, with the aggregates of its footer.
    struct TRunningSection {
        TReportDataset *Dataset;
        TReportAggregates Sums;
    };
    // A header kept on the page of its section's first row: the views it
    // placed, from where, and their texts before expansion.
    struct TKeptHeader {
        const TReportBand *DataBand = nullptr;
        qsizetype From = 0;
        double Top = 0;
        bool PageHadBody = false;
        QList<QStringList> Texts;
    };

    void PreparePage(TReportPage &page);
    void RunSection(const TBandSection &section);
    void PrintRow(const TBandSection &section, TReportDataset *dataset);
    bool AtEnd(TReportDataset *dataset) const;
    // A band with its chain of child bands; false when the hook hid the band.
    // `sums` are the aggregates its views print.
    bool PrintBand(int index, const TReportAggregates *sums = nullptr);
    bool PrintOneBand(TReportBand &band);
    // The views of a band as they print, with their texts before expansion;
    // the band's height comes back.
    QList<TReportView> FillViews(const TReportBand &band, double *height, QList<QStringList> *texts);
    void FillText(TReportView &view, const QStringList &memo);
    void RefillPageNumbers(QList<TReportView> &views, const QList<QStringList> &texts);
    void Place(QList<TReportView> views, const QList<QStringList> &texts, double height);
    // A band taller than the room left on an empty page, over as many pages as it takes.
    void PlaceSplit(QList<TReportView> views, double height);
    void MarkClipped();
    void MoveKeptHeader();
    void LoadPicture(TReportView &view) const;
    TReportValue Resolve(const QString &name, const QString &displayFormat) const;
    TReportValue AggregateValue(const QString &name, const TAggregateCall &call) const;
    // An argument in the row of `dataset` just printed: a reference, or a
    // field of that dataset named alone.
    TReportValue RowValue(const QString &argument, const TReportDataset *dataset) const;
    void CountRow(const QString &band, const TReportDataset *dataset);

    void OpenPage(bool withHeader);
    void ClosePage();
    void PrintPageBand(int index, const TReportAggregates *sums = nullptr);
    double BodyBottom() const;

    TReport &report_;
    TReportTemplate template_;
    TMemoLayout layout_;
    TPreparedReport result_;
    TReportPage *page_ = nullptr;
    TPageBands bands_;
    TPreparedPage current_;
    bool pageOpen_ = false;
    bool pageHasBody_ = false;   // a band besides the title and page header is on the page
    bool inPageBand_ = false;
    bool newPageRequested_ = false;
    double curY_ = 0;
    std::deque<TRunningSection> running_;     // innermost last; a section's place stays while it runs
    std::optional<TReportAggregates> pageSums_;
    std::optional<TReportAggregates> reportSums_;
    const TReportAggregates *printingSums_ = nullptr;
    std::vector<int> repeatedHeaders_;        // of the sections running, outermost first
    std::optional<TKeptHeader> kept_;
    TDateTime started_ = 0;
};
