/*
 * Sorts a page's bands in one pass, in page order, into single bands and a tree of data bands at
 * most three levels deep. On the way it remembers, by level, the header still waiting for its data
 * band and the data band that a footer or a nested band would attach to. The result holds indexes
 * into page.Bands, so it fits only while that list is unchanged.
 */
#include "platform/report/BandSections.h"

#include <array>

namespace {

using TType = TReportBand::TType;

// Master 0, detail 1, subdetail 2; -1 for the other bands.
int Level(TType type, TType master, TType detail, TType subdetail) {
    return type == master ? 0 : type == detail ? 1 : type == subdetail ? 2 : -1;
}

} // namespace

TPageBands TPageBands::Of(const TReportPage &page) {
    TPageBands result;
    std::array<int, 3> pendingHeader{-1, -1, -1};
    std::array<TBandSection *, 3> last{nullptr, nullptr, nullptr};
    for (int i = 0; i < int(page.Bands.size()); ++i) {
        const TType type = page.Bands[i].Type;
        auto setFirst = [i](int &slot) { slot = slot < 0 ? i : slot; };
        if (type == TType::ReportTitle) setFirst(result.Title);
        else if (type == TType::PageHeader) setFirst(result.PageHeader);
        else if (type == TType::PageFooter) setFirst(result.PageFooter);
        else if (type == TType::ReportSummary) setFirst(result.Summary);

        // An unused header is replaced by a later one of its level.
        if (const int level = Level(type, TType::MasterHeader, TType::DetailHeader, TType::SubdetailHeader);
            level >= 0)
            pendingHeader[level] = i;
        // A footer with no open data band of its level, or a second one, is dropped.
        if (const int level = Level(type, TType::MasterFooter, TType::DetailFooter, TType::SubdetailFooter);
            level >= 0 && last[level] && last[level]->Footer < 0)
            last[level]->Footer = i;
        if (const int level = Level(type, TType::MasterData, TType::DetailData, TType::SubdetailData);
            level >= 0) {
            // A band whose level has no parent above it nests in the nearest one there is.
            int parent = level - 1;
            // With a master and a subdetail but no detail, parent goes from 1 to 0 and the
            // subdetail joins the master's children.
            while (parent >= 0 && !last[parent])
                --parent;
            std::vector<TBandSection> &siblings = parent >= 0 ? last[parent]->Children : result.Sections;
            if (parent < 0)
                last.fill(nullptr); // the top list may move its sections
            siblings.push_back({pendingHeader[level], i, -1, {}});
            pendingHeader[level] = -1;
            // The push may have moved earlier siblings, but only this entry and deeper ones could
            // point at them.
            last[level] = &siblings.back();
            for (int deeper = level + 1; deeper < 3; ++deeper)
                last[deeper] = nullptr;
        }
    }
    return result;
}
