/*
 * Finds views and bands by name, and converts band types and view kinds to and from their text
 * names. Each enum has one table that serves both directions, so a name written from a value reads
 * back as that same value.
 */
#include "platform/report/ReportTemplate.h"

#include <array>
#include <utility>

namespace {

// A new band type needs a row here and a larger array size. A size above the number of rows would
// leave entries with a null name.
constexpr std::array<std::pair<TReportBand::TType, const char *>, 14> bandNames{{
    {TReportBand::TType::ReportTitle, "report-title"},
    {TReportBand::TType::PageHeader, "page-header"},
    {TReportBand::TType::PageFooter, "page-footer"},
    {TReportBand::TType::MasterHeader, "master-header"},
    {TReportBand::TType::MasterData, "master-data"},
    {TReportBand::TType::MasterFooter, "master-footer"},
    {TReportBand::TType::DetailHeader, "detail-header"},
    {TReportBand::TType::DetailData, "detail-data"},
    {TReportBand::TType::DetailFooter, "detail-footer"},
    {TReportBand::TType::SubdetailHeader, "subdetail-header"},
    {TReportBand::TType::SubdetailData, "subdetail-data"},
    {TReportBand::TType::SubdetailFooter, "subdetail-footer"},
    {TReportBand::TType::Child, "child"},
    {TReportBand::TType::ReportSummary, "report-summary"},
}};

constexpr std::array<std::pair<TReportView::TKind, const char *>, 5> viewNames{{
    {TReportView::TKind::Memo, "memo"},
    {TReportView::TKind::Picture, "picture"},
    {TReportView::TKind::Line, "line"},
    {TReportView::TKind::Rectangle, "rectangle"},
    {TReportView::TKind::RoundRectangle, "round-rectangle"},
}};

// A value without a row gives a null string, not an error.
template <typename Table, typename Kind>
QString NameOf(const Table &table, Kind kind) {
    for (const auto &[value, name] : table)
        if (value == kind)
            return QString::fromLatin1(name);
    return {};
}

// Writes *kind only on a match, so on false the caller's earlier value stands.
template <typename Table, typename Kind>
bool KindOf(const Table &table, const QString &name, Kind *kind) {
    for (const auto &[value, text] : table)
        if (name == QLatin1String(text)) {
            *kind = value;
            return true;
        }
    return false;
}

} // namespace

// With duplicate names the first view wins. The pointer leads into Views, so don't hold it across
// changes to that list.
TReportView *TReportBand::FindView(const QString &name) {
    for (TReportView &view : Views)
        if (view.Name == name)
            return &view;
    return nullptr;
}

TReportPage TReportPage::A4(bool landscape) {
    TReportPage page;
    page.Landscape = landscape;
    // Width and Height are swapped in addition to the flag, so the sizes of a landscape page are
    // already turned.
    if (landscape)
        std::swap(page.Width, page.Height);
    return page;
}

// Returns the first band of that name or null; the pointer leads into Bands and shares its
// lifetime.
TReportBand *TReportPage::FindBand(const QString &name) {
    for (TReportBand &band : Bands)
        if (band.Name == name)
            return &band;
    return nullptr;
}

QString BandTypeName(TReportBand::TType type) { return NameOf(bandNames, type); }
// Names must match exactly, including case: "child" is found, "Child" returns false.
bool BandTypeFromName(const QString &name, TReportBand::TType *type) { return KindOf(bandNames, name, type); }
QString ViewKindName(TReportView::TKind kind) { return NameOf(viewNames, kind); }
bool ViewKindFromName(const QString &name, TReportView::TKind *kind) { return KindOf(viewNames, name, kind); }
